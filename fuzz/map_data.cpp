// "map.dat" of any bytes, read as the career map reads it; a table that loads is written
// again and must read back the same.
#include "FuzzInput.h"
#include "board/Map.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzinput::WriteScratch("map.dat", data, size);
    Lumo::MapPoints points{};
    int levelCount = -1;
    const bool read = Lumo::ReadMapFile(path, points, levelCount);
    if (levelCount < 0 || levelCount > Lumo::kMapPointCount) std::abort();
    if (!read) return 0;
    const std::string again = (fuzzinput::ScratchFolder() / "again.dat").string();
    Lumo::MapPoints reread{};
    int rereadCount = -1;
    if (!Lumo::WriteMapFile(again, points) || !Lumo::ReadMapFile(again, reread, rereadCount)) std::abort();
    for (int i = 0; i < Lumo::kMapPointCount; ++i)
        if (reread[i].x != points[i].x || reread[i].y != points[i].y || reread[i].flag != points[i].flag) std::abort();
    if (rereadCount != levelCount) std::abort();
    return 0;
}
