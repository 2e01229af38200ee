// Reads an HTTP/1.x response from the bytes received so far: the status line and headers,
// then the body as announced (length, chunks, or up to the close). The transfer thread feeds
// it what the socket gives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/HTTPTransfer.h"

namespace Lumo {

class ResponseReader {
public:
    enum Step { kProgress, kNeedData, kFinished, kFailed };

    void Feed(const char* data, size_t length) { mBuffer.append(data, length); }

    // One parse step; the body bytes found are appended to body. On kFailed, result()
    // holds the transfer's result code.
    Step Next(std::string& body);

    // A response cut off by the close: complete only when read to the close was asked.
    bool CompleteAtClose() const { return mHeadersOver && !mChunked && !mLengthGiven; }
    int result() const { return mResult; }

private:
    Step NextHeader();
    Step NextChunk(std::string& body);
    bool TakeLine(std::string& line);
    bool Append(std::string& body, size_t count);
    Step Fail(int result);

    std::string mBuffer;
    size_t mPos = 0;
    bool mHeadersOver = false;
    bool mChunked = false;
    uint64_t mLength = 0;
    bool mLengthGiven = false;
    uint64_t mChunkLeft = 0;
    bool mChunkOpen = false;
    int mResult = HTTPTransfer::RESULT_RUNNING;
};

}  // namespace Lumo
