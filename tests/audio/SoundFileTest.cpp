/*
 * Checks how sound files become PCM buffers in the manager: WAV, AU, Ogg and MP3 parsing with
 * their format limits, and the fallback from one file kind to the next. It also covers the
 * decoded-sound cache, a WAV holding a "dep " chunk with the source name and write time, a
 * one-byte "xor " key and scrambled data. Each test writes fixtures into an AudioScratch folder,
 * loads them through Load, and compares the format and bytes read back from the manager's buffer.
 * The cache tests change the source's bytes and write time to show when the cache is trusted.
 */
#include "audio/DSoundManager.h"
#include "audio/SoundFile.h"
#include "audio/AudioFixtures.h"
#include "resources/PakBuilder.h"
#include "resources/PakFile.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

using audiotest::AudioScratch;
using audiotest::Put16;
using audiotest::Put32;

namespace {

// Copies the buffer's raw bytes into a string, so whole sample streams compare with EXPECT_EQ.
std::string Bytes(const plat::SoundBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

struct Loaded {
    bool ok;
    plat::SoundFormat format;
    std::string data;
};

Loaded Load(Lumo::DSoundManager& manager, const std::string& name, int id = 10)
{
    // ok comes only from LoadSoundFile; format and data stay empty unless a buffer can then be
    // fetched under the same id.
    Loaded l{manager.LoadSoundFile(id, name), {}, {}};
    if (plat::SoundBufferPtr b = manager.GetSoundBuffer(id)) {
        l.format = b->Format();
        l.data = Bytes(*b);
    }
    return l;
}

uint64_t FileTimeOf(const std::string& path)
{
    uint64_t t = 0;
    // The time starts at 0, so a call that leaves it untouched yields 0, and the tests assert a
    // non-zero time before relying on it.
    Lumo::GetFileWriteTime(path, t);
    return t;
}

}  // namespace

TEST(SoundFiles, WavFormatsChunksAndLimits)
{
    AudioScratch scratch("audio");
    Lumo::DSoundManager manager(plat::Mixer::CreateOffline(), false);
    using audiotest::FmtChunk;
    using audiotest::Wav;
    const std::string pcm = audiotest::Pcm16({100, -200, 300, -400});
    std::string junk = "junk";
    // A "junk" chunk of size 3 with three bytes of body, which the loader must step over to reach
    // the data.
    Put32(junk, 3);
    junk += "abc";
    struct Case {
        const char* name;
        std::string file;
        bool ok;
        plat::SoundFormat format;
        std::string data;
    } cases[] = {
        {"stereo8", Wav(FmtChunk(1, 2, 11025, 8), "\x01\x02\x03\x04"), true, {2, 8, 11025}, "\x01\x02\x03\x04"},
        // Without a "fmt " chunk: 22050 Hz, 16 bits, mono. Unknown chunks are skipped.
        {"nofmt", Wav(junk, pcm), true, {1, 16, 22050}, pcm},
        // A stated data size beyond the file ends at the file's end.
        {"long", Wav(FmtChunk(1, 1, 44100, 16), pcm, 0x7FFFFFF0), true, {1, 16, 44100}, pcm},
        {"float", Wav(FmtChunk(3, 1, 44100, 16), pcm), false, {}, ""},
        {"nochannels", Wav(FmtChunk(1, 0, 44100, 16), pcm), false, {}, ""},
        {"threechannels", Wav(FmtChunk(1, 3, 44100, 16), pcm), false, {}, ""},
        {"bits12", Wav(FmtChunk(1, 1, 44100, 12), pcm), false, {}, ""},
        {"rate99", Wav(FmtChunk(1, 1, 99, 16), pcm), false, {}, ""},
        {"rate200001", Wav(FmtChunk(1, 1, 200001, 16), pcm), false, {}, ""},
        {"nodata", Wav(FmtChunk(1, 1, 44100, 16), "").substr(0, 36), false, {}, ""},
        {"notriff", "RIFX" + Wav(FmtChunk(1, 1, 44100, 16), pcm).substr(4), false, {}, ""},
    };
    // Each case is written as "<name>.wav" and loaded by its bare name, so the loader picks the
    // file kind itself.
    for (const auto& c : cases) {
        scratch.Write(std::string(c.name) + ".wav", c.file);
        const Loaded l = Load(manager, c.name);
        EXPECT_EQ(l.ok, c.ok) << c.name;
        // A failed load has no buffer to compare, so only the ok flag is checked.
        if (!c.ok)
            continue;
        EXPECT_EQ(l.format.channels, c.format.channels) << c.name;
        EXPECT_EQ(l.format.bits, c.format.bits) << c.name;
        EXPECT_EQ(l.format.rate, c.format.rate) << c.name;
        EXPECT_EQ(l.data, c.data) << c.name;
    }
    // A WAV that fails gives way to the next kind of file.
    scratch.Write("float.au", audiotest::Au(2, 8000, 1, "\x05", 1));
    EXPECT_TRUE(Load(manager, "float").ok);
}

TEST(SoundFiles, AuMuLawAndLinearEightBit)
{
    AudioScratch scratch("audio");
    Lumo::DSoundManager manager(plat::Mixer::CreateOffline(), false);
    // Encoding 1 gives six one-byte mu-law samples, and the stated size 6 matches them; each
    // becomes a 16-bit sample.
    scratch.Write("law.au", audiotest::Au(1, 8000, 1, std::string("\xFF\x80\x00\x7F\xF0\x8F", 6), 6));
    Loaded l = Load(manager, "law");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.format.bits, 16);
    EXPECT_EQ(l.format.rate, 8000u);
    // 0xF0: (0xFF - 0xF0) x 2 = 30 -> 120; 0x8F: (0x8F - 0x8F) x 256 + 0xFE0 = 4064 -> 16256.
    EXPECT_EQ(l.data, audiotest::Pcm16({0, 31616, -31616, 0, 120, 16256}));

    // Signed 8-bit linear becomes unsigned PCM; an "unknown" size runs to the file's end.
    scratch.Write("lin.au", audiotest::Au(2, 22050, 2, std::string("\x00\x7F\x80\xFF", 4), 0xFFFFFFFF));
    l = Load(manager, "lin");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.format.channels, 2);
    EXPECT_EQ(l.format.bits, 8);
    EXPECT_EQ(l.data, std::string("\x80\xFF\x00\x7F", 4));

    // A data size whose product overflows 32 bits is cut at the file's end.
    scratch.Write("huge.au", audiotest::Au(1, 8000, 1, "\xFF\xFF", 0x80000001));
    l = Load(manager, "huge");
    ASSERT_TRUE(l.ok);
    // Only two bytes follow the header, and each decodes to a 16-bit sample, giving 4 bytes.
    EXPECT_EQ(l.data.size(), 4u);

    // Encoding 3, zero channels, a header word at bytes 4-7 set to 65536 read big-endian, and a
    // wrong magic must each fail.
    const struct { const char* name; std::string file; } bad[] = {
        {"enc3", audiotest::Au(3, 8000, 1, "\x01\x02", 2)},
        {"mono0", audiotest::Au(2, 8000, 0, "\x01", 1)},
        {"offset", audiotest::Au(2, 8000, 1, "", 0, 24).replace(4, 4, "\x00\x01\x00\x00", 4)},
        {"magic", ".snx" + audiotest::Au(2, 8000, 1, "\x01", 1).substr(4)},
    };
    for (const auto& b : bad) {
        scratch.Write(std::string(b.name) + ".au", b.file);
        EXPECT_FALSE(Load(manager, b.name).ok) << b.name;
    }
}

TEST(SoundFiles, OggAndMp3Decode)
{
    AudioScratch scratch("audio");
    // 4410 stereo frames at 22050 Hz with amplitude 10000; frames is read again to size the
    // expected data.
    const fixtures::Tone wave{4410, 2, 22050, 441, 10000, "ogg"};
    ASSERT_TRUE(fixtures::CopyTone(scratch.Path("wave.ogg"), wave));
    ASSERT_TRUE(fixtures::CopyTone(scratch.Path("beep.mp3"), {11025, 1, 44100, 441, 10000, "mp3"}));

    Lumo::DSoundManager manager(plat::Mixer::CreateOffline(), false);
    Loaded l = Load(manager, scratch.Path("wave"));  // absolute: never cached
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.format.channels, 2);
    EXPECT_EQ(l.format.bits, 16);
    EXPECT_EQ(l.format.rate, 22050u);
    // 4410 frames x 2 channels x 2 bytes = 17640 bytes of 16-bit stereo PCM.
    ASSERT_EQ(l.data.size(), wave.frames * 2 * 2);
    int peak = 0;
    for (size_t i = 0; i < l.data.size(); i += 4)
        peak = std::max(peak, std::abs(int(int16_t(uint16_t(uint8_t(l.data[i]) | uint8_t(l.data[i + 1]) << 8)))));
    EXPECT_NEAR(peak, 10000, 1000);

    // MP3 files are tried only with the FMod flag.
    EXPECT_FALSE(Load(manager, scratch.Path("beep")).ok);
    // The second constructor argument set to true is the flag that lets MP3 files be tried.
    Lumo::DSoundManager withMp3(plat::Mixer::CreateOffline(), true);
    l = Load(withMp3, scratch.Path("beep"));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.format.channels, 1);
    EXPECT_EQ(l.format.rate, 44100u);
    // The decoder adds its delay and padding around the 11025 frames.
    EXPECT_GE(l.data.size(), 11025u * 2);
    EXPECT_LT(l.data.size(), 11025u * 2 + 8192);
    // 3000 bytes of 0x55 carry no decodable MP3 frame, so the load fails even with the flag.
    scratch.Write("bad.mp3", std::string(3000, '\x55'));
    EXPECT_FALSE(Load(withMp3, scratch.Path("bad")).ok);
}

TEST(SoundFiles, DecodedSoundsAreCachedWithTheirSourceTime)
{
    AudioScratch scratch("audio");
    mkdir(scratch.Path("sounds").c_str(), 0777);
    ASSERT_TRUE(fixtures::CopyTone(scratch.Path("sounds/boom.ogg"), {2000, 1, 22050, 300, 8000, "ogg"}));
    Lumo::DSoundManager manager(plat::Mixer::CreateOffline(), false);
    // A backslash name resolves to sounds/boom.ogg, and its decoded form is cached as
    // sounds/boom.wav.
    const Loaded first = Load(manager, "sounds\\boom");
    ASSERT_TRUE(first.ok);
    const std::string cache = scratch.Read(scratch.CacheFile("sounds/boom.wav"));

    // The cache file, byte by byte.
    const std::string source = "sounds\\boom.ogg";
    const uint64_t time = FileTimeOf("sounds/boom.ogg");
    ASSERT_NE(time, 0u);
    std::string expected = "RIFF";
    // The RIFF size is the data size plus 36; for these 2000 mono 16-bit frames that is 4000 + 36
    // = 4036.
    Put32(expected, uint32_t(first.data.size() + 36));
    expected += "WAVEfmt ";
    Put32(expected, 16);
    Put16(expected, 1);
    Put16(expected, 1);
    Put32(expected, 22050);
    // Byte rate 22050 x 2 bytes per mono 16-bit frame, then block align 2 and 16 bits.
    Put32(expected, 44100);
    Put16(expected, 2);
    Put16(expected, 16);
    expected += "dep ";
    // The chunk size is the 2-byte length, the name and the 8-byte time: 15 + 10 = 25 for
    // "sounds\boom.ogg".
    Put32(expected, uint32_t(source.size() + 10));
    Put16(expected, uint16_t(source.size()));
    expected += source;
    // The 64-bit write time is stored low 32 bits first.
    Put32(expected, uint32_t(time));
    Put32(expected, uint32_t(time >> 32));
    expected += "xor ";
    Put32(expected, 1);
    expected += '\x9E';
    expected += "data";
    Put32(expected, uint32_t(first.data.size()));
    // Every data byte is stored XORed with the key byte from the "xor " chunk.
    for (char c : first.data)
        expected += char(c ^ 0x9E);
    EXPECT_EQ(cache, expected);

    // While the source keeps its time, the cache is read instead of the source.
    scratch.Write("sounds/boom.ogg", "not an ogg file any more");
    // Turns the 64-bit time back into seconds and nanoseconds after the fixed offset, counting 100
    // ns units; the access time is left as it is.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t((time - 116444736000000000ull) / 10000000u),
                                                        long((time - 116444736000000000ull) % 10000000u * 100)}};
    ASSERT_EQ(utimensat(AT_FDCWD, "sounds/boom.ogg", times, 0), 0);
    // The broken source has its original time again, so the data comes from the cache.
    EXPECT_EQ(Load(manager, "sounds\\boom").data, first.data);
    // A changed source time makes the cache stale; the broken source then fails.
    const struct timespec later[2] = {{0, UTIME_OMIT}, {times[1].tv_sec + 10, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "sounds/boom.ogg", later, 0), 0);
    // Ten seconds later no longer matches the stored time, so the source is decoded and fails.
    EXPECT_FALSE(Load(manager, "sounds\\boom").ok);
}

TEST(SoundFiles, NamesThatAreNeverCached)
{
    AudioScratch scratch("audio");
    const fixtures::Tone tone{500, 1, 22050, 300, 8000, "ogg"};
    ASSERT_TRUE(fixtures::CopyTone(scratch.Path("ab.ogg"), tone));
    ASSERT_TRUE(fixtures::CopyTone(scratch.Path("up.ogg"), tone));
    mkdir(scratch.Path("sub").c_str(), 0777);
    Lumo::DSoundManager manager(plat::Mixer::CreateOffline(), false);
    // Each of these three names loads but leaves no cache behind, as the stat below shows.
    EXPECT_TRUE(Load(manager, "ab").ok);
    EXPECT_TRUE(Load(manager, "sub/../up").ok);
    EXPECT_TRUE(Load(manager, scratch.Path("up")).ok);
    struct stat info;
    EXPECT_NE(stat(scratch.CacheFile("").c_str(), &info), 0) << "no cache folder was made";
    // Parent components, a drive prefix and a rooted name all give an empty cache path.
    EXPECT_EQ(Lumo::SoundCachePath("sub/../up"), "");
    EXPECT_EQ(Lumo::SoundCachePath("..\\up"), "");
    EXPECT_EQ(Lumo::SoundCachePath("c:sound"), "");
    EXPECT_EQ(Lumo::SoundCachePath("\\sound"), "");
    // ".." inside a component is allowed, so this name maps under the user data folder's "cached"
    // directory.
    EXPECT_EQ(Lumo::SoundCachePath("a..b\\c"), Lumo::GetUserDataDir() + "cached\\a..b\\c.wav");
}

TEST(SoundFiles, CacheOfAnArchivedSourceHasTimeZero)
{
    AudioScratch scratch("audio");
    const std::string au = audiotest::Au(2, 8000, 1, std::string("\x10\x20", 2), 2);
    paktest::WritePak(scratch.Path("main.pak"), {{"snd\\click.au", au}});
    PakInterface pak;
    ASSERT_TRUE(pak.MountPak(scratch.Path("main.pak")));
    Lumo::DSoundManager manager(plat::Mixer::CreateOffline(), false);
    ASSERT_TRUE(Load(manager, "snd\\click").ok);
    const std::string cache = scratch.Read(scratch.CacheFile("snd/click.wav"));
    const size_t dep = cache.find("dep ");
    ASSERT_NE(dep, std::string::npos);
    // The name starts after "dep ", the 4-byte size and the 2-byte length, at offset 10, and runs
    // the 12 bytes of "snd\click.au".
    EXPECT_EQ(cache.substr(dep + 10, 12), "snd\\click.au");
    // An archived source is stored with an all-zero time.
    EXPECT_EQ(cache.substr(dep + 22, 8), std::string(8, '\0'));
    // No plain file of that name exists, so the cache stays valid.
    const Loaded again = Load(manager, "snd\\click");
    EXPECT_TRUE(again.ok);
    // The cached bytes come back as unsigned 8-bit PCM: 0x10 and 0x20 become 0x90 and 0xA0.
    EXPECT_EQ(again.data, std::string("\x90\xA0", 2));
}

TEST(SoundFiles, EveryKindDecodesTheSameFromInsideThePak)
{
    AudioScratch scratch("audio");
    mkdir(scratch.Path("loose").c_str(), 0777);
    scratch.Write("loose/tone.wav", audiotest::Wav(audiotest::FmtChunk(1, 1, 8000, 16),
                                                   audiotest::Pcm16({5, -6, 7})));
    ASSERT_TRUE(fixtures::CopyTone(scratch.Path("loose/wave.ogg"), {3000, 2, 22050, 300, 9000, "ogg"}));
    ASSERT_TRUE(fixtures::CopyTone(scratch.Path("loose/beep.mp3"), {4000, 1, 44100, 441, 9000, "mp3"}));
    const char* names[] = {"tone.wav", "wave.ogg", "beep.mp3"};
    std::vector<paktest::PakFile> packed;
    for (const char* name : names)
        packed.push_back({std::string("packed\\") + name, scratch.Read(std::string("loose/") + name)});
    paktest::WritePak(scratch.Path("main.pak"), packed);
    PakInterface pak;
    ASSERT_TRUE(pak.MountPak(scratch.Path("main.pak")));

    // Ogg and MP3 decoding seek through the archive's scrambled entries.
    Lumo::DSoundManager manager(plat::Mixer::CreateOffline(), true);
    for (const char* name : {"tone", "wave", "beep"}) {
        // The loose copy is loaded by absolute path, so it is decoded directly; the archived one
        // goes through the archive reader.
        const Loaded loose = Load(manager, scratch.Path(std::string("loose/") + name));
        const Loaded inside = Load(manager, std::string("packed\\") + name);
        ASSERT_TRUE(loose.ok) << name;
        ASSERT_TRUE(inside.ok) << name;
        EXPECT_FALSE(inside.data.empty()) << name;
        EXPECT_EQ(inside.data, loose.data) << name;
        EXPECT_EQ(inside.format.rate, loose.format.rate) << name;
        EXPECT_EQ(inside.format.channels, loose.format.channels) << name;
    }
}

TEST(SoundFiles, CacheFollowsASourceNamedInAnotherLetterCase)
{
    AudioScratch scratch("audio");
    mkdir(scratch.Path("Snd").c_str(), 0777);
    scratch.Write("Snd/Tick.au", audiotest::Au(2, 8000, 1, std::string("\x10\x20", 2), 2));
    const uint64_t time = FileTimeOf("Snd/Tick.au");
    ASSERT_NE(time, 0u);
    // A lookup with different letter case and a backslash finds the same file and time.
    EXPECT_EQ(FileTimeOf("snd\\TICK.au"), time);

    Lumo::DSoundManager manager(plat::Mixer::CreateOffline(), false);
    ASSERT_EQ(Load(manager, "snd\\tick").data, std::string("\x90\xA0", 2));
    // The source changes: the cache must see it, although the name differs in case.
    scratch.Write("Snd/Tick.au", audiotest::Au(2, 8000, 1, std::string("\x30\x40", 2), 2));
    // Ten seconds past the old time, so the stored time no longer matches.
    const struct timespec later[2] = {{0, UTIME_OMIT}, {time_t((time - 116444736000000000ull) / 10000000u) + 10, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "Snd/Tick.au", later, 0), 0);
    // The new bytes 0x30 0x40 come back as 0xB0 0xC0, so the stale cache was not used.
    EXPECT_EQ(Load(manager, "snd\\tick").data, std::string("\xB0\xC0", 2));
}

TEST(SoundFiles, DepNameIsCutAt255Bytes)
{
    AudioScratch scratch("audio");
    const std::string longName(300, 'x');
    std::string dep = "dep ";
    Put32(dep, 300 + 10);
    Put16(dep, 300);
    dep += longName + std::string(8, '\0');  // the reader takes bytes 255..262 as the time
    // The dep chunk follows the fmt chunk, before the one-byte data chunk.
    const std::string wav = audiotest::Wav(audiotest::FmtChunk(1, 1, 8000, 8) + dep, "\x42");
    scratch.Write("longdep.wav", wav);
    Lumo::DSoundManager manager(plat::Mixer::CreateOffline(), false);
    EXPECT_FALSE(Load(manager, "longdep").ok);  // "xxxxxxxx" is not time zero
    std::string zeroed = wav;
    // The 8 bytes the reader takes as the time: past the 10-byte chunk header and the first 255
    // name bytes.
    const size_t at = zeroed.find("dep ") + 10 + 255;
    zeroed.replace(at, 8, std::string(8, '\0'));
    scratch.Write("longdep.wav", zeroed);
    // With those bytes zeroed the same file now loads.
    EXPECT_TRUE(Load(manager, "longdep").ok);
}
