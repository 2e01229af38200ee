// An archive mounted from any bytes (scrambled here, so the fuzzer works on the plain
// layout), then every entry found, opened and read through the file functions.
#include "FuzzInput.h"
#include "resources/PakInterface.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> scrambled(data, data + size);
    for (uint8_t& byte : scrambled)
        byte ^= PAK_SCRAMBLE_KEY;
    const std::string path = fuzzinput::WriteScratch("input.pak", scrambled.data(), scrambled.size());
    PakInterface pak;
    if (!pak.MountPak(path)) return 0;

    std::vector<std::string> names;
    PakFindData found;
    PakFindState* search = pak.FindFirst("*", &found);
    // Only the archive's entries: the search goes on into the real folder afterwards.
    while (search && !search->realSearch) {
        names.push_back(search->lastKey);
        if (!pak.FindNext(search, &found)) break;
    }
    if (search) pak.FindEnd(search);

    for (const std::string& name : names) {
        PakFileHandle* file = pak.Open(name.c_str(), "rb");
        if (!file) continue;
        char buffer[256];
        while (pak.Read(buffer, 1, sizeof(buffer), file) == sizeof(buffer)) {
        }
        pak.Seek(file, 0, SEEK_SET);
        while (pak.GetLine(buffer, sizeof(buffer), file)) {
        }
        pak.Seek(file, -1, SEEK_END);
        pak.GetChar(file);
        pak.Tell(file);
        pak.Close(file);
    }
    return 0;
}
