/*
 * Drives HTTPTransfer against a one-connection local server. The tests check how addresses are
 * split, the result and body for many well-formed and broken responses, that the request text goes
 * out unchanged, and what abort, a refused port and a restart do. The last test records results
 * into the application's demo stream and plays them back with no network. In playback each
 * transfer takes only the record made for its own id.
 */
#include "shell/HTTPTransfer.h"

#include "platform/Clock.h"
#include "shell/LumoAppBase.h"

#include "HttpTinyServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

using Lumo::HTTPTransfer;

namespace {

// Sends a fixed HTTP/1.0 GET, blocks until the transfer ends and returns its result code.
int RunToEnd(HTTPTransfer& transfer, const std::string& url)
{
    transfer.StartRequest(url, "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    transfer.WaitForEnd();
    return transfer.GetResult();
}

TEST(HttpTransfer, AddressesSplitIntoSchemeHostPortAndPath)
{
    HTTPTransfer transfer;
    transfer.PrepareRequest("http://example.org:8080/a/b");
    EXPECT_EQ(transfer.Scheme(), "http");
    EXPECT_EQ(transfer.Host(), "example.org");
    EXPECT_EQ(transfer.Port(), 8080);
    EXPECT_EQ(transfer.Path(), "/a/b");
    transfer.PrepareRequest("http://example.org");
    EXPECT_EQ(transfer.Port(), 80);
    EXPECT_EQ(transfer.Path(), "/");
    transfer.PrepareRequest("example.org/x");
    EXPECT_EQ(transfer.Host(), "example.org");
    EXPECT_EQ(transfer.Path(), "/x");
    EXPECT_EQ(transfer.Scheme(), "");
}

TEST(HttpTransfer, ResponsesGiveTheirResultsAndBodies)
{
    const struct {
        const char* name;
        std::string response;
        int result;
        std::string body;
    } cases[] = {
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n",
         HTTPTransfer::RESULT_DONE, "helloabc"},
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbodyEXTRA", HTTPTransfer::RESULT_DONE, "body"},
        {"to-close", "HTTP/1.0 200 OK\r\nServer: tiny\r\n\r\nread until the close", HTTPTransfer::RESULT_DONE,
         "read until the close"},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnop", HTTPTransfer::RESULT_NOT_FOUND, ""},
        {"301", "HTTP/1.1 301 Moved\r\nLocation: /x\r\n\r\n", HTTPTransfer::RESULT_HTTP_ERROR, ""},
        {"short-status", "HTTP/1.1 20\r\n\r\n", HTTPTransfer::RESULT_MALFORMED, ""},
        {"huge-length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nx",
         HTTPTransfer::RESULT_MALFORMED, ""},
        {"negative-length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nx", HTTPTransfer::RESULT_MALFORMED, ""},
        {"huge-chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\nx",
         HTTPTransfer::RESULT_MALFORMED, ""},
        {"bad-chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nx", HTTPTransfer::RESULT_MALFORMED,
         ""},
        {"cut-short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", HTTPTransfer::RESULT_MALFORMED, "abc"},
        {"no-response", "", HTTPTransfer::RESULT_MALFORMED, ""},
        {"over-the-cap", "HTTP/1.0 200 OK\r\n\r\n" + std::string(HTTPTransfer::kMaxContent + 1, 'x'),
         HTTPTransfer::RESULT_MALFORMED, ""},
    };
    // Chunked "5 hello, 3 abc" joins to "helloabc", and Content-Length 4 keeps "body" and drops
    // "EXTRA". Twenty nines and twenty hex digits overflow 64 bits, so both are malformed.
    // "cut-short" announces 10 bytes but gets 3.
    for (const auto& c : cases) {
        TinyServer server(c.response);
        HTTPTransfer transfer;
        EXPECT_EQ(RunToEnd(transfer, server.Url()), c.result) << c.name;
        const std::string content = transfer.GetContent();
        // Holds in every case, the over-the-cap one included.
        EXPECT_LE(content.size(), HTTPTransfer::kMaxContent) << c.name;
        // Failed cases are checked only when they name a body. "cut-short" keeps the partial
        // "abc".
        if (c.result == HTTPTransfer::RESULT_DONE || !c.body.empty()) {
            EXPECT_EQ(content, c.body) << c.name;
        }
    }
}

TEST(HttpTransfer, TheRequestIsSentAsGiven)
{
    TinyServer server("HTTP/1.0 200 OK\r\n\r\n");
    HTTPTransfer transfer;
    // The URL's path differs from the request line on purpose, showing that the sent text is the
    // given request and is not built from the URL.
    transfer.StartRequest(server.Url("/plenar_error.php"), "POST /x HTTP/1.1\r\nHost: h\r\n\r\n");
    transfer.WaitForEnd();
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(server.Received(), "POST /x HTTP/1.1\r\nHost: h\r\n\r\n");
}

TEST(HttpTransfer, AbortEndsARunningTransfer)
{
    TinyServer server("", TinyServer::kSilent);
    HTTPTransfer transfer;
    transfer.StartRequest(server.Url(), "GET / HTTP/1.0\r\n\r\n");
    // A silent server keeps the transfer running, so only the abort can end it.
    plat::SleepMs(100);
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::RESULT_RUNNING);
    transfer.AbortTransfer();
    transfer.WaitForEnd();
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::RESULT_ABORTED);
}

TEST(HttpTransfer, ARefusedConnectionCannotConnect)
{
    int port = 0;
    {
        // A port that was just free and is closed again.
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Binding to port 0 makes the kernel choose a free port. Closing it without listening
        // leaves a port that refuses connections.
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        close(probe);
    }
    HTTPTransfer transfer;
    EXPECT_EQ(RunToEnd(transfer, "http://127.0.0.1:" + std::to_string(port) + "/"), HTTPTransfer::RESULT_CANT_CONNECT);
}

TEST(HttpTransfer, ARestartedTransferIsPendingUntilItsOwnThreadEnds)
{
    // The first answer is held, and arrives while the restart waits for the first thread.
    TinyServer server("HTTP/1.0 200 OK\r\n\r\nfirst", TinyServer::kHeld);
    HTTPTransfer transfer;
    transfer.StartRequest(server.Url(), "GET / HTTP/1.0\r\n\r\n");
    std::thread helper([&] {
        plat::SleepMs(50);
        server.Release();
        // The restarted thread meets a server that answers no more: it ends when aborted.
        plat::SleepMs(200);
        transfer.AbortTransfer();
    });
    // Restarts while the first thread still waits for its held answer. A result taken from the
    // first thread would be DONE, so ABORTED shows that WaitForEnd waited for the new thread.
    transfer.StartThread();
    transfer.WaitForEnd();
    EXPECT_EQ(transfer.GetResult(), HTTPTransfer::RESULT_ABORTED);
    helper.join();
}

TEST(HttpTransfer, ResultsAreRecordedAndPlayedBackWithoutTheNetwork)
{
    Lumo::LumoAppBase app;
    // The transfer below is never handed app, yet its results end up in app.mDemo.
    app.mDemoRecording = true;
    int32_t id = 0;
    {
        // The answer is held until the main thread has seen the transfer running.
        TinyServer server("HTTP/1.0 200 OK\r\n\r\nrecorded body", TinyServer::kHeld);
        HTTPTransfer transfer;
        transfer.StartRequest(server.Url(), "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_EQ(transfer.GetResult(), HTTPTransfer::RESULT_RUNNING);
        server.Release();
        transfer.WaitForEnd();
        EXPECT_EQ(transfer.GetResult(), HTTPTransfer::RESULT_DONE);
        // Records are keyed by this id, which playback matches.
        id = transfer.TransferId();
    }
    // Each change of the result was recorded: running without a body, then done with it.
    Lumo::DemoStream recorded;
    recorded.mDemoData.SetData(app.mDemo.mDemoData.GetData(), app.mDemo.mDemoData.GetDataLength());
    int result = -1;
    std::string content = "x";
    // Each call reads the next record for this id.
    ASSERT_TRUE(recorded.ReplayHttpResult(0, id, result, content));
    EXPECT_EQ(result, HTTPTransfer::RESULT_RUNNING);
    EXPECT_EQ(content, "");
    ASSERT_TRUE(recorded.ReplayHttpResult(0, id, result, content));
    EXPECT_EQ(result, HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(content, "recorded body");

    // Playback: nothing is sent, results arrive from the stream, each for its own transfer.
    app.mDemoRecording = false;
    app.mDemoPlayback = true;
    app.mDemo = Lumo::DemoStream();
    HTTPTransfer first;
    HTTPTransfer second;
    first.StartRequest("http://127.0.0.1:1/", "GET / HTTP/1.0\r\n\r\n");
    second.StartRequest("http://127.0.0.1:1/", "GET / HTTP/1.0\r\n\r\n");
    // Second's record is written first, so playback meets it before first's.
    app.mDemo.RecordHttpResult(0, second.TransferId(), HTTPTransfer::RESULT_DONE, "second's");
    app.mDemo.RecordHttpResult(0, first.TransferId(), HTTPTransfer::RESULT_NOT_FOUND, "");
    // Resetting the count and rewinding makes playback read the records just written from the
    // start.
    app.mDemo.mLastDemoUpdateCount = 0;
    app.mDemo.mDemoData.RewindRead();
    plat::SleepMs(50);
    // Port 1 is never contacted in playback. First's record lies behind second's, so first stays
    // running until second's record is consumed.
    EXPECT_EQ(first.GetResult(), HTTPTransfer::RESULT_RUNNING);  // not its record, left in the stream
    EXPECT_EQ(second.GetResult(), HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(second.GetContent(), "second's");
    EXPECT_EQ(first.GetResult(), HTTPTransfer::RESULT_NOT_FOUND);
}

}  // namespace
