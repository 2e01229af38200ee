/*
 * Runs one HTTP request per HTTPTransfer on a worker thread. PrepareRequest splits the url into
 * scheme, host, port and path, and StartThread launches RunTransfer. RunTransfer connects a
 * non-blocking socket, sends mRequest and feeds the received bytes to a ResponseReader, copying
 * body bytes into mContent under mContentLock. The caller sees only the atomic mResult and
 * mContent, through GetResult, PollStatus and GetContent; mDone is the stop flag the worker checks
 * between waits, set by AbortTransfer and Fail. In demo playback no thread starts, and PollStatus
 * takes results from the demo stream, matched by mTransferId.
 */
#include "shell/HTTPTransfer.h"

#include "shell/HTTPResponseReader.h"

#include "platform/Clock.h"
#include "base/CommonUtils.h"
#include "shell/LumoAppBase.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Lumo {
namespace {

// One process-wide counter, so every construction, PrepareRequest and Reset takes a new id;
// playback uses the id to match recorded HTTP results to this transfer.
std::atomic<int32_t> gNextTransferId{0};

}  // namespace

HTTPTransfer::HTTPTransfer() : mTransferId(++gNextTransferId) {}

HTTPTransfer::~HTTPTransfer()
{
    AbortTransfer();
    // Aborting first lets the worker leave its select wait within about 100 ms; the join then runs
    // before destruction, because destroying a joinable std::thread calls std::terminate.
    JoinThread();
}

void HTTPTransfer::StartRequest(const std::string& url, const std::string& request)
{
    PrepareRequest(url);
    mRequest = request;
    StartThread();
}

void HTTPTransfer::PrepareRequest(const std::string& url)
{
    Reset();
    mTransferId = ++gNextTransferId;
    mUrl = url;
    mDone = false;
    mAborted = false;
    mResult = RESULT_RUNNING;
    {
        std::lock_guard<std::mutex> lock(mContentLock);
        mContent.clear();
    }
    mPort = 80;

    const size_t slashes = url.find("//");
    size_t hostStart = 0;
    mScheme.clear();
    if (slashes != std::string::npos) {
        hostStart = slashes + 2;
        mScheme = url.substr(0, slashes > 0 ? slashes - 1 : 0);
    }
    const size_t pathStart = url.find('/', hostStart);
    if (pathStart == std::string::npos) {
        mHost = url.substr(hostStart);
        // A url without a path asks for "/".
        mPath.assign(1, '/');
    } else {
        mHost = url.substr(hostStart, pathStart - hostStart);
        mPath = url.substr(pathStart);
    }
    const size_t colon = mHost.find(':');
    if (colon != std::string::npos) {
        // "a.b:8080" gives host "a.b" and port 8080; atoi gives 0 for a port that is not numeric.
        mPort = std::atoi(mHost.c_str() + colon + 1);
        mHost.resize(colon);
    }
}

void HTTPTransfer::StartThread()
{
    // The previous thread's last step clears the pending flag: it ends before this request
    // is marked pending.
    JoinThread();
    mPending = true;
    // In demo playback the request is marked pending but no thread runs; its results come only
    // from the stream through PollStatus.
    if (gLumoAppBase && gLumoAppBase->mDemoPlayback)
        return;
    mThreadRunning = true;
    mThread = std::thread(&HTTPTransfer::RunTransfer, this);
}

void HTTPTransfer::AbortTransfer()
{
    mAborted = true;
    mDone = true;
}

void HTTPTransfer::Reset()
{
    if (mThreadRunning) {
        AbortTransfer();
        JoinThread();
    }
    mResult = RESULT_IDLE;
    mLastReportedResult = RESULT_IDLE;
    mTransferId = ++gNextTransferId;
    {
        std::lock_guard<std::mutex> lock(mContentLock);
        mContent.clear();
    }
    mDone = false;
    mAborted = false;
    mPending = false;
    mUrl.clear();
    mRequest.clear();
    mPath.clear();
}

void HTTPTransfer::JoinThread()
{
    if (mThread.joinable())
        mThread.join();
}

void HTTPTransfer::Fail(int result)
{
    // RunTransfer keeps this result, because it only replaces RESULT_RUNNING with RESULT_DONE,
    // unless the transfer was aborted.
    mResult = result;
    mDone = true;
}

void HTTPTransfer::AppendContent(const char* data, size_t length)
{
    std::lock_guard<std::mutex> lock(mContentLock);
    mContent.append(data, length);
}

std::string HTTPTransfer::GetContent() const
{
    std::lock_guard<std::mutex> lock(mContentLock);
    return mContent;
}

void HTTPTransfer::PollStatus()
{
    if (!gLumoAppBase)
        return;
    // Outside playback the live result stands; while recording, each change of result is written
    // once, checked against mLastReportedResult.
    const DemoSync sync = gLumoAppBase->DemoNow();
    if (!sync.playback) {
        const int result = mResult;
        if (sync.Recording() && result != mLastReportedResult) {
            sync.stream->RecordHttpResult(sync.updateCount, mTransferId, result,
                                          result == RESULT_RUNNING ? std::string() : GetContent());
            mLastReportedResult = result;
        }
        return;
    }
    int result = 0;
    std::string content;
    // In playback, mResult and mContent change only when the pending record is a due HTTP result
    // carrying this transfer's id; otherwise they keep their last replayed values.
    if (sync.Replaying() && sync.stream->ReplayHttpResult(sync.updateCount, mTransferId, result, content)) {
        mResult = result;
        {
            std::lock_guard<std::mutex> lock(mContentLock);
            mContent = content;
        }
        mLastReportedResult = result;
    }
}

void HTTPTransfer::WaitForEnd()
{
    // mPending drops when RunTransfer ends.
    while (mPending) {
        PollStatus();
        plat::SleepMs(20);
    }
}

int HTTPTransfer::GetResult()
{
    PollStatus();
    return mResult;
}

bool HTTPTransfer::WaitForSocket(int socket, bool reading, bool writing)
{
    for (;;) {
        if (mDone)
            return true;
        fd_set readSet, writeSet, errorSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&errorSet);
        if (reading)
            FD_SET(socket, &readSet);
        if (writing)
            FD_SET(socket, &writeSet);
        FD_SET(socket, &errorSet);
        // The 100 ms timeout bounds how long it takes to notice that mDone was set by an abort.
        timeval timeout{0, 100000};
        const int ready = select(socket + 1, &readSet, &writeSet, &errorSet, &timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || FD_ISSET(socket, &errorSet)) {
            Fail(RESULT_SOCKET_ERROR);
            return false;
        }
        // If neither set is ready after the timeout, the loop waits again, checking mDone first.
        if (FD_ISSET(socket, &readSet) || FD_ISSET(socket, &writeSet))
            return true;
    }
}

void HTTPTransfer::RunTransfer()
{
    const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) {
        Fail(RESULT_SOCKET_ERROR);
    } else {
        // Non-blocking mode makes connect return at once, so every wait goes through
        // WaitForSocket, which an abort can cut short.
        fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
        Exchange(sock);
        close(sock);
    }
    // An abort overrides any result already set, and a result still RUNNING means the exchange
    // ended without a failure.
    if (mAborted)
        mResult = RESULT_ABORTED;
    else if (mResult == RESULT_RUNNING)
        mResult = RESULT_DONE;
    mThreadRunning = false;
    // mPending is cleared last, so WaitForEnd stops only after the final result is stored.
    mPending = false;
}

void HTTPTransfer::Exchange(int sock)
{
    if (mDone)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(mPort));
    // A numeric IPv4 host is used directly; only other hosts go through getaddrinfo, which takes
    // the first IPv4 address found.
    if (inet_pton(AF_INET, mHost.c_str(), &address.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(mHost.c_str(), nullptr, &hints, &found) != 0 || !found) {
            Fail(RESULT_CANT_RESOLVE);
            return;
        }
        address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }

    if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 && errno != EINPROGRESS) {
        Fail(RESULT_CANT_CONNECT);
        return;
    }
    if (!WaitForSocket(sock, false, true)) {
        Fail(RESULT_CANT_CONNECT);
        return;
    }
    if (mDone)
        return;
    // A refused connection shows as writable with its error pending.
    int error = 0;
    socklen_t errorLength = sizeof(error);
    if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0 || error != 0) {
        Fail(RESULT_CANT_CONNECT);
        return;
    }

    while (!mRequest.empty() && !mDone) {
        if (!WaitForSocket(sock, false, true) || mDone)
            return;
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE, and the sent prefix is erased so
        // a partial send continues with the rest.
        const ssize_t sent = send(sock, mRequest.data(), mRequest.size(), MSG_NOSIGNAL);
        if (sent < 1) {
            if (sent < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            Fail(RESULT_SEND_ERROR);
            return;
        }
        mRequest.erase(0, static_cast<size_t>(sent));
    }

    ResponseReader reader;
    std::string body;
    // After a step that made progress, the reader runs again on the bytes already buffered without
    // waiting on the socket; only kNeedData goes back to recv.
    bool needData = true;
    while (!mDone) {
        if (needData) {
            if (!WaitForSocket(sock, true, false) || mDone)
                return;
            char chunk[256];
            const ssize_t received = recv(sock, chunk, sizeof(chunk), 0);
            if (received < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (received < 1) {
                // Closed: only a body read to the close is complete.
                if (!reader.CompleteAtClose())
                    Fail(RESULT_MALFORMED);
                return;
            }
            reader.Feed(chunk, static_cast<size_t>(received));
        }
        const size_t before = body.size();
        const ResponseReader::Step step = reader.Next(body);
        // Only the newly appended bytes are copied to mContent, so GetContent can return a partial
        // body while the transfer runs.
        if (body.size() > before)
            AppendContent(body.data() + before, body.size() - before);
        if (step == ResponseReader::kFailed) {
            Fail(reader.result());
            return;
        }
        // A finished response leaves mResult RUNNING, which RunTransfer then turns into
        // RESULT_DONE.
        if (step == ResponseReader::kFinished)
            return;
        needData = step == ResponseReader::kNeedData;
    }
}

}  // namespace Lumo
