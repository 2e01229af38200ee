// The 3-D capability tester's decisions on a fake adapter: memory, card lists and driver
// age, texture formats, the drawing tests' read-back, the cache and demo playback.
#include "DisplayFixture.h"
#include "RecordingDevice.h"

#include "graphics/D3DInterface.h"
#include "graphics/D3DTester.h"
#include "resources/PakBuilder.h"
#include "resources/PakFile.h"
#include "resources/PakInterface.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

using namespace Lumo;
using testsupport::RecordingDevice;

namespace {

// Settings key where the tester keeps its cached verdict; the tests read it to check what was
// stored and write it to plant entries of their own.
const std::string kCacheKey = "SOFTWARE\\Quellsoft\\Torvanel\\Test3D";

// What a device saw, kept past its end: the tester destroys its device before TestD3D returns.
struct DeviceRecord {
    // Number of draw calls the device received, copied from its recorded draw list when it is
    // destroyed.
    size_t draws = 0;
    int texturesCreated = 0;
};

// Wraps the recording device so its counts outlive it: each ReportingDevice writes into a
// DeviceRecord it does not own, which must live longer than the device.
class ReportingDevice : public RecordingDevice {
public:
    explicit ReportingDevice(DeviceRecord& record) : mRecord(record) {}
    // Overwrites the whole record, so the record holds only the counts of the most recently
    // destroyed device.
    ~ReportingDevice() override { mRecord = {draws.size(), texturesCreated}; }

private:
    DeviceRecord& mRecord;
};

class FakeAdapter : public plat::DeviceFactory3D {
public:
    plat::AdapterIdentity identity;
    // Bytes reported as free video memory; 0x40000000 is 1024 MB, well above any limit the tests
    // set unless they lower it.
    uint32_t videoMemory = 0x40000000;
    // Returned by GetAvailableVidMem alongside videoMemory, so a test can make the memory query
    // fail.
    plat::HResult memoryResult = plat::D3D_OK;
    // Starts from a default RecordingDevice's format list, so an untouched adapter offers the same
    // texture formats as that device.
    std::vector<plat::TexelFormat> formats = RecordingDevice().formats;
    // What the five drawing tests read back: the expected colours, then stripes.
    std::vector<uint32_t> readColors{0x7F007F, 0x808080, 0x808080, 0x7F007F};
    // Index of the first read answered with stripes; with the four colours above, the fifth read
    // gets stripes.
    size_t stripesFrom = 4;
    // Counts CreateDevice calls; the tests use it to tell a fresh measurement (a device was made)
    // from an answer taken from the cache or from playback (none made).
    int devicesMade = 0;
    DeviceRecord last;  // of the last device made, once it is gone

    FakeAdapter()
    {
        // Every GUID byte is 7, which is why a stored DisplayGUID of sixteen '\7' bytes identifies
        // this adapter.
        identity.guid.fill(7);
        identity.description = "NVIDIA GeForce4 MX";
    }
    // Always succeeds; the tester's requested size becomes the device's target size.
    plat::HResult CreateDevice(int width, int height, std::unique_ptr<plat::Device3D>& out) override
    {
        // The device reports into last when the tester destroys it, which happens before TestD3D
        // returns.
        auto device = std::make_unique<ReportingDevice>(last);
        device->targetWidth = width;
        device->targetHeight = height;
        device->formats = formats;
        device->readColors = readColors;
        device->stripesFrom = stripesFrom;
        ++devicesMade;
        out = std::move(device);
        return plat::D3D_OK;
    }
    bool GetAdapterIdentity(plat::AdapterIdentity& out) override
    {
        out = identity;
        return true;
    }
    plat::HResult GetAvailableVidMem(uint32_t& total) override
    {
        total = videoMemory;
        return memoryResult;
    }
};

// A scratch folder as the current folder (the card lists are read from it) and as the home
// of the settings.
struct Scratch {
    std::string folder;
    // Captured before the constructor body changes folder, because members are initialised before
    // the body runs, so the destructor can restore the folder the test started in.
    std::filesystem::path previous = std::filesystem::current_path();
    testsupport::TestDisplayHost host;

    explicit Scratch(const std::string& name) : folder(std::string(TORVANEL_TEST_TMP) + "/" + name)
    {
        // Removing earlier runs' files, including the config folder, means each Scratch starts
        // with no card lists and no cached verdict.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        // Points the settings store into this folder, so the cache written by one test cannot
        // reach another.
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        // Matches the product part of kCacheKey, so the tester's cache lands under that key.
        host.mRegistryKey = "Quellsoft\\Torvanel";
    }
    // Restored so later tests do not keep running inside this scratch folder.
    ~Scratch() { std::filesystem::current_path(previous); }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the tester reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder + "/" + name) << text; }
    // A driver file last written in the given year.
    std::string Driver(int year)
    {
        const std::string path = folder + "/driver.so";
        Write("driver.so", "x");
        std::tm t{};
        t.tm_year = year - 1900;
        // tm_mon counts from 0, so 5 is June; mid-year, and timegm reads the fields as UTC, so the
        // file's year cannot shift with the local time zone.
        t.tm_mon = 5;
        t.tm_mday = 1;
        const utimbuf times{timegm(&t), timegm(&t)};
        // Sets both access and modification time; the tester reports this year through
        // GetDriverYear.
        utime(path.c_str(), &times);
        return path;
    }
};

}  // namespace

// Distance is the sum of squared channel differences, and 768 is still within tolerance; in the
// last check, shifting the region by one column flips its stripe parity, so all 3 x 4 = 12 pixels
// count as errors.
TEST(D3DTestImage, ColourDistanceOf768IsNoErrorAnd769Is)
{
    D3DTestImage image;
    image.Create(4, 4);
    image.FillRect(0, 0, 4, 4, 0xFF7F007F + 0x101010);  // 3 x 16^2 = 768 away
    int errors = -1;
    EXPECT_TRUE(image.CheckUniformColor(0x7F007F, errors, 4, 4));
    EXPECT_EQ(errors, 0);
    image.FillRect(1, 1, 1, 1, 0xFF980C7F);  // 25^2 + 12^2 = 769 away
    EXPECT_FALSE(image.CheckUniformColor(0x7F007F, errors, 4, 4));
    EXPECT_EQ(errors, 1);
    image.MakeStripes();
    EXPECT_EQ(image.CountStripeErrors(4, 4, 0, 0), 0);
    EXPECT_EQ(image.CountStripeErrors(3, 4, 1, 0), 12);  // the region's own column parity
}

// The first tester measures and caches; the second, with the same limits, is answered from the
// cache without making a device; the third, with another recommended size, measures again.
TEST(D3DTester, ACleanAdapterPassesAndIsThenAnsweredFromTheCache)
{
    Scratch s("d3dtester-clean");
    FakeAdapter adapter;
    adapter.identity.driver = s.Driver(2004);
    D3DTester first(&s.host);
    first.SetVidMemoryConstraints(8, 16);
    first.TestD3D(&adapter);
    EXPECT_EQ(first.GetFailureReason(), "");
    EXPECT_EQ(first.GetWarning(), "");
    EXPECT_TRUE(first.IsFreshResult());
    EXPECT_TRUE(first.IsFullyOk());
    EXPECT_EQ(first.GetDriverYear(), 2004);
    EXPECT_EQ(adapter.devicesMade, 1);
    EXPECT_TRUE(gTest3DHas8888);

    const plat::SettingsStore store = ProductSettings();
    EXPECT_EQ(store.ReadNumber(kCacheKey, "Version"), 2u);
    EXPECT_EQ(store.ReadNumber(kCacheKey, "MinVidMemory"), 8u);
    EXPECT_EQ(store.ReadNumber(kCacheKey, "RecVidMemory"), 16u);
    EXPECT_EQ(store.ReadValue(kCacheKey, "DisplayGUID")->bytes, std::string(16, '\7'));

    D3DTester second(&s.host);
    second.SetVidMemoryConstraints(8, 16);
    second.TestD3D(&adapter);
    EXPECT_TRUE(second.IsFullyOk());
    EXPECT_FALSE(second.IsFreshResult());
    EXPECT_EQ(adapter.devicesMade, 1);  // no device, no drawing

    // Other limits measure afresh.
    D3DTester third(&s.host);
    third.SetVidMemoryConstraints(8, 32);
    third.TestD3D(&adapter);
    EXPECT_EQ(adapter.devicesMade, 2);
    EXPECT_TRUE(third.IsFreshResult());
}

TEST(D3DTester, VideoMemoryBelowTheMinimumFailsAndBelowTheRecommendationWarns)
{
    const plat::Size desktop = plat::DesktopSize();
    // Desktop framebuffer size in MB at 4 bytes per pixel, rounded down; e.g. 1920x1080 gives
    // 8294400 bytes, which is 7 MB.
    const uint32_t desktopMB = uint32_t((4ull * desktop.width * desktop.height) >> 20);
    {
        Scratch s("d3dtester-memory-fail");
        FakeAdapter adapter;
        adapter.videoMemory = 5u << 20;
        D3DTester tester(&s.host);
        // Limits are set above the desktop's own size, so the 5 MB and 10 MB adapters fall short
        // of them on any desktop.
        tester.SetVidMemoryConstraints(desktopMB + 6, 0);
        tester.TestD3D(&adapter);
        EXPECT_EQ(tester.GetFailureReason(), "Not enough video memory.");
        // The memory check comes before any device is made.
        EXPECT_EQ(adapter.devicesMade, 0);
        EXPECT_TRUE(tester.IsFreshResult());  // the cache held no verdict yet
        // String settings are stored with their terminating NUL.
        EXPECT_EQ(ProductSettings().ReadValue(kCacheKey, "FailureReason")->bytes,
                  std::string("Not enough video memory.") + '\0');
    }
    {
        Scratch s("d3dtester-memory-warn");
        FakeAdapter adapter;
        adapter.identity.driver = s.Driver(2004);
        adapter.videoMemory = 10u << 20;
        D3DTester tester(&s.host);
        tester.SetVidMemoryConstraints(0, desktopMB + 14);
        tester.TestD3D(&adapter);
        EXPECT_EQ(tester.GetFailureReason(), "");
        EXPECT_EQ(tester.GetWarning(), "Low video memory.");
        EXPECT_EQ(adapter.devicesMade, 1);
    }
}

// Each case runs in its own scratch folder; an unsupported card gives only a warning naming its
// description, never a failure.
TEST(D3DTester, CardListsAndDriverAgeDecideSupport)
{
    struct Case {
        const char* name;
        const char* description;
        int driverYear;
        const char* blocked;  // content of "vhwb.dat", or null for no file
        const char* allowed;  // content of "vhw.dat", or null
        bool supported;
    } cases[] = {
        {"blocked-new-driver", "NVIDIA GeForce4 MX", 2004, "  geforce4 mx \r\n", nullptr, false},
        {"blank-line", "Corp Sabati", 2004, "\n   \n", nullptr, true},
        {"not-in-allowed", "NVIDIA GeForce4 MX", 2004, nullptr, "Radeon 9800\n", false},
        {"in-allowed", "Old Card 2000", 1999, nullptr, "old card\n", true},
        {"old-without-maker", "Corp Sabati", 2001, nullptr, nullptr, false},  // "ati" without the blank
        {"old-with-maker", "ATI Rage", 2001, nullptr, nullptr, true},
        {"new-driver", "Corp Sabati", 2002, nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        Scratch s(std::string("d3dtester-cards-") + c.name);
        if (c.blocked) s.Write("vhwb.dat", c.blocked);
        if (c.allowed) s.Write("vhw.dat", c.allowed);
        FakeAdapter adapter;
        adapter.identity.description = c.description;
        adapter.identity.driver = s.Driver(c.driverYear);
        D3DTester tester(&s.host);
        tester.TestD3D(&adapter);
        EXPECT_EQ(tester.GetWarning(), c.supported ? "" : std::string("Unsupported video card: ") + c.description)
            << c.name;
        EXPECT_EQ(tester.GetFailureReason(), "") << c.name;
        EXPECT_EQ(adapter.devicesMade, 1) << c.name;  // the drawing tests still run
        EXPECT_GT(adapter.last.draws, 0u) << c.name;
    }
}

// The card lists are plain files in the working folder; lists of those names inside the
// game's archive do not count.
TEST(D3DTester, CardListsAreReadAsPlainFilesNotFromTheArchive)
{
    // The test mounts its own archive interface, so it cannot run while another one is already
    // published.
    if (FindSharedPakInterface()) GTEST_SKIP() << "an archive interface is published already";
    Scratch s("d3dtester-cards-archive");
    // The archive holds lists that would block this adapter and exclude it from the allowed cards,
    // were either read.
    paktest::WritePak(s.folder + "/cards.pak", {{"vhwb.dat", "geforce\n"}, {"vhw.dat", "radeon\n"}});
    PakInterface pak;
    ASSERT_TRUE(pak.MountPak("cards.pak"));
    FakeAdapter adapter;
    adapter.identity.driver = s.Driver(2004);
    D3DTester archived(&s.host);
    archived.TestD3D(&adapter);
    EXPECT_EQ(archived.GetWarning(), "");

    s.Write("vhwb.dat", "geforce\n");
    // Without a cached verdict the second tester measures again and reads the plain file just
    // written.
    std::filesystem::remove_all(s.folder + "/config");  // no cached verdict
    D3DTester plain(&s.host);
    plain.TestD3D(&adapter);
    EXPECT_EQ(plain.GetWarning(), "Unsupported video card: NVIDIA GeForce4 MX");
}

// The reads pass every earlier test and return a wrong colour for the one named; with stripesFrom
// at 9, no stripes come back within the five reads, and only the clipping case ends in a warning
// rather than a failure.
TEST(D3DTester, DrawingTestsFailOnWrongPixelsAndWarnOnStripes)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> reads;
        size_t stripesFrom;
        const char* failure;
        const char* warning;
    } cases[] = {
        {"alpha", {0x0000FF}, 9, "Alpha blend Not Supported", ""},
        {"additive", {0x7F007F, 0x404040}, 9, "Additive blend not supported.", ""},
        {"alpha-add", {0x7F007F, 0x808080, 0xFFFFFF}, 9, "AlphaAdd blend not supported.", ""},
        {"modulate", {0x7F007F, 0x808080, 0x808080, 0xFF0000}, 9, "AlphaModulated blend not supported.", ""},
        {"clipping", {0x7F007F, 0x808080, 0x808080, 0x7F007F, 0x000000}, 9, "", "Clip problem detected."},
    };
    for (const Case& c : cases) {
        Scratch s(std::string("d3dtester-draw-") + c.name);
        FakeAdapter adapter;
        adapter.identity.driver = s.Driver(2004);
        adapter.readColors = c.reads;
        adapter.stripesFrom = c.stripesFrom;
        D3DTester tester(&s.host);
        tester.TestD3D(&adapter);
        EXPECT_EQ(tester.GetFailureReason(), c.failure) << c.name;
        EXPECT_EQ(tester.GetWarning(), c.warning) << c.name;
        EXPECT_TRUE(tester.IsFreshResult()) << c.name;
    }
}

TEST(D3DTester, TextureFormatsWithout8888WarnAndWithout4444Too)
{
    Scratch s("d3dtester-formats");
    FakeAdapter adapter;
    adapter.identity.driver = s.Driver(2004);
    adapter.formats.erase(adapter.formats.begin());  // no A8R8G8B8
    D3DTester tester(&s.host);
    tester.TestD3D(&adapter);
    // gTest3DHas8888 is a global flag set by TestD3D from the formats the device offered.
    EXPECT_FALSE(gTest3DHas8888);
    EXPECT_EQ(tester.GetWarning(), "A8R8G8B8 texture format not supported.");
    EXPECT_EQ(tester.GetFailureReason(), "");
    EXPECT_EQ(adapter.last.texturesCreated, 2);

    Scratch none("d3dtester-formats-none");
    // No driver file is set here; the missing texture formats decide the outcome.
    FakeAdapter bare;
    bare.formats.clear();
    D3DTester failing(&none.host);
    failing.TestD3D(&bare);
    EXPECT_EQ(failing.GetFailureReason(), "A4R4G4B4 and A8R8G8B8 texture formats not supported.");
}

TEST(D3DTester, CacheEntriesForAnotherAdapterOrWithAFailureAreMeasuredAgain)
{
    Scratch s("d3dtester-cache");
    FakeAdapter adapter;
    adapter.identity.driver = s.Driver(2004);
    plat::SettingsStore store = ProductSettings();
    // Plants a complete entry whose GUID of sixteen '\1' bytes belongs to another adapter.
    store.WriteNumber(kCacheKey, "Version", 2);
    store.WriteNumber(kCacheKey, "MinVidMemory", 0);
    store.WriteNumber(kCacheKey, "RecVidMemory", 0);
    store.WriteValue(kCacheKey, "DisplayGUID", plat::kSettingBinary, std::string(16, '\1'));
    store.WriteValue(kCacheKey, "FailureReason", plat::kSettingString, std::string("old") + '\0');
    store.WriteValue(kCacheKey, "Warning", plat::kSettingString, std::string(1, '\0'));
    D3DTester other(&s.host);
    other.TestD3D(&adapter);
    EXPECT_EQ(adapter.devicesMade, 1);
    EXPECT_TRUE(other.IsFreshResult());
    EXPECT_TRUE(other.IsFullyOk());
    // The measurement overwrote the planted entry with this adapter's GUID.
    EXPECT_EQ(store.ReadValue(kCacheKey, "DisplayGUID")->bytes, std::string(16, '\7'));

    // This adapter's entry with a failure: measured again, not counted as fresh.
    store.WriteValue(kCacheKey, "FailureReason", plat::kSettingString, std::string("old") + '\0');
    D3DTester again(&s.host);
    again.TestD3D(&adapter);
    EXPECT_EQ(adapter.devicesMade, 2);
    EXPECT_FALSE(again.IsFreshResult());
    EXPECT_TRUE(again.IsFullyOk());

    // A matching entry with only a warning is taken as it stands, and written back unchanged.
    store.WriteValue(kCacheKey, "Warning", plat::kSettingString, std::string("Low video memory.") + '\0');
    D3DTester cached(&s.host);
    cached.TestD3D(&adapter);
    EXPECT_EQ(adapter.devicesMade, 2);
    EXPECT_FALSE(cached.IsFreshResult());
    EXPECT_EQ(cached.GetWarning(), "Low video memory.");
    EXPECT_EQ(store.ReadValue(kCacheKey, "Warning")->bytes, std::string("Low video memory.") + '\0');
}

namespace {

// Answers playback requests in order from recorded (a failure reason, then an empty warning) and
// answers every bool request with true.
class ReplayingHost : public testsupport::TestDisplayHost {
public:
    void ReplaySyncString(std::string& text) override { text = recorded[next++]; }
    void ReplaySyncBool(bool& value) override { value = true; }
    std::vector<std::string> recorded{"Alpha blend Not Supported", ""};
    size_t next = 0;
};

}  // namespace

TEST(D3DTester, DemoPlaybackTakesTheRecordedAnswersWithoutTesting)
{
    Scratch s("d3dtester-demo");
    ReplayingHost host;
    host.mDemoPlayback = true;
    FakeAdapter adapter;
    D3DTester tester(&host);
    tester.TestD3D(&adapter);
    EXPECT_EQ(adapter.devicesMade, 0);
    EXPECT_EQ(tester.GetFailureReason(), "Alpha blend Not Supported");
    EXPECT_TRUE(tester.IsFreshResult());
    // Playback leaves the cache unwritten: no Version value exists afterwards.
    EXPECT_FALSE(ProductSettings().ReadValue(kCacheKey, "Version"));
}
