/*
 * Appends timestamped lines to the error log and picks the fatal-error caption by language code;
 * the first write in a process truncates the log and later writes append to it.
 */
#include "shell/ErrorLog.h"

#include "platform/Clock.h"
#include "platform/Cp1251.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace Lumo {
namespace {

std::atomic<bool> gFirstErrorLogWrite{true};

}  // namespace

int gLanguageCode = 3;

void AppendErrorLog(const std::string& folder, const std::string& text)
{
    // The atomic exchange returns true to exactly one caller, even across threads, so only the
    // first write of the process opens the file with "w" and truncates it.
    const bool first = gFirstErrorLogWrite.exchange(false);
    std::FILE* file = std::fopen((folder + "ScrError.txt").c_str(), first ? "w" : "a+");
    if (!file)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[16];
    std::strftime(clock, sizeof(clock), "%H:%M:%S", &local);
    std::fprintf(file, "%s %s %u\n", text.c_str(), clock, plat::TickMs());
    std::fclose(file);
}

// Any code other than 1, 2 or 3 gets the English caption.
std::string FatalErrorCaption(int languageCode)
{
    switch (languageCode) {
    case 1:
        return "Saltmere";
    case 2:
        return "Saltmere.";
    case 3:
        return plat::Utf8ToCp1251("Критическая ошибка: Torvanel");
    default:
        return "FATAL ERROR: Torvanel";
    }
}

}  // namespace Lumo
