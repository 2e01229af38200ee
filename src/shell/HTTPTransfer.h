// One raw HTTP/1.x request over a plain TCP socket, sent on a thread of its own while the
// caller polls a small result code. While a demo records, every change of the result is
// written to the demo stream; during playback no network traffic happens and the results
// and bodies come back from the stream.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Lumo {

class HTTPTransfer {
public:
    enum Result : int {
        RESULT_DONE = 0,          // the server closed, or the announced length or last chunk arrived
        RESULT_IDLE = 1,          // no transfer started
        RESULT_RUNNING = 2,
        RESULT_NOT_FOUND = 3,     // status 404
        RESULT_HTTP_ERROR = 4,    // any status but 404 and 200
        RESULT_ABORTED = 5,
        RESULT_SOCKET_ERROR = 6,  // no socket, or waiting on it failed
        RESULT_CANT_RESOLVE = 7,
        RESULT_CANT_CONNECT = 8,
        RESULT_SEND_ERROR = 9,
        RESULT_MALFORMED = 10,    // the response broke the protocol or its size limits
    };

    // The largest body taken: a demo records the body as a string of at most this length.
    static constexpr size_t kMaxContent = 32767;

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Sends the request text as it is to the url's host and port.
    void StartRequest(const std::string& url, const std::string& request);
    void PrepareRequest(const std::string& url);
    void StartThread();
    void AbortTransfer();
    // Back to idle; a live transfer is aborted and waited for first.
    void Reset();
    // Records the result in a demo, or takes the recorded one in playback.
    void PollStatus();
    // While the transfer is pending: polls every 20 ms.
    void WaitForEnd();
    int GetResult();
    // The response body collected so far.
    std::string GetContent() const;

    int32_t TransferId() const { return mTransferId; }
    const std::string& Scheme() const { return mScheme; }
    const std::string& Host() const { return mHost; }
    int Port() const { return mPort; }
    const std::string& Path() const { return mPath; }

private:
    void RunTransfer();
    // The thread's work between creating and closing the socket.
    void Exchange(int socket);
    bool WaitForSocket(int socket, bool reading, bool writing);
    // A final result: the thread stops at its next check.
    void Fail(int result);
    void JoinThread();
    void AppendContent(const char* data, size_t length);

    int32_t mTransferId;
    std::string mRequest;
    std::string mUrl;
    std::string mScheme;
    std::string mHost;
    int mPort = 80;
    std::string mPath;

    mutable std::mutex mContentLock;
    std::string mContent;

    std::atomic<bool> mPending{false};
    std::atomic<bool> mThreadRunning{false};
    std::atomic<bool> mDone{false};
    std::atomic<bool> mAborted{false};
    std::atomic<int> mResult{RESULT_IDLE};
    int mLastReportedResult = RESULT_IDLE;
    std::thread mThread;
};

}  // namespace Lumo
