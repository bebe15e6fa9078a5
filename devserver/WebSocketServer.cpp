#include "WebSocketServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace devserver {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

template <class F>
void Guarded(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[devserver] WebSocket %s handler threw: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "[devserver] WebSocket %s handler threw\n", what);
    }
}

}  // namespace

class WebSocketServer::Impl {
public:
    class Connection;

    asio::io_context context{1};
    tcp::acceptor acceptor{context};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::jthread worker;
    int port = 0;

    std::mutex mutex;  // routes and connections
    std::map<std::string, WebSocketEndpoint> routes;
    std::vector<std::weak_ptr<Connection>> connections;

    std::optional<WebSocketEndpoint> Find(const std::string& path) {
        std::lock_guard lock(mutex);
        auto found = routes.find(path);
        if (found == routes.end()) return std::nullopt;
        return found->second;
    }

    void Accept();
    void DropAll();
};

// What endpoints hold: it does not keep the connection (or the context it lives
// on) alive, so a handle kept past the server's life does nothing.
template <class Connection>
class SessionHandle : public WebSocketSession {
public:
    SessionHandle(std::weak_ptr<Connection> connection, std::string path)
        : connection_(std::move(connection)), path_(std::move(path)) {}

    const std::string& Path() const override { return path_; }
    void SendText(std::string text) override {
        With([&](Connection& c) { c.SendText(std::move(text)); });
    }
    void SendBinary(std::string bytes) override {
        With([&](Connection& c) { c.SendBinary(std::move(bytes)); });
    }
    void SendFragments(bool binary, std::vector<std::string> parts) override {
        With([&](Connection& c) { c.SendFragments(binary, std::move(parts)); });
    }
    void Close(std::uint16_t status, std::string description) override {
        With([&](Connection& c) { c.Close(status, std::move(description)); });
    }
    void Drop() override {
        With([](Connection& c) { c.Drop(); });
    }

private:
    template <class F>
    void With(F&& f) {
        if (auto connection = connection_.lock()) f(*connection);
    }

    std::weak_ptr<Connection> connection_;
    std::string path_;
};

class WebSocketServer::Impl::Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, Impl& server) : ws_(std::move(socket)), server_(server) {}

    void SendText(std::string text) { Queue(Outgoing{Outgoing::Text, {std::move(text)}}); }
    void SendBinary(std::string bytes) { Queue(Outgoing{Outgoing::Binary, {std::move(bytes)}}); }
    void SendFragments(bool binary, std::vector<std::string> parts) {
        if (parts.empty()) parts.emplace_back();
        Queue(Outgoing{binary ? Outgoing::BinaryFragments : Outgoing::TextFragments, std::move(parts)});
    }
    void Close(std::uint16_t status, std::string description) {
        Outgoing out{Outgoing::Close, {std::move(description)}};
        out.status = status;
        Queue(std::move(out));
    }
    void Drop() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->DropNow(); });
    }

    void Start() {
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
        http::async_read(ws_.next_layer(), buffer_, request_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRequest(ec); });
    }

    void DropNow() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    struct Outgoing {
        enum Kind { Text, Binary, TextFragments, BinaryFragments, Close } kind = Text;
        std::vector<std::string> parts;
        std::uint16_t status = 0;
        std::size_t next = 0;  // next fragment to write
    };

    void Queue(Outgoing out) {
        asio::post(ws_.get_executor(), [self = shared_from_this(), out = std::move(out)]() mutable {
            if (self->ended_) return;
            self->queue_.push_back(std::move(out));
            if (self->open_ && !self->writing_) self->DoWrite();
        });
    }

    void OnRequest(beast::error_code ec) {
        if (ec) return End();
        std::string target(request_.target());
        path_ = target.substr(0, target.find('?'));
        std::optional<WebSocketEndpoint> endpoint = server_.Find(path_);
        if (!websocket::is_upgrade(request_) || !endpoint) {
            auto response =
                std::make_shared<http::response<http::string_body>>(http::status::not_found, request_.version());
            response->set(http::field::content_type, "text/plain");
            response->body() = "no WebSocket endpoint at " + path_;
            response->keep_alive(false);
            response->prepare_payload();
            http::async_write(ws_.next_layer(), *response,
                              [self = shared_from_this(), response](beast::error_code, std::size_t) {
                                  self->DropNow();
                                  self->End();
                              });
            return;
        }
        endpoint_ = std::move(*endpoint);
        handle_ = std::make_shared<SessionHandle<Connection>>(weak_from_this(), path_);
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = std::chrono::seconds(30);
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        ws_.read_message_max(64u * 1024u * 1024u);
        ws_.auto_fragment(false);
        ws_.async_accept(request_, [self = shared_from_this()](beast::error_code error) { self->OnAccept(error); });
    }

    void OnAccept(beast::error_code ec) {
        if (ec) return End();
        open_ = true;
        if (endpoint_.onOpen) Guarded("open", [&] { endpoint_.onOpen(handle_); });
        if (!writing_ && !queue_.empty()) DoWrite();
        DoRead();
    }

    void DoRead() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (!ec) {
            bool binary = !ws_.got_text();
            std::string data = beast::buffers_to_string(buffer_.data());
            buffer_.consume(buffer_.size());
            if (endpoint_.onMessage) Guarded("message", [&] { endpoint_.onMessage(handle_, binary, std::move(data)); });
            return DoRead();
        }
        readEnded_ = true;
        if (ec != websocket::error::closed) readError_ = ec.message();
        ReportClose();
    }

    // Once the read has ended and a close we started has completed.
    void ReportClose() {
        if (reported_ || !readEnded_ || (closeStarted_ && !closeDone_)) return;
        reported_ = true;
        std::uint16_t status = 0;
        std::string description = readError_;
        // The peer's close frame, also when the connection failed after it arrived.
        if (ws_.reason().code != websocket::close_code::none) {
            status = ws_.reason().code;
            description.assign(ws_.reason().reason.data(), ws_.reason().reason.size());
        }
        if (endpoint_.onClose) Guarded("close", [&] { endpoint_.onClose(handle_, status, description); });
        End();
    }

    void DoWrite() {
        if (ended_ || queue_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        Outgoing& front = queue_.front();
        auto done = [self = shared_from_this()](beast::error_code ec, std::size_t = 0) { self->OnWritten(ec); };
        switch (front.kind) {
            case Outgoing::Text:
            case Outgoing::Binary:
                ws_.text(front.kind == Outgoing::Text);
                ws_.async_write(asio::buffer(front.parts.front()), done);
                return;
            case Outgoing::TextFragments:
            case Outgoing::BinaryFragments: {
                ws_.text(front.kind == Outgoing::TextFragments);
                bool last = front.next + 1 == front.parts.size();
                ws_.async_write_some(last, asio::buffer(front.parts[front.next]), done);
                return;
            }
            case Outgoing::Close: {
                websocket::close_reason reason;
                reason.code = front.status;
                reason.reason.assign(beast::string_view(front.parts.front().data(),
                                                        std::min<std::size_t>(front.parts.front().size(), 123)));
                closeStarted_ = true;
                ws_.async_close(reason, [self = shared_from_this()](beast::error_code ec) {
                    self->closeDone_ = true;
                    self->OnWritten(ec);
                    self->ReportClose();
                });
                return;
            }
        }
    }

    void OnWritten(beast::error_code ec) {
        if (queue_.empty()) return;
        Outgoing& front = queue_.front();
        bool fragments = front.kind == Outgoing::TextFragments || front.kind == Outgoing::BinaryFragments;
        if (!ec && fragments && ++front.next < front.parts.size()) return DoWrite();
        queue_.pop_front();
        if (ec) {
            queue_.clear();
            writing_ = false;
            return;
        }
        DoWrite();
    }

    void End() {
        ended_ = true;
        queue_.clear();
    }

    websocket::stream<beast::tcp_stream> ws_;
    Impl& server_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    std::string path_;
    WebSocketEndpoint endpoint_;
    std::shared_ptr<WebSocketSession> handle_;
    std::deque<Outgoing> queue_;
    bool writing_ = false;
    bool open_ = false;
    bool ended_ = false;
    bool readEnded_ = false;
    bool closeStarted_ = false;
    bool closeDone_ = false;
    bool reported_ = false;
    std::string readError_;
};

void WebSocketServer::Impl::Accept() {
    // A raw pointer: the handler lives in the context this object owns.
    acceptor.async_accept(asio::make_strand(context), [self = this](beast::error_code ec, tcp::socket socket) {
        if (!self->acceptor.is_open()) return;
        if (!ec) {
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            auto connection = std::make_shared<Connection>(std::move(socket), *self);
            {
                std::lock_guard lock(self->mutex);
                std::erase_if(self->connections, [](const auto& weak) { return weak.expired(); });
                self->connections.push_back(connection);
            }
            connection->Start();
        }
        self->Accept();
    });
}

void WebSocketServer::Impl::DropAll() {
    beast::error_code ignored;
    acceptor.close(ignored);
    std::vector<std::weak_ptr<Connection>> all;
    {
        std::lock_guard lock(mutex);
        all.swap(connections);
    }
    for (auto& weak : all)
        if (auto connection = weak.lock()) connection->DropNow();
}

WebSocketServer::WebSocketServer() : impl_(std::make_unique<Impl>()) {}

WebSocketServer::~WebSocketServer() { Stop(); }

void WebSocketServer::Route(std::string path, WebSocketEndpoint endpoint) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[std::move(path)] = std::move(endpoint);
}

int WebSocketServer::Start(int port) {
    if (impl_->worker.joinable()) return impl_->port;
    beast::error_code ec;
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen for WebSocket on 127.0.0.1:" + std::to_string(port) + ": " +
                                 ec.message());
    impl_->port = impl_->acceptor.local_endpoint().port();
    impl_->work.emplace(asio::make_work_guard(impl_->context));
    impl_->Accept();
    impl_->worker = std::jthread([impl = impl_.get()] {
        for (;;) {
            try {
                impl->context.run();
                return;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "[devserver] WebSocket worker: %s\n", e.what());
            }
        }
    });
    return impl_->port;
}

void WebSocketServer::Stop() {
    if (!impl_->worker.joinable()) return;
    // With every socket closed the pending operations finish and the worker runs
    // out of work; a context must not be destroyed with operations still queued.
    asio::post(impl_->context, [impl = impl_.get()] { impl->DropAll(); });
    impl_->work.reset();
    impl_->worker.join();
}

int WebSocketServer::Port() const { return impl_->port; }

}  // namespace devserver
