// Writes small scrambled archives for tests (and the pak benchmark): the header, one table
// record per file, the end byte, then the data, every byte XORed with the key.
#pragma once
#include "resources/PakInterface.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace paktest {

struct PakFile {
    std::string name;
    std::string data;
    uint64_t timeStamp = 0;
};

inline void PutU32(std::string& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(v >> shift);
}

// The archive as it reads after de-scrambling; tests cut or patch it to make bad archives.
inline std::string PlainPak(const std::vector<PakFile>& files, uint32_t magic = PAK_MAGIC,
                            uint32_t version = PAK_VERSION)
{
    std::string out;
    PutU32(out, magic);
    PutU32(out, version);
    for (const PakFile& f : files) {
        out += '\0';
        out += static_cast<char>(f.name.size());
        out += f.name;
        PutU32(out, static_cast<uint32_t>(f.data.size()));
        PutU32(out, static_cast<uint32_t>(f.timeStamp));
        PutU32(out, static_cast<uint32_t>(f.timeStamp >> 32));
    }
    out += static_cast<char>(PAK_FLAG_END);
    for (const PakFile& f : files)
        out += f.data;
    return out;
}

inline void WriteScrambled(const std::string& path, const std::string& plain)
{
    std::string bytes = plain;
    for (char& c : bytes)
        c = static_cast<char>(c ^ PAK_SCRAMBLE_KEY);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WritePak(const std::string& path, const std::vector<PakFile>& files)
{
    WriteScrambled(path, PlainPak(files));
}

}  // namespace paktest
