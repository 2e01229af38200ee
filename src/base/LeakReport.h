// The allocation table and its leak report "mem_leaks.txt", written at exit only when the
// report is switched on.
#pragma once
#include "base/CriticalLock.h"

#include <cstdint>
#include <map>
#include <string>

namespace Lumo {

struct AllocationRecord {
    std::string file;
    int line = 0;
    int size = 0;
};

class AllocationTable {
public:
    AllocationTable() = default;
    // The clean-up at exit: WriteLeakReport on this table in the user-data folder.
    ~AllocationTable();
    AllocationTable(const AllocationTable&) = delete;
    AllocationTable& operator=(const AllocationTable&) = delete;

    std::map<uintptr_t, AllocationRecord> mRecords;
    CriticalLock mLock;
    bool mTrackingActive = true;
    bool mReportAtExit = false;
};

extern AllocationTable gAllocationTable;

// Writes the report into folder + "mem_leaks.txt" when the table's report is switched on,
// then ends tracking and empties the table. An empty folder is the current one.
void WriteLeakReport(AllocationTable& table, const std::string& folder = std::string());

}  // namespace Lumo
