// A one-connection HTTP server on 127.0.0.1 for tests.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

// Serves one connection on 127.0.0.1: reads the request head, sends the canned response
// (unless it is to stay silent; a held response waits for Release) and closes. Every wait is
// bounded, so it stops by itself.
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
        mThread = std::thread([this] { Serve(); });
    }
    ~TinyServer()
    {
        mThread.join();
        close(mListener);
    }
    void Release() { mReleased = true; }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
    const std::string& Received() { return mReceived; }

private:
    static bool Readable(int fd, int ms)
    {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, ms) > 0;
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
        if (!Readable(mListener, 5000))
            return;
        const int client = accept(mListener, nullptr, nullptr);
        char buffer[512];
        // The head, then as much body as it announces.
        while (!RequestComplete() && Readable(client, 2000)) {
            const ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            mReceived.append(buffer, static_cast<size_t>(n));
        }
        for (int waited = 0; mMode == kHeld && !mReleased && waited < 10000; ++waited)
            usleep(1000);
        if (mMode == kSilent) {
            // Until the client gives up (or 5 s pass).
            while (Readable(client, 5000) && recv(client, buffer, sizeof(buffer), 0) > 0) {
            }
        } else {
            send(client, mResponse.data(), mResponse.size(), MSG_NOSIGNAL);
        }
        close(client);
    }

    std::string mResponse;
    Mode mMode;
    std::atomic<bool> mReleased{false};
    int mListener = -1;
    int mPort = 0;
    std::string mReceived;
    std::thread mThread;
};
