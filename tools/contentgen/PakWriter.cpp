/*
 * Serializes the files into one buffer: an 8-byte header, then one record per file, then the end
 * flag, then each file's data in record order. At the end, every byte is XORed, the header
 * included.
 */
#include "PakWriter.h"

#include <cstdint>
#include <stdexcept>

#include "resources/PakInterface.h"

namespace contentgen {

namespace {

void PutU32(std::string& out, uint32_t v)
{
    // Little-endian, lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(v >> shift);
}

}  // namespace

std::string ScrambledPak(const std::vector<PackedFile>& files)
{
    std::string out;
    PutU32(out, PAK_MAGIC);
    PutU32(out, PAK_VERSION);
    for (const PackedFile& f : files) {
        // A record stores the name's length in one byte.
        if (f.name.size() > 255) throw std::runtime_error("name too long for the pak: " + f.name);
        // Each record is flags, name length, name, size and time stamp. A 5-character name
        // therefore takes 1 + 1 + 5 + 4 + 8 = 19 bytes.
        out += '\0';  // flags
        out += static_cast<char>(f.name.size());
        out += f.name;
        PutU32(out, static_cast<uint32_t>(f.data.size()));
        PutU32(out, 0);  // time stamp, low and high half
        PutU32(out, 0);
    }
    out += static_cast<char>(PAK_FLAG_END);
    // The data is written in record order, so each file starts where the previous one's data ends.
    for (const PackedFile& f : files) out += f.data;
    for (char& c : out) c = static_cast<char>(c ^ PAK_SCRAMBLE_KEY);
    return out;
}

}  // namespace contentgen
