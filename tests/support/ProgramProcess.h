// Runs the real program as a child process in a folder of its own, with its user data and
// settings there too, and waits for it with generous bounds: a busy machine may run it slowly.
#pragma once
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace programs {

struct Launch {
    std::string program{};
    std::string folder{};  // the working folder; "data" and "config" below it
    std::string log{};     // the program's standard error, in the folder
    std::vector<std::string> args{};
    std::string pathFront{};  // goes before the search path
    bool headless = true;   // false: neither a display nor a request for a headless driver
};

inline pid_t Start(const Launch& launch)
{
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Started from a background job, the runner ignores SIGINT and so would the program; the
    // session's end is asked for with it.
    signal(SIGINT, SIG_DFL);
    setenv("XDG_DATA_HOME", (launch.folder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (launch.folder + "/config").c_str(), 1);
    setenv("TORVANEL_DEBUG", "1", 1);
    if (launch.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    } else {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    }
    if (!launch.pathFront.empty()) {
        const char* path = getenv("PATH");
        setenv("PATH", (launch.pathFront + ":" + (path ? path : "")).c_str(), 1);
    }
    if (!freopen((launch.folder + "/" + launch.log).c_str(), "w", stderr)) _exit(101);
    if (chdir(launch.folder.c_str()) != 0) _exit(102);
    std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
    for (const std::string& arg : launch.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(launch.program.c_str(), argv.data());
    _exit(103);
}

// The exit status (200 when a signal ended it), or -1 when it did not end within ms; it is
// then killed. usage, when given, receives the resources the process used.
inline int WaitFor(pid_t pid, int ms, rusage* usage = nullptr)
{
    for (int waited = 0; waited <= ms; waited += 10) {
        int status = 0;
        if (wait4(pid, &status, WNOHANG, usage) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// The signals the process handles, from its status in /proc; 0 once it has ended.
inline unsigned long long CaughtSignals(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("State:", 0) == 0 && line.find("zombie") != std::string::npos) return 0;
        if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    }
    return 0;
}

// Waits up to ms until the program is up: it is the running copy (its notification pipe is
// there) and its window is open, so SDL turns SIGINT and SIGTERM into the end of the session
// (until then they would simply kill it).
inline bool WaitUntilUp(const Launch& launch, pid_t pid, int ms)
{
    const std::string pipe = launch.folder + "/data/Quellsoft/Torvanel/Torvanel.notify";
    const unsigned long long sessionEnd = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
    for (int waited = 0; waited <= ms; waited += 10) {
        if (access(pipe.c_str(), F_OK) == 0 && (CaughtSignals(pid) & sessionEnd) == sessionEnd) return true;
        usleep(10000);
    }
    return false;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to ms until the file holds the text.
inline bool WaitForText(const std::string& path, const std::string& text, int ms)
{
    for (int waited = 0; waited <= ms; waited += 10) {
        if (ReadFile(path).find(text) != std::string::npos) return true;
        usleep(10000);
    }
    return false;
}

}  // namespace programs
