// Figures of a process from /proc.
#pragma once
#include <cstdlib>
#include <fstream>
#include <string>

// A memory figure of /proc/<process>/status ("VmRSS", "VmHWM") in megabytes, 0 when missing;
// process is a number or "self".
inline double StatusMegabytes(const std::string& process, const std::string& name)
{
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0) return std::atof(line.c_str() + name.size() + 1) / 1024.0;
    return 0;
}
