// A fresh folder per test under the build's scratch area, made the current folder for the
// test's duration (names relative to the installation folder resolve inside it).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag)
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        mPath = std::filesystem::path(TORVANEL_TEST_TMP) /
                (tag + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mPath);
    }
    ~ScratchFolder() { std::filesystem::current_path(mPrevious); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Absolute path of a name inside the folder ('/' separators).
    std::string Path(const std::string& name) const { return (mPath / name).string(); }

    void Write(const std::string& name, const std::string& data) const
    {
        std::filesystem::create_directories((mPath / name).parent_path());
        std::ofstream(mPath / name, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(mPath / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path mPath;
    std::filesystem::path mPrevious;
};
