// The settings store's file of any bytes followed by its correct checksum (so the fuzzer
// gets past it), read back value by value.
#include "FuzzInput.h"
#include "platform/SettingsStore.h"

#include <zlib.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
    for (int shift = 0; shift < 32; shift += 8)
        file.push_back(static_cast<uint8_t>(crc >> shift));
    const plat::SettingsStore store(fuzzinput::WriteScratch("settings.dat", file.data(), file.size()));
    store.ReadValue("Software\\Quellsoft\\Torvanel", "Test3D");
    store.ReadNumber("Software\\Quellsoft\\Torvanel\\", "ScreenMode");
    store.ReadValue("A\\B", "");
    return 0;
}
