// Whole-file saves: the old file or the new one, never a mix, and no temporary file left over.
#include "base/ReplaceFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Lumo;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Each test runs in a folder of its own (the current one).
void Write(const std::string& name, const std::string& bytes)
{
    // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
    // statement, so the file is complete before the next step.
    std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Read(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    // Reads the whole file as raw bytes. A file that is absent reads as empty.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Names Entries()
{
    Names names;
    // Sorting makes the listing independent of directory order; comparing it shows that no
    // temporary is left behind.
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ReplaceFile, ReplacesTheWholeFileAndLeavesNoTemporary)
{
    Write("scores", "old and longer");
    EXPECT_EQ(ReplaceFileContents("scores", "new"), FileReplace::kDone);
    EXPECT_EQ(Read("scores"), "new");
    // The same file named through "./" is replaced with content larger than before.
    EXPECT_EQ(ReplaceFileContents("./scores", std::string(100000, 'x')), FileReplace::kDone);
    EXPECT_EQ(Read("scores"), std::string(100000, 'x'));
    // Empty content still creates the file.
    EXPECT_EQ(ReplaceFileContents("fresh", ""), FileReplace::kDone);
    EXPECT_EQ(Entries(), (Names{"fresh", "scores"}));
}

// A killed writer leaves its temporary unlocked; the next save of that file removes it, and
// leaves alone what a live writer holds and what belongs to other files.
TEST(ReplaceFile, NextSaveRemovesLeftoversOfKilledWritersOnly)
{
    // These names look like temporaries but are spared: one has no tag, one has a tag of the wrong
    // shape, and two belong to other base names.
    const Names others = {"map.dat.tmp", "map.dat.x1.tmp", "map.dat2.1-2.tmp", "other.1-2.tmp"};
    for (const std::string& name : others) Write(name, "keep");
    // A tagged temporary of map.dat that no one has locked counts as abandoned and is swept.
    Write("map.dat.7b-0.tmp", "left by a killed save");
    Write("map.dat.7c-3.tmp", "held by a save in flight");
    const int held = open("map.dat.7c-3.tmp", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // An exclusive flock marks this temporary as belonging to a save still in flight, so the sweep
    // must skip it.
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    EXPECT_EQ(ReplaceFileContents("map.dat", "points"), FileReplace::kDone);
    Names expected = others;
    expected.insert(expected.end(), {"map.dat", "map.dat.7c-3.tmp"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);

    close(held);
    // Once the lock is released, the next save of map.dat sweeps that temporary too.
    EXPECT_EQ(ReplaceFileContents("map.dat", "points"), FileReplace::kDone);
    EXPECT_FALSE(fs::exists("map.dat.7c-3.tmp"));
}

// Two saves of one file at once write to temporaries of their own; the later rename wins.
TEST(ReplaceFile, OverlappingSavesNeverShareATemporary)
{
    std::string outer, inner;
    // ReplaceFileThrough hands the writer an open descriptor and the temporary's path. The
    // writer's boolean result says whether the write succeeded.
    const FileReplace result = ReplaceFileThrough("profile", [&](int fd, const std::string& temporary) {
        outer = temporary;
        EXPECT_EQ(write(fd, "outer", 5), 5);
        // The nested save of the same file runs while the outer temporary is still open and
        // locked, so the inner sweep must not take it.
        EXPECT_EQ(ReplaceFileThrough("profile", [&](int innerFd, const std::string& innerTemporary) {
                      inner = innerTemporary;
                      return write(innerFd, "inner", 5) == 5;
                  }),
                  FileReplace::kDone);
        EXPECT_TRUE(fs::exists(outer));  // the inner save's sweep left it alone
        return true;
    });
    EXPECT_EQ(result, FileReplace::kDone);
    EXPECT_NE(outer, inner);
    // The outer save renames last, so its content is what remains.
    EXPECT_EQ(Read("profile"), "outer");
    EXPECT_EQ(Entries(), Names{"profile"});

    std::vector<std::thread> savers;
    // Eight threads make 50 saves each. The survivor must be one writer's 1000 identical bytes,
    // never a mix.
    for (char c = 'a'; c < 'i'; ++c)
        savers.emplace_back([c] {
            for (int i = 0; i < 50; ++i) EXPECT_EQ(ReplaceFileContents("profile", std::string(1000, c)), FileReplace::kDone);
        });
    for (std::thread& saver : savers) saver.join();
    const std::string last = Read("profile");
    // at(0) also fails if the file came out empty.
    EXPECT_EQ(last, std::string(1000, last.at(0)));
    EXPECT_EQ(Entries(), Names{"profile"});
}

TEST(ReplaceFile, AFailedSaveKeepsTheOldFileAndRemovesItsTemporary)
{
    Write("scores", "old");
    // A folder that does not exist means the temporary cannot be created.
    EXPECT_EQ(ReplaceFileContents("missing/scores", "new"), FileReplace::kNotCreated);

    // The writer gives up.
    EXPECT_EQ(ReplaceFileThrough("scores", [](int, const std::string&) { return false; }), FileReplace::kNotWritten);
    EXPECT_EQ(Read("scores"), "old");
    EXPECT_EQ(Entries(), Names{"scores"});

    // The file size limit cuts the write short.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the size limit fail instead of ending the process; the
    // old handler is put back below.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // A 10-byte limit lets only part of the 100 bytes through.
    small.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileReplace cut = ReplaceFileContents("scores", std::string(100, 'n'));
    // The limit is restored before any check, so a failing check does not leave later tests
    // limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(cut, FileReplace::kNotWritten);
    EXPECT_EQ(Read("scores"), "old");
    EXPECT_EQ(Entries(), Names{"scores"});

    // Nothing is renamed over a directory.
    fs::create_directories("photo/inside");
    // Renaming onto a directory that still holds an entry fails, and the directory is kept.
    EXPECT_EQ(ReplaceFileContents("photo", "jpeg"), FileReplace::kNotWritten);
    EXPECT_TRUE(fs::is_directory("photo/inside"));
    EXPECT_EQ(Entries(), (Names{"photo", "scores"}));
}

TEST(ReplaceFile, KeepingTheExistingFileFailsWithoutTouchingIt)
{
    Write("Eve.sav", "Eve's");
    // With OverExisting::kKeep an existing target makes the save fail, and the file keeps its
    // bytes.
    EXPECT_EQ(ReplaceFileContents("Eve.sav", "Bob's", OverExisting::kKeep), FileReplace::kNotWritten);
    EXPECT_EQ(Read("Eve.sav"), "Eve's");
    EXPECT_EQ(ReplaceFileContents("Bob.sav", "Bob's", OverExisting::kKeep), FileReplace::kDone);
    EXPECT_EQ(Read("Bob.sav"), "Bob's");
    EXPECT_EQ(Entries(), (Names{"Bob.sav", "Eve.sav"}));
}

TEST(ReplaceFile, FileMovesNeverReplaceAnExistingFile)
{
    using Move = bool (*)(const std::string&, const std::string&);
    // Both move functions are held to the same rule. Removing b and c at the end lets the next
    // round start from the same files.
    for (const Move move : {Move(MoveFileNoReplace), Move(MoveFileByLink)}) {
        Write("a", "first");
        Write("b", "second");
        EXPECT_FALSE(move("a", "b"));
        EXPECT_EQ(Read("a"), "first");
        EXPECT_EQ(Read("b"), "second");
        EXPECT_TRUE(move("a", "c"));
        EXPECT_FALSE(fs::exists("a"));
        EXPECT_EQ(Read("c"), "first");
        fs::remove("b");
        fs::remove("c");
    }
}
