// Sound files decoded whole into sound buffers (WAV, Ogg Vorbis, AU, MP3), read through the
// pak-aware file functions, and the decoded-sound cache files written beside them.
#pragma once
#include "platform/Mixer.h"
#include "resources/PakInterface.h"

#include <cstdint>
#include <memory>
#include <string>

typedef struct OggVorbis_File OggVorbis_File;

namespace Lumo {


// Every reader gives null when the file is missing, malformed or not supported. Sizes in
// headers are never trusted beyond the bytes the file holds; only 1 or 2 channels, 8 or 16
// bits and 100 to 200000 frames per second are accepted.
plat::SoundBufferPtr ReadWavFile(const std::string& path);
plat::SoundBufferPtr ReadOggFile(const std::string& path);
plat::SoundBufferPtr ReadAuFile(const std::string& path);
plat::SoundBufferPtr ReadMp3File(const std::string& path);

// The decoded-sound cache file of a sound name (without extension) in the user's data
// folder; "" for names that are never cached: of 2 characters or fewer, absolute, or with
// a ".." part that would leave the cache folder.
std::string SoundCachePath(const std::string& name);

// Writes a cache file: a WAV whose "dep " chunk names the source and its write time and
// whose data is scrambled with the key of its "xor " chunk.
void WriteCachedWavFile(const plat::SoundBuffer& buffer, const std::string& cachePath,
                        const std::string& sourcePath);
// A plain WAV file of the buffer; false when it cannot be written.
bool WritePlainWavFile(const plat::SoundBuffer& buffer, const std::string& path);

// The last-write time of a real file (never the pak archive), its name matched without
// regard to letter case, as a Windows FILETIME; 0 and false when it cannot be opened.
bool GetFileWriteTime(const std::string& path, uint64_t& fileTime);

// Opens an Ogg Vorbis stream on an open pak file; Tremor's result code.
int OpenOggFile(PakFileHandle* file, OggVorbis_File* vorbisFile, const char* initial,
                long initialBytes);
int OggSeekCallback(void* file, int64_t offset, int whence);

}  // namespace Lumo
