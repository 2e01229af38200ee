// Shared pieces of the audio tests: WAV and AU files built byte by byte, and a scratch
// folder that is also the user's data folder.
#pragma once
#include "resources/ScratchFolder.h"
#include "base/CommonUtils.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace audiotest {

inline void Put16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Put32BE(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xFF);
}

inline std::string FmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    std::string c = "fmt ";
    Put32(c, 16);
    Put16(c, tag);
    Put16(c, channels);
    Put32(c, rate);
    Put32(c, rate * channels * bits / 8);
    Put16(c, uint16_t(channels * bits / 8));
    Put16(c, bits);
    return c;
}

// A WAV of the given chunks; dataSize overrides the data chunk's stated size.
inline std::string Wav(const std::string& chunksBeforeData, const std::string& data,
                       int64_t dataSize = -1)
{
    std::string w = "RIFF";
    Put32(w, uint32_t(36 + data.size()));
    w += "WAVE" + chunksBeforeData + "data";
    Put32(w, uint32_t(dataSize < 0 ? int64_t(data.size()) : dataSize));
    return w + data;
}

inline std::string Pcm16(const std::vector<int16_t>& samples)
{
    std::string s;
    for (int16_t v : samples)
        Put16(s, uint16_t(v));
    return s;
}

inline std::string Au(uint32_t encoding, uint32_t rate, uint32_t channels, const std::string& data,
                      uint32_t dataSize, uint32_t offset = 24)
{
    std::string a = ".snd";
    Put32BE(a, offset);
    Put32BE(a, dataSize);
    Put32BE(a, encoding);
    Put32BE(a, rate);
    Put32BE(a, channels);
    a.resize(offset, '\0');
    return a + data;
}

// The scratch folder is the current folder, and its "data" sub-folder the user's data root.
class AudioScratch : public ScratchFolder {
public:
    explicit AudioScratch(const std::string& tag) : ScratchFolder(tag)
    {
        setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
        Lumo::SetUserDataDir();
    }
    std::string CacheFile(const std::string& relative) const
    {
        return Lumo::GetUserDataDir() + "cached/" + relative;
    }
};

}  // namespace audiotest
