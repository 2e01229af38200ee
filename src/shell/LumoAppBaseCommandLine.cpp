// The command line: demo recording and playback, screensaver mode and the folder option.
#include "shell/LumoAppBase.h"

#include "base/CommonUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace Lumo {

// Joins the arguments with single spaces and wraps any argument that is empty or contains a space
// in double quotes. For example, {"app", "my demo.dmo", "-play"} becomes app "my demo.dmo" -play.
std::string LumoAppBase::JoinCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i > 0) line += ' ';
        if (arg.empty() || arg.find(' ') != std::string::npos) line += '"' + arg + '"';
        else line += arg;
    }
    return line;
}

// Skips the program token, which is either a quoted name up to its closing quote or the text up to
// the first blank. Everything after the first blank that follows it goes to option parsing.
void LumoAppBase::ParseCommandLine()
{
    const std::string& line = mCommandLine;
    size_t start = 0;
    // With "\"C:\\My Game\\g.exe\" -play", the closing quote makes start point after it, so the
    // blank inside the quoted path is not taken as the separator.
    if (!line.empty() && line[0] == '"') {
        const size_t close = line.find('"', 1);
        start = close == std::string::npos ? line.size() : close + 1;
    }
    const size_t blank = line.find(' ', start);
    // Set even when the line carries no options at all.
    mCommandLineTaken = true;
    if (blank != std::string::npos) ParseCommandLineOption(line.substr(blank + 1));
}

// Splits into name[=value] tokens at unquoted blanks. A closing quote also ends a token. For
// example, -recnum=3 -demofile="a b.dmo" yields ("-recnum","3") and ("-demofile","a b.dmo"). The
// blank after a closing quote ends an empty token, which is ignored.
void LumoAppBase::ParseCommandLineOption(const std::string& rest)
{
    std::string name, value;
    bool inQuotes = false;
    bool valueMode = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        bool end = false;
        if (c == '"') {
            inQuotes = !inQuotes;
            end = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            end = true;
        } else if (c == '=') {
            valueMode = true;  // only the first one switches; later ones are dropped
        } else {
            (valueMode ? value : name) += c;
        }
        // The last character has already been appended above, so a token at the very end of the
        // string is still applied.
        if (i + 1 == rest.size()) end = true;
        if (end) {
            if (!name.empty()) ApplyCommandLineOption(name, value);
            name.clear();
            value.clear();
            valueMode = false;
        }
    }
}

// A name counts as absolute if it has a drive colon at index 1, a backslash at index 2 or a
// leading '/'. Anything else gets GetUserDataDir() prepended as is, with no separator added.
std::string LumoAppBase::DemoPathInUserFolder(const std::string& name) const
{
    const bool absolute = (name.size() > 1 && name[1] == ':') || (name.size() > 2 && name[2] == '\\') ||
                          (!name.empty() && name[0] == '/');
    return absolute ? name : GetUserDataDir() + name;
}

void LumoAppBase::ApplyCommandLineOption(const std::string& name, const std::string& value)
{
    // -play and -record resolve whatever path is already set. The four demo options each set one
    // mode and clear the other, so the last of them wins.
    if (name == "-play") {
        mDemoPlayback = true;
        mDemoRecording = false;
        mDemoFilePath = DemoPathInUserFolder(mDemoFilePath);
    } else if (name == "-recnum") {
        // A missing or non-numeric value gives atoi 0, so keep falls back to 5.
        int keep = std::atoi(value.c_str());
        if (keep <= 0) keep = 5;
        // Numbers the new file one above the highest existing one. With demo3.dmo and demo7.dmo
        // present, this records demo8.dmo, after deleting demo3.dmo if at least keep files exist.
        const int number = FindDemoNumber(mDemoPrefix, keep, true) + 1;
        mDemoFilePath = DemoPathInUserFolder(FormatString("%s%d.dmo", mDemoPrefix.c_str(), number));
        mDemoRecording = true;
        mDemoPlayback = false;
    } else if (name == "-playnum") {
        // -playnum=N counts back from the highest number. With a highest of 7, N=2 gives back=1
        // and plays demo6.dmo. No value, or 1, plays the newest.
        const int back = std::max(std::atoi(value.c_str()) - 1, 0);
        const int number = FindDemoNumber(mDemoPrefix, back, false) - back;
        mDemoFilePath = DemoPathInUserFolder(FormatString("%s%d.dmo", mDemoPrefix.c_str(), number));
        mDemoPlayback = true;
        mDemoRecording = false;
    } else if (name == "-record") {
        mDemoRecording = true;
        mDemoPlayback = false;
        mDemoFilePath = DemoPathInUserFolder(mDemoFilePath);
    } else if (name == "-demofile") {
        mDemoFilePath = DemoPathInUserFolder(value);
    } else if (name == "-screensaver") {
        mIsScreensaver = true;
    } else if (name == "-changedir") {
        mProgramDir = value;
    } else {
        // Any unrecognised name stops the program before later options are read.
        ShowFatalPopup(GetTableString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + name);
        // A refused command line is a failure: the status says so.
        ExitNow(1);
    }
}

// Returns the highest N among files named exactly prefix + N + ".dmo", or 0 if there are none.
// keep only matters when deleteOldest is set.
int LumoAppBase::FindDemoNumber(const std::string& prefix, int keep, bool deleteOldest)
{
    namespace fs = std::filesystem;
    const std::string folder = GetUserDataDir().empty() ? "." : GetUserDataDir();
    std::set<int> numbers;
    // With the error_code, an unreadable or missing folder yields an empty loop instead of an
    // exception.
    std::error_code ec;
    const std::string pattern = prefix + "%d.dmo%n";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.compare(0, prefix.size(), prefix) != 0) continue;
        int number = 0, used = 0;
        // %n is not counted in sscanf's result, so 1 means the number matched. The length check
        // rejects names with trailing text such as demo3.dmo.bak.
        if (std::sscanf(file.c_str(), pattern.c_str(), &number, &used) == 1 && used == int(file.size()))
            numbers.insert(number);
    }
    if (numbers.empty()) return 0;
    // At most one file, the lowest-numbered, is removed per call. The highest number is still
    // returned, so the next file continues the sequence.
    if (deleteOldest && int(numbers.size()) >= keep)
        fs::remove(DemoPathInUserFolder(FormatString("%s%d.dmo", prefix.c_str(), *numbers.begin())), ec);
    return *numbers.rbegin();
}

}  // namespace Lumo
