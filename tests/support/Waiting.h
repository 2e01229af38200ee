// Waiting in real time for what another thread or process does. The limit only keeps a broken
// run from hanging: a busy machine (or a sanitized build) may take many times as long as a
// quiet one, so it lies far beyond what any healthy run needs. The pauses between looks are
// real sleeps even under a virtual clock, which plat::SleepMs would only move on.
#pragma once
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace waiting {

inline constexpr std::chrono::seconds kGenerous{120};

// True once done() holds; false when the limit passed first.
template <class Done>
bool Until(Done&& done, std::chrono::milliseconds limit = kGenerous)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The file's bytes as far as they can be read; empty when it can't be opened. A file of a
// process that ends while it is read (under /proc) fails part way: what came before is
// returned, where a stream's buffer would throw.
inline std::string FileText(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
        std::fclose(file);
    }
    return text;
}

// Whether none of this process's children runs with that text in its command line (a
// stand-in launcher's path, say). A child that has ended counts as gone, reaped or not; one
// whose command line is still empty is in the middle of starting its program, and counts
// as running. Waiting for this tells that whatever such a child would write is written, so
// a test can also say what was not done.
inline bool NoChildRunning(const std::string& commandPart)
{
    const std::string self = std::to_string(getpid());
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string pid = it->path().filename().string();
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const std::string stat = FileText("/proc/" + pid + "/stat");
        const size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream fields(stat.substr(nameEnd + 1));
        std::string state, parent;
        fields >> state >> parent;
        if (parent != self || state == "Z" || state == "X") continue;
        std::string command = FileText("/proc/" + pid + "/cmdline");
        for (char& c : command)
            if (c == '\0') c = ' ';
        if (command.empty() || command.find(commandPart) != std::string::npos) return false;
    }
    return true;
}

}  // namespace waiting
