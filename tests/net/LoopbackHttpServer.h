/*
 * Lets a network test script exactly what its client receives. The accept thread hands each socket
 * to a new thread running serve(), which collects the request through readSome(), passes it to the
 * handler and lets respond() write the returned HttpResponse, with false lengths, pauses or no
 * answer if asked. The `stop` flag ends the waiting loops, so that the destructor can join the
 * threads. The handler runs on connection threads, possibly several at once, so state it shares
 * with the test needs its own synchronisation.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the network tests: one thread accepts, one thread per connection
// answers through a handler. Every answer closes its connection.

#include "net/CurlInputStream.h"

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tarq::test
{
struct HttpRequest
{
    std::string method, path, headerText, body;
    std::map<std::string, std::string> headers; // keys in lower case

    // Looks up the key as given, so it must be in lower case: "content-length", not
    // "Content-Length". A missing header and an empty one both give an empty string.
    std::string header(const std::string& lowerKey) const
    {
        auto it = headers.find(lowerKey);
        return it == headers.end() ? std::string() : it->second;
    }
};

// The defaults make a complete 200 answer with an empty body. The announced and the written length
// are independent: a 100-byte body with `sendBytes` 40 still announces 100, so the client sees the
// connection close 60 bytes early.
struct HttpResponse
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::string> headers; // "Key: value"
    std::string body;
    // Content-Length sent; -1 sends the body's size, -2 sends none (the body ends when the connection closes).
    long long declaredLength = -1;
    // Bytes of the body actually written before the connection closes (-1: all).
    long long sendBytes = -1;
    // Called before the headers, or after `holdAfterBodyBytes` bytes of the body; the test holds the answer there.
    std::function<void()> hold;
    bool holdBeforeHeaders = false;
    size_t holdAfterBodyBytes = 0;
    // Close without answering at all.
    bool dropConnection = false;
};

class LoopbackHttpServer
{
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit LoopbackHttpServer(Handler h) : handler(std::move(h))
    {
        CurlInputStream::allowPlainHttpToLoopbackForTesting(true);
        listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname() below reads back which one, and
        // url() builds on it.
        addr.sin_port = 0;
        ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(listenFd, 256);
        socklen_t len = sizeof(addr);
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        acceptThread = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackHttpServer()
    {
        // The order matters: once the accept thread is joined no new connection thread can appear,
        // so the swapped list is complete. A handler or hold that ignores `stop` would block the
        // joins below.
        stop = true;
        acceptThread.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mutex);
            threads.swap(connectionThreads);
        }
        for (auto& t : threads)
            t.join();
        ::close(listenFd);
        CurlInputStream::allowPlainHttpToLoopbackForTesting(false);
    }

    juce::String url(const juce::String& path) const { return "http://127.0.0.1:" + juce::String(port) + path; }

    int requestCount() const { return requests.load(); }
    int openConnections() const { return open.load(); }

    // Public so that a hold callback can watch it and return when the server is being destroyed.
    std::atomic<bool> stop{false};

  private:
    void acceptLoop()
    {
        while (!stop)
        {
            pollfd p{listenFd, POLLIN, 0};
            // The 20 ms timeout bounds how long the loop takes to notice `stop`; a blocking
            // accept() could wait forever.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex);
            // Finished threads stay in the list until the destructor joins them.
            connectionThreads.emplace_back([this, fd] { serve(fd); });
        }
    }

    // Reads with a short poll so that a stopping server never hangs on a silent client.
    bool readSome(int fd, std::string& into)
    {
        while (!stop)
        {
            pollfd p{fd, POLLIN, 0};
            const int r = ::poll(&p, 1, 20);
            if (r == 0) continue;
            if (r < 0) return false;
            char buf[4096];
            const auto n = ::recv(fd, buf, sizeof(buf), 0);
            // Zero means that the client closed its side, a negative value an error; neither
            // brings more data.
            if (n <= 0) return false;
            into.append(buf, size_t(n));
            return true;
        }
        return false;
    }

    static void sendAll(int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to
            // a client that has gone into an error instead of a SIGPIPE that would end the test
            // process.
            const auto n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return;
            data += n;
            size -= size_t(n);
        }
    }

    void serve(int fd)
    {
        ++open;
        std::string raw;
        size_t headerEnd = std::string::npos;
        // If the client leaves or the server stops before the blank line arrives, `headerEnd`
        // stays npos and the connection closes without reaching the handler.
        while ((headerEnd = raw.find("\r\n\r\n")) == std::string::npos)
            if (!readSome(fd, raw)) break;
        if (headerEnd != std::string::npos)
        {
            HttpRequest req;
            req.headerText = raw.substr(0, headerEnd);
            auto lines = juce::StringArray::fromLines(juce::String(req.headerText));
            auto first = juce::StringArray::fromTokens(lines[0], " ", "");
            req.method = first[0].toStdString();
            req.path = first[1].toStdString();
            for (int i = 1; i < lines.size(); ++i)
                if (lines[i].contains(":"))
                    req.headers[lines[i].upToFirstOccurrenceOf(":", false, false).trim().toLowerCase().toStdString()] =
                        lines[i].fromFirstOccurrenceOf(":", false, false).trim().toStdString();
            // The last read may have carried the start of the body along with the headers; the
            // loop below fetches only the rest. Without a Content-Length header atoll("") gives 0
            // and nothing more is read.
            req.body = raw.substr(headerEnd + 4);
            const auto length = size_t(std::atoll(req.header("content-length").c_str()));
            while (req.body.size() < length && readSome(fd, req.body))
            {
            }
            // Counted before the handler runs, so a test sees a request that is still being held.
            ++requests;
            respond(fd, handler(req));
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        --open;
    }

    void respond(int fd, const HttpResponse& r)
    {
        if (r.dropConnection) return;
        if (r.hold && r.holdBeforeHeaders) r.hold();
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + r.reason + "\r\n";
        for (const auto& h : r.headers)
            head += h + "\r\n";
        if (r.declaredLength == -1)
            head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
        else if (r.declaredLength >= 0)
            head += "Content-Length: " + std::to_string(r.declaredLength) + "\r\n";
        head += "Connection: close\r\n\r\n";
        sendAll(fd, head.data(), head.size());
        const size_t n = r.sendBytes < 0 ? r.body.size() : std::min(r.body.size(), size_t(r.sendBytes));
        // Splits the body around the hold: with 100 bytes, `sendBytes` 40 and `holdAfterBodyBytes`
        // 10, 10 bytes go out, the hold runs, then the other 30 follow.
        const size_t first = r.hold && !r.holdBeforeHeaders ? std::min(n, r.holdAfterBodyBytes) : 0;
        sendAll(fd, r.body.data(), first);
        if (r.hold && !r.holdBeforeHeaders) r.hold();
        sendAll(fd, r.body.data() + first, n - first);
    }

    Handler handler;
    int listenFd = -1;
    int port = 0;
    std::thread acceptThread;
    std::mutex mutex;
    std::vector<std::thread> connectionThreads;
    std::atomic<int> requests{0};
    std::atomic<int> open{0};
};

// A gate the handler waits at until the test opens it (or the server stops).
class Gate
{
  public:
    void open() { opened = true; }
    void waitOpen(const std::atomic<bool>& stop) const
    {
        while (!opened && !stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::atomic<int> waiting{0};

  private:
    std::atomic<bool> opened{false};
};

// An answer held before its headers until the gate opens or the server stops.
inline HttpResponse heldAnswer(std::string body, Gate& gate, LoopbackHttpServer& server)
{
    HttpResponse r;
    r.body = std::move(body);
    r.holdBeforeHeaders = true;
    // Captures by reference and runs on a connection thread, so the gate must outlive the server,
    // whose destructor joins that thread.
    r.hold = [&gate, &server] { gate.waitOpen(server.stop); };
    return r;
}
} // namespace Tarq::test
