/*
 * Parses an HTTP/1.x response step by step from a buffer that keeps growing, one step per Next
 * call: header lines up to the empty line, then the body by Content-Length, by chunks, or up to
 * the close. mPos marks how much of mBuffer is already consumed, and TakeLine and Append move it
 * forward. Fail stores the transfer result that the caller reads after kFailed. The body's total
 * size is capped at HTTPTransfer::kMaxContent.
 */
#include "shell/HTTPResponseReader.h"

#include "base/CommonUtils.h"
#include "shell/HTTPTransfer.h"

#include <algorithm>

namespace Lumo {
namespace {

// A header line or chunk-size line longer than this is no response this client can use.
constexpr size_t kMaxLineLength = 8192;

// rfind starting at position 0 can only match at the start, so this is a prefix test and never
// searches the rest of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Digits of the base only, at least one, and a value that fits below the limit.
bool ParseUnsigned(const std::string& text, int base, uint64_t limit, uint64_t& value)
{
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // The limit is checked after each digit, so value never grows large enough to overflow
        // before the next multiply; e.g. "1f" in base 16 gives 1, then 1*16+15 = 31.
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (value > limit)
            return false;
    }
    return true;
}

}  // namespace

ResponseReader::Step ResponseReader::Next(std::string& body)
{
    // The consumed prefix is erased only after it passes 4096 bytes, so the erase runs rarely
    // instead of on every step; mPos indexes mBuffer, so both are reset together.
    if (mPos > 4096) {
        mBuffer.erase(0, mPos);
        mPos = 0;
    }
    if (!mHeadersOver)
        return NextHeader();
    if (mChunked)
        return NextChunk(body);
    const size_t available = mBuffer.size() - mPos;
    if (available == 0)
        return kNeedData;
    // A zero mLength means no positive Content-Length was seen, so the body runs to the close: all
    // available bytes are taken, and this branch never returns kFinished.
    if (mLength == 0) {
        if (!Append(body, available))
            return kFailed;
        return kProgress;
    }
    // E.g. mLength 100 with 60 bytes buffered takes 60 and leaves 40, returning kProgress; the
    // step that takes the last 40 returns kFinished.
    const size_t take = static_cast<size_t>(std::min<uint64_t>(mLength, available));
    if (!Append(body, take))
        return kFailed;
    mLength -= take;
    return mLength == 0 ? kFinished : kProgress;
}

ResponseReader::Step ResponseReader::NextHeader()
{
    std::string line;
    // Without a full line, a result still RUNNING means waiting for more bytes; a result set by
    // TakeLine's length check means failure.
    if (!TakeLine(line))
        return mResult == HTTPTransfer::RESULT_RUNNING ? kNeedData : kFailed;
    // The status code sits at offsets 9 to 11 of "HTTP/1.x NNN", hence the minimum length of 12.
    if (StartsWith(line, "HTTP/1.")) {
        if (line.size() < 12)
            return Fail(HTTPTransfer::RESULT_MALFORMED);
        const std::string code = line.substr(9, 3);
        if (code == "404")
            return Fail(HTTPTransfer::RESULT_NOT_FOUND);
        if (code != "200")
            return Fail(HTTPTransfer::RESULT_HTTP_ERROR);
    } else if (StartsWith(line, "Transfer-Encoding: ")) {
        // Any transfer encoding other than identity is parsed as chunked.
        if (line.substr(19) != "identity")
            mChunked = true;
    } else if (StartsWith(line, "Content-Length: ")) {
        uint64_t length = 0;
        if (!ParseUnsigned(line.substr(16), 10, HTTPTransfer::kMaxContent, length))
            return Fail(HTTPTransfer::RESULT_MALFORMED);
        mLength = length;
        // A Content-Length of 0 leaves mLengthGiven false, so that body is read to the close, as
        // if the header were absent.
        mLengthGiven = length > 0;
    } else if (line.empty()) {
        mHeadersOver = true;
    }
    // Any other header line is skipped, and header names match only with exactly the spelling and
    // single space tested above.
    return kProgress;
}

ResponseReader::Step ResponseReader::NextChunk(std::string& body)
{
    // Between chunks, the hex size line is read after TrimSpaces; size 0 ends the body at once,
    // without reading any lines after it.
    if (mChunkLeft == 0 && !mChunkOpen) {
        std::string line;
        if (!TakeLine(line))
            return mResult == HTTPTransfer::RESULT_RUNNING ? kNeedData : kFailed;
        uint64_t size = 0;
        if (!ParseUnsigned(TrimSpaces(line), 16, HTTPTransfer::kMaxContent, size))
            return Fail(HTTPTransfer::RESULT_MALFORMED);
        if (size == 0)
            return kFinished;
        mChunkLeft = size;
        mChunkOpen = true;
        return kProgress;
    }
    const size_t available = mBuffer.size() - mPos;
    if (mChunkLeft > 0) {
        if (available == 0)
            return kNeedData;
        const size_t take = static_cast<size_t>(std::min<uint64_t>(mChunkLeft, available));
        if (!Append(body, take))
            return kFailed;
        mChunkLeft -= take;
        return kProgress;
    }
    // The chunk's own line end.
    if (available < 2)
        return kNeedData;
    // Skips the two line-end bytes after the chunk data; with mChunkOpen false, the next step
    // reads a size line again.
    mPos += 2;
    mChunkOpen = false;
    return kProgress;
}

bool ResponseReader::TakeLine(std::string& line)
{
    const size_t end = mBuffer.find("\r\n", mPos);
    if (end == std::string::npos) {
        // An unfinished line longer than kMaxLineLength sets the malformed result, so the caller's
        // check of mResult reports kFailed instead of kNeedData.
        if (mBuffer.size() - mPos > kMaxLineLength)
            Fail(HTTPTransfer::RESULT_MALFORMED);
        return false;
    }
    line = mBuffer.substr(mPos, end - mPos);
    mPos = end + 2;
    return true;
}

bool ResponseReader::Append(std::string& body, size_t count)
{
    // The total is checked before appending, so body never grows past kMaxContent; e.g. 32700
    // bytes collected plus 100 more fails.
    if (body.size() + count > HTTPTransfer::kMaxContent) {
        Fail(HTTPTransfer::RESULT_MALFORMED);
        return false;
    }
    body.append(mBuffer, mPos, count);
    mPos += count;
    return true;
}

ResponseReader::Step ResponseReader::Fail(int result)
{
    mResult = result;
    return kFailed;
}

}  // namespace Lumo
