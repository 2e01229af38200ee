// A whole game run in process, recorded into a demo or played back from one, through the
// program's own loop on the software route under the virtual clock, and the end it reaches:
// the score, the hits, the saved files and the last frame. The regression demos' recorder
// and their replay test share it, so both runs step the loop alike.
#pragma once
#include "audio/DSoundManager.h"
#include "board/Board.h"
#include "game/GameApp.h"
#include "game/PlayerProfile.h"
#include "graphics/DDInterface.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Mixer.h"
#include "platform/WindowMessages.h"
#include "screens/HighScores.h"
#include "screens/OutcomeDialog.h"
#include "shell/ImageDump.h"
#include "widgets/WidgetManager.h"
#include "support/Waiting.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace demos {

namespace fs = std::filesystem;
using namespace Lumo;

const fs::path kGameDir = fs::path(TORVANEL_TEST_TMP) / ".." / "game";
// The data folder below XDG_DATA_HOME.
constexpr const char* kDataSubfolder = "Quellsoft/Torvanel";

inline uint64_t Fnv1a(const void* data, size_t size)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

inline std::string Hex(uint64_t value)
{
    std::ostringstream out;
    out << std::hex;
    out.width(16);
    out.fill('0');
    out << value;
    return out.str();
}

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The end of a run as named values in a fixed order; the expected-end file holds one
// "name: value" a line.
using DemoEnd = std::vector<std::pair<std::string, std::string>>;

inline std::string FormatEnd(const DemoEnd& end)
{
    std::string text;
    for (const auto& [name, value] : end) text += name + ": " + value + "\n";
    return text;
}

inline DemoEnd ParseEnd(const std::string& text)
{
    DemoEnd end;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) end.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    return end;
}

// The game in a window, with a mixer that mixes only when asked (no audio thread), and
// the score and hits of the last board it ran.
class DemoGame : public GameApp {
public:
    DemoGame()
    {
        mMixer = plat::Mixer::CreateOffline();
        mSoundManager = std::make_unique<DSoundManager>(mMixer, false);
        mIsWindowed = true;
    }
    void UpdateTick() override
    {
        GameApp::UpdateTick();
        if (mBoard) {
            lastScore = mBoard->mScore;
            lastHits = mBoard->mNumShipsHit;
        }
    }
    int lastScore = 0;
    int lastHits = 0;
    // The frame a while after the board's outcome dialog came up: play and table together.
    uint32_t outcomeSince = 0;
    std::string outcomeFrame = "none";
};

// A run's own folders: data and settings empty at the start, the game content as the
// working folder, the virtual clock installed.
class RunFolder {
public:
    explicit RunFolder(const fs::path& root) : mRoot(root)
    {
        fs::remove_all(root);
        fs::create_directories(root);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        mPrevious = fs::current_path();
        fs::current_path(kGameDir);
        mClock.Install();
    }
    ~RunFolder() { fs::current_path(mPrevious); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    fs::path DataFolder() const { return mRoot / "data" / kDataSubfolder; }
    plat::VirtualClock& Clock() { return mClock; }

private:
    fs::path mRoot;
    fs::path mPrevious;
    plat::VirtualClock mClock{100000};
};

// Start-up as the program's Start does it, without the cursor thread (it would move the
// virtual clock from its own thread). The demo options come on the command line, as the
// program takes them. The software route is chosen before anything is recorded, so a
// recording carries it in its settings reads.
inline void StartRun(DemoGame& app, const std::string& option, const std::string& demoPath)
{
    app.WriteRegBool("Is3D", false);
    const std::string demoFile = "-demofile=" + demoPath;
    const char* const argv[] = {"torvanel", demoFile.c_str(), option.c_str()};
    app.SetCommandLine(LumoAppBase::JoinCommandLine(3, argv));
    app.Init();
    app.StartLoadingThread();
    app.mInMainLoop = true;
    app.mLastTimerTick = plat::TickMs();
    app.mNextDrawTime = plat::TickMs();
}

// The whole screen drawn again, as the software route draws it.
inline ImageLib::Image LastFrame(DemoGame& app)
{
    app.GetWidgetManager()->MarkAllDirty();
    app.DrawFrame();
    return ScreenImage(app.GetDisplay());
}

inline std::string FrameHash(const ImageLib::Image& frame)
{
    return std::to_string(frame.mWidth) + "x" + std::to_string(frame.mHeight) + ", fnv " +
           Hex(Fnv1a(frame.mBits.data(), frame.mBits.size() * sizeof(uint32_t)));
}

// Updates the outcome dialog stands before its frame is taken, its animations run.
constexpr uint32_t kOutcomeFrameDelay = 100;

// Updates between draws: each frame drawn moves the virtual clock on by the updates it
// stands for, as a slow machine's loop would see it. Presenting a frame through the
// headless renderer costs far more than an update.
constexpr int kUpdatesPerDraw = 8;

// One step of the program's loop. While the loading thread works the step also gives it a
// millisecond of real time, so the title does not race through virtual time meanwhile.
inline void LoopStep(DemoGame& app, RunFolder& folder, int updatesPerDraw = kUpdatesPerDraw)
{
    const int draws = app.mDrawCount;
    app.RunLoopStep();
    if (app.mDrawCount != draws) folder.Clock().AdvanceMs(uint32_t(10 * (updatesPerDraw - 1)));
    if (app.outcomeFrame == "none" && app.mBoard && app.FindDialog(OutcomeDialog::kDialogId)) {
        if (app.outcomeSince == 0) app.outcomeSince = app.mUpdateCount;
        if (app.mUpdateCount >= app.outcomeSince + kOutcomeFrameDelay) app.outcomeFrame = FrameHash(LastFrame(app));
    }
    if (!app.mLoadingThreadDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The end: the last frame hashed, the score and hits of the last board,
// the player's profile and the top-ten table as read, and every file in the data folder.
inline DemoEnd CaptureEnd(DemoGame& app, const fs::path& dataFolder, const ImageLib::Image& frame)
{
    DemoEnd end;
    end.emplace_back("updates", std::to_string(app.mUpdateCount));
    end.emplace_back("score", std::to_string(app.lastScore));
    end.emplace_back("hits", std::to_string(app.lastHits));
    if (const PlayerProfile* profile = app.mProfile.get()) {
        std::ostringstream line;
        line << "name " << plat::Cp1251ToUtf8(profile->mName) << ", level " << profile->mLevel << ", rank "
             << profile->mRank << ", lives " << profile->mLives << ", total score " << profile->mTotalScore
             << ", seconds " << profile->mPlaySeconds << ", ships down " << profile->mShipsDown;
        end.emplace_back("profile", line.str());
    }
    for (int row = 0; row < kTopTenCount; ++row) {
        const TopTenRow& entry = gHighScoreBlock.topTen[row];
        end.emplace_back("top ten " + std::to_string(row + 1),
                         std::to_string(entry.score) + " " + plat::Cp1251ToUtf8(entry.name));
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataFolder))
        if (entry.is_regular_file() && entry.path().extension() != ".dmo") files.push_back(entry.path());
    if (!fs::exists(dataFolder / gHighScoresFileName))
        end.emplace_back(std::string("file ") + gHighScoresFileName, "none");
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string bytes = ReadBytes(file);
        end.emplace_back("file " + file.filename().string(),
                         std::to_string(bytes.size()) + " bytes, fnv " + Hex(Fnv1a(bytes.data(), bytes.size())));
    }
    end.emplace_back("route", app.GetDisplay() && app.GetDisplay()->Draws3D() ? "3-D" : "software");
    end.emplace_back("outcome frame", app.outcomeFrame);
    end.emplace_back("frame", FrameHash(frame));
    return end;
}

// Plays the demo back from a first start in fresh folders under root, up to the update its
// recording ended at, and gives the end reached (and its last frame, when asked). A jump
// target other than 0 is set once the menu is up, as a watcher sets it with the demo keys
// or the jump dialogs. Throws when the file cannot be played or the playback stands still.
inline DemoEnd Replay(const fs::path& demo, const fs::path& root, ImageLib::Image* frame = nullptr,
                      int updatesPerDraw = kUpdatesPerDraw, uint32_t jumpTo = 0)
{
    RunFolder folder(root);
    DemoGame app;
    {
        // Checked here: the program itself would end the process over a file it refuses.
        DemoStream probe;
        uint32_t seed = 0;
        std::string error;
        if (!probe.Load(demo.string(), app.mProductVersion, seed, error))
            throw std::runtime_error(demo.filename().string() + ": " + error);
    }
    StartRun(app, "-play", demo.string());
    const uint32_t end = uint32_t(app.mDemo.mDemoEndUpdateCount);
    uint32_t seen = app.mUpdateCount;
    auto lastUpdate = std::chrono::steady_clock::now();
    while (app.mUpdateCount < end && !app.mShutdown) {
        if (jumpTo != 0 && app.mMenu) {
            app.mDemoFastForwardTo = jumpTo;
            jumpTo = 0;
        }
        LoopStep(app, folder, updatesPerDraw);
        if (app.mUpdateCount != seen) {
            seen = app.mUpdateCount;
            lastUpdate = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastUpdate > waiting::kGenerous) {
            // Only the loading thread holds the updates back (until the recorded end of
            // loading), and a busy machine may keep it at work long.
            throw std::runtime_error(
                "the playback stood still at update " + std::to_string(seen) + " of " + std::to_string(end) +
                " (loader done " + std::to_string(app.mLoadingThreadDone) + ", recorded loading end " +
                std::to_string(app.mDemoLoadDoneFlag) + ", pending command " +
                std::to_string(app.mDemo.mDemoCmdCode) + (app.mDemo.mDemoShortCommand ? " short" : " long") +
                " due at update " + std::to_string(app.mDemo.mLastDemoUpdateCount) + ")");
        }
    }
    const ImageLib::Image last = LastFrame(app);
    if (frame) *frame = last;
    return CaptureEnd(app, folder.DataFolder(), last);
}

// Runs a whole game in a child process and gives what it returned, or "error: " and why.
// The game keeps state in globals (the aim paths, the ship layers, the tables), so each run
// starts from a fresh process as the program does.
inline std::string InChild(const fs::path& resultFile, const std::function<std::string()>& run)
{
    fs::remove(resultFile);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        std::string result;
        try {
            result = run();
        } catch (const std::exception& e) {
            result = std::string("error: ") + e.what();
        }
        std::ofstream(resultFile, std::ios::binary) << result;
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return "error: no child process";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(resultFile))
        return "error: the run ended abnormally (status " + std::to_string(status) + ")";
    return ReadBytes(resultFile);
}

}  // namespace demos
