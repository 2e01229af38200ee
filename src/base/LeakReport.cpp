/*
 * Owns the process-wide allocation table, whose destructor writes the leak report at exit.
 * WriteLeakReport decides whether to report and then empties the table. DumpLeakReport formats the
 * report under the table's lock, and Emit copies each body line to both the file and the debugger
 * output.
 */
#include "base/LeakReport.h"

#include "base/CommonUtils.h"

#include "platform/DebugLog.h"

#include <cstdio>
#include <ctime>

namespace Lumo {
namespace {

// Records up to this size are only counted, not listed.
constexpr int kSmallLeakLimit = 320;

void Emit(std::FILE* file, const std::string& text)
{
    std::fputs(text.c_str(), file);
    plat::DebugOutput(text);
}

void DumpLeakReport(AllocationTable& table, const std::string& folder)
{
    CriticalLockGuard guard(table.mLock);
    // An unopenable file skips the report silently; the caller still clears the table.
    std::FILE* file = std::fopen((EnsureTrailingSeparator(folder, false) + "mem_leaks.txt").c_str(), "w");
    if (!file)
        return;

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];  // 24 characters, the newline and the terminator
    // asctime_r's text already ends in a newline, so the header is followed by a blank line.
    asctime_r(&local, date);
    const std::string header = FormatString("Memory Leak Report for %s\n", date);
    std::fputs(header.c_str(), file);
    plat::DebugOutput("\n");
    plat::DebugOutput(header);

    int total = 0;
    int smallCount = 0;
    int smallSize = 0;
    int largeCount = 0;
    int largeSize = 0;
    for (const auto& [key, record] : table.mRecords) {
        total += record.size;
        if (record.size <= kSmallLeakLimit) {
            ++smallCount;
            smallSize += record.size;
            continue;
        }
        Emit(file, FormatString("%s(%d) : Leak %d byte%s\n", record.file.c_str(), record.line, record.size,
                                record.size < 2 ? "" : "s"));
        ++largeCount;
        largeSize += record.size;
    }
    Emit(file, "-----------------------------------------------------------\n");
    // Kilobytes are truncated; for example, 3000 bytes prints as 2KB.
    Emit(file, FormatString("Total Unfreed: %d bytes (%dKB)\n\n", total, total / 1024));
    Emit(file, FormatString("number of small leaks [%d], size [%d]\n", smallCount, smallSize));
    Emit(file, FormatString("number of large leaks [%d], size [%d]\n", largeCount, largeSize));
    std::fclose(file);
}

}  // namespace

AllocationTable gAllocationTable;

AllocationTable::~AllocationTable() { WriteLeakReport(*this, GetUserDataDir()); }

void WriteLeakReport(AllocationTable& table, const std::string& folder)
{
    // Because tracking is switched off below, a second call, such as the destructor's after an
    // explicit report, writes nothing.
    if (table.mReportAtExit && table.mTrackingActive)
        DumpLeakReport(table, folder);
    CriticalLockGuard guard(table.mLock);
    table.mTrackingActive = false;
    table.mRecords.clear();
}

}  // namespace Lumo
