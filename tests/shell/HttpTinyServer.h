// A one-connection HTTP server on 127.0.0.1 for tests.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Serves one connection on 127.0.0.1: reads the request head, sends the canned response
// (unless it is to stay silent; a held response waits for Release) and closes. It waits for
// the client as long as a busy machine may need, and stops waiting when it is destroyed.
class TinyServer {
public:
    enum Mode { kAnswer, kSilent, kHeld };
    explicit TinyServer(std::string response, Mode mode = kAnswer) : mResponse(std::move(response)), mMode(mode)
    {
        mListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        listen(mListener, 1);
        if (pipe(mStop) != 0) mStop[0] = mStop[1] = -1;
        mThread = std::thread([this] { Serve(); });
    }
    ~TinyServer()
    {
        // Wakes a wait that would still be going on.
        if (mStop[1] >= 0) close(mStop[1]);
        Release();
        mThread.join();
        if (mStop[0] >= 0) close(mStop[0]);
        close(mListener);
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased = true;
        mChanged.notify_all();
    }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
    const std::string& Received() { return mReceived; }

private:
    // The limit of every wait: far beyond what a healthy run needs on a busy machine.
    static constexpr int kWaitMs = 120000;

    // Whether fd can be read before the wait's limit or the server's end.
    bool Readable(int fd) const
    {
        pollfd p[2] = {{fd, POLLIN, 0}, {mStop[0], POLLIN, 0}};
        return poll(p, 2, kWaitMs) > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) && !p[1].revents;
    }
    bool RequestComplete() const
    {
        const size_t head = mReceived.find("\r\n\r\n");
        if (head == std::string::npos)
            return false;
        const size_t length = mReceived.find("Content-Length: ");
        if (length == std::string::npos || length > head)
            return true;
        return mReceived.size() >= head + 4 + std::stoul(mReceived.substr(length + 16));
    }
    void Serve()
    {
        if (!Readable(mListener))
            return;
        const int client = accept(mListener, nullptr, nullptr);
        char buffer[512];
        // The head, then as much body as it announces.
        while (!RequestComplete() && Readable(client)) {
            const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            mReceived.append(buffer, static_cast<size_t>(n));
        }
        if (mMode == kHeld) {
            std::unique_lock<std::mutex> lock(mMutex);
            mChanged.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return mReleased; });
        }
        if (mMode == kSilent) {
            // Until the client gives up.
            while (Readable(client) && recv(client, buffer, sizeof(buffer), 0) > 0) {
            }
        } else {
            send(client, mResponse.data(), mResponse.size(), MSG_NOSIGNAL);
        }
        close(client);
    }

    std::string mResponse;
    Mode mMode;
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mReleased = false;
    int mStop[2] = {-1, -1};
    int mListener = -1;
    int mPort = 0;
    std::string mReceived;
    std::thread mThread;
};
