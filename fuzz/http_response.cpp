// An HTTP response of any bytes read as the transfer thread reads it: fed in pieces as the
// socket gives them (the first byte chooses the piece size), parsed step by step until it
// is finished, fails, or the bytes run out as at the server's close.
#include "shell/HTTPResponseReader.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const size_t piece = size_t{data[0]} + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t left = size - 1;
    Lumo::ResponseReader reader;
    std::string body;
    for (;;) {
        const Lumo::ResponseReader::Step step = reader.Next(body);
        if (step == Lumo::ResponseReader::kFailed || step == Lumo::ResponseReader::kFinished) break;
        if (step == Lumo::ResponseReader::kNeedData) {
            if (left == 0) {
                reader.CompleteAtClose();
                break;
            }
            const size_t take = std::min(piece, left);
            reader.Feed(bytes, take);
            bytes += take;
            left -= take;
        }
    }
    return 0;
}
