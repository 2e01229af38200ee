// Most readers take a file name: the fuzz input is written to a scratch file in a folder of
// this process's own, which goes when the process ends.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/CommonUtils.h"

namespace fuzzinput {

inline const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = std::filesystem::temp_directory_path() /
                                     ("torvanel-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(base);
        static const std::string removeAtExit = base.string();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return base;
    }();
    return folder;
}

// Writes the input as the file `name` in the scratch folder and returns its full path.
inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = (ScratchFolder() / name).string();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

// The per-user data folder, pointed into the scratch folder on the first call.
inline const std::string& UserDataFolder()
{
    static const std::string folder = [] {
        setenv("XDG_DATA_HOME", ScratchFolder().c_str(), 1);
        Lumo::SetUserDataDir();
        return Lumo::GetUserDataDir();
    }();
    return folder;
}

// For readers of the per-user data folder: writes the input there as the file `name`.
inline void WriteUserDataFile(const std::string& name, const uint8_t* data, size_t size)
{
    UserDataFolder();
    WriteScratch("Quellsoft/Torvanel/" + name, data, size);
}

}  // namespace fuzzinput
