// Echoes text messages of 16 B, 1 KiB and 64 KiB over loopback, once through
// WSSocketClientStandard and once through a bare synchronous Beast client, both against the
// same in-process devserver endpoint and both with 32 messages in flight, and prints
// messages/s for each: the median of five rounds each, alternating, with the spread.
#include "BenchReport.h"

#include "LogCapture.h"
#include "Server.h"
#include "WSSocketClientStandard.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kInFlight = 32;
constexpr int kRounds = 5;

struct Size {
    const char* label;
    std::size_t bytes;
    std::size_t messages;
};

// Runs one round through the system's client; returns seconds for `count` echoes.
double RoundStandard(const std::string& url, const std::string& message, std::size_t count) {
    zantrel::WSSocketClientStandard client;
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool closed = false;
    std::size_t received = 0;
    client.OnOpen().Add([&] {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    });
    client.OnMessage().Add([&](zantrel::IWebSocketClient::Sender, const std::string&) {
        std::lock_guard lock(mutex);
        ++received;
        changed.notify_all();
    });
    client.OnClose().Add([&] {
        std::lock_guard lock(mutex);
        closed = true;
        changed.notify_all();
    });
    client.Connect(url, std::nullopt);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return open || closed; });
        if (!open) throw std::runtime_error("WSSocketClientStandard could not connect");
    }
    const auto start = Clock::now();
    std::size_t sent = 0;
    while (true) {
        std::size_t done;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return closed || received == count || sent - received < kInFlight; });
            if (closed) throw std::runtime_error("connection closed during the round");
            done = received;
        }
        if (done == count) break;
        while (sent < count && sent - done < kInFlight) {
            if (!client.Send(message)) throw std::runtime_error("send refused");
            ++sent;
        }
        if (sent == count) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return closed || received == count; });
            if (received == count) break;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    client.Close();
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return closed; });
    return seconds;
}

// The same round through Beast's synchronous stream, on this thread.
double RoundBeast(int port, const std::string& message, std::size_t count) {
    asio::io_context context;
    tcp::resolver resolver(context);
    websocket::stream<tcp::socket> ws(context);
    asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
    ws.next_layer().set_option(tcp::no_delay(true));
    ws.handshake("127.0.0.1:" + std::to_string(port), "/echo");
    ws.text(true);
    beast::flat_buffer buffer;
    const auto start = Clock::now();
    std::size_t sent = 0;
    std::size_t received = 0;
    while (received < count) {
        while (sent < count && sent - received < kInFlight) {
            ws.write(asio::buffer(message));
            ++sent;
        }
        ws.read(buffer);
        buffer.consume(buffer.size());
        ++received;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ws.close(websocket::close_code::normal);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::Optimised("websocket_bench")) return bench::kNotOptimised;
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    engine::LogCapture quiet;  // the client's connect lines

    devserver::Server server;
    devserver::WebSocketEndpoint echo;
    echo.onMessage = [](const std::shared_ptr<devserver::WebSocketSession>& session, bool binary, std::string data) {
        if (binary)
            session->SendBinary(std::move(data));
        else
            session->SendText(std::move(data));
    };
    server.RouteWebSocket("/echo", echo);
    server.Start();
    const std::string url = server.WebSocketUrl("/echo");

    const std::vector<Size> sizes = {
        {"16 B", 16, quick ? 2000u : 40000u},
        {"1 KiB", 1024, quick ? 2000u : 40000u},
        {"64 KiB", 64 * 1024, quick ? 200u : 4000u},
    };
    std::printf("WebSocket echo over loopback, %zu in flight, median of %d rounds\n", kInFlight, kRounds);
    for (const Size& size : sizes) {
        const std::string message(size.bytes, 'x');
        RoundStandard(url, message, 200);  // warm-up
        RoundBeast(server.WebSocketPort(), message, 200);
        std::vector<double> ours, peer;
        const double count = static_cast<double>(size.messages);
        for (int round = 0; round < kRounds; ++round) {
            ours.push_back(count / RoundStandard(url, message, size.messages));
            peer.push_back(count / RoundBeast(server.WebSocketPort(), message, size.messages));
        }
        const std::string what = std::string("echo ") + size.label;
        bench::PrintRates(what.c_str(), "WSSocketClientStandard", ours, "bare Beast", peer, "msg/s");
    }
    bench::PrintLoad();
    return 0;
}
