#include "WebSocketCore.h"
#include "NetLog.h"
#include "AsciiText.h"

#include "WebSocketService.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
// A session's handlers run on its service's one worker thread, one at a time, so they need no
// strand: the service's executor itself orders them.
using Executor = asio::io_context::executor_type;
// The plain stream sits on a socket bound to that executor: no type-erased executor and no timer
// bookkeeping of a beast::tcp_stream on each read and write (the WebSocket stream keeps its own
// timeouts).
using PlainSocket = asio::basic_stream_socket<tcp, Executor>;
using PlainStream = websocket::stream<PlainSocket>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
using IncomingBuffer = asio::dynamic_string_buffer<char, std::char_traits<char>, std::allocator<char>>;

// The TCP socket under either stream.
PlainSocket& SocketOf(PlainStream& ws) { return ws.next_layer(); }
tcp::socket& SocketOf(SecureStream& ws) { return beast::get_lowest_layer(ws).socket(); }

struct ParsedUrl {
    bool secure = false;
    std::string host;  // without brackets
    std::string port;
    std::string target;      // path and query
    std::string hostHeader;  // as the Host header carries it
};

[[noreturn]] void BadUrl(const std::string& url, const char* why) {
    throw std::invalid_argument("not a WebSocket URL (" + std::string(why) + "): " + url);
}

ParsedUrl ParseUrl(const std::string& url) {
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
        BadUrl(url, "control character or space");
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) BadUrl(url, "not absolute");
    const std::string scheme = runtime::ToLowerInvariant(url.substr(0, schemeEnd));
    ParsedUrl parsed;
    if (scheme == "wss")
        parsed.secure = true;
    else if (scheme != "ws")
        BadUrl(url, "scheme is not ws or wss");

    std::string rest = url.substr(schemeEnd + 3);
    size_t authorityEnd = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, authorityEnd);
    std::string tail = authorityEnd == std::string::npos ? std::string() : rest.substr(authorityEnd);
    if (size_t hash = tail.find('#'); hash != std::string::npos) tail.erase(hash);
    if (authority.empty()) BadUrl(url, "no host");
    if (authority.find('@') != std::string::npos) BadUrl(url, "user information");

    std::string portText;
    bool bracketed = authority.front() == '[';
    if (bracketed) {
        size_t close = authority.find(']');
        if (close == std::string::npos) BadUrl(url, "unclosed IPv6 literal");
        parsed.host = authority.substr(1, close - 1);
        std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') BadUrl(url, "text after IPv6 literal");
            portText = after.substr(1);
        }
    } else {
        size_t colon = authority.find(':');
        parsed.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (parsed.host.empty()) BadUrl(url, "no host");
    std::string defaultPort = parsed.secure ? "443" : "80";
    if (portText.empty()) {
        parsed.port = defaultPort;
    } else {
        if (portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c); }))
            BadUrl(url, "bad port");
        int number = std::stoi(portText);
        if (number < 1 || number > 65535) BadUrl(url, "bad port");
        parsed.port = std::to_string(number);
    }
    parsed.target = tail.empty() ? "/" : (tail.front() == '?' ? "/" + tail : tail);
    parsed.hostHeader = bracketed ? "[" + parsed.host + "]" : parsed.host;
    if (parsed.port != defaultPort) parsed.hostHeader += ":" + parsed.port;
    return parsed;
}

// A close description is at most 123 bytes on the wire; cut at a UTF-8 boundary.
std::string FitDescription(std::string text) {
    constexpr size_t kMax = 123;
    if (text.size() <= kMax) return text;
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

}  // namespace

std::string_view to_string(WebSocketState state) {
    switch (state) {
        case WebSocketState::None:
            return "None";
        case WebSocketState::Connecting:
            return "Connecting";
        case WebSocketState::Open:
            return "Open";
        case WebSocketState::CloseSent:
            return "CloseSent";
        case WebSocketState::CloseReceived:
            return "CloseReceived";
        case WebSocketState::Closed:
            return "Closed";
        case WebSocketState::Aborted:
            return "Aborted";
    }
    return "Unknown";
}

// The connection itself. It lives as long as the core or any operation pending
// on the worker; everything below "worker only" is touched on the worker alone.
class WebSocketCore::Session : public std::enable_shared_from_this<Session> {
public:
    Session(WebSocketEvents events, Options options, WebSocketService& service)
        : service_(service),
          executor_(service.Context().get_executor()),
          resolver_(executor_),
          events_(std::move(events)),
          options_(std::move(options)) {
        if (!options_.log) options_.log = [](std::string_view line) { net::Log(line); };
    }

    WebSocketState State() const { return state_.load(); }

    bool Connect(const std::string& url) {
        ParsedUrl parsed = ParseUrl(url);
        if (started_.exchange(true)) return false;
        url_ = std::move(parsed);  // read on the worker only after the post below
        state_.store(WebSocketState::Connecting);
        std::weak_ptr<Session> weak = shared_from_this();
        registration_ = service_.Register([weak] {
            if (auto self = weak.lock()) self->Abort();
        });
        asio::post(executor_, [self = shared_from_this()] { self->DoResolve(); });
        return true;
    }

    bool Send(bool binary, std::string data) {
        if (state_.load() != WebSocketState::Open) return false;
        Outgoing out;
        out.kind = binary ? Outgoing::Binary : Outgoing::Text;
        out.data = std::make_shared<std::string>(std::move(data));
        Queue(std::move(out));
        return true;
    }

    void Close(std::uint16_t status, std::string description, std::function<void(std::string)> done) {
        WebSocketState expected = WebSocketState::Open;
        if (state_.compare_exchange_strong(expected, WebSocketState::CloseSent)) {
            Outgoing out;
            out.kind = Outgoing::Close;
            out.status = status;
            out.data = std::make_shared<std::string>(FitDescription(std::move(description)));
            out.done = std::move(done);
            Queue(std::move(out));
            return;
        }
        // Not open: say why on the worker, once the state there has settled.
        asio::post(executor_, [self = shared_from_this(), done = std::move(done)]() mutable {
            std::string why;
            if (self->finished_ && self->closed_.clean)
                why.clear();
            else if (self->state_.load() == WebSocketState::CloseSent)
                why = "a close is already in progress";
            else
                why = "the connection is not open";
            self->Complete(done, why);
        });
    }

    void Abort() {
        if (!started_.load()) return;
        abortRequested_.store(true);
        WebSocketState current = state_.load();
        while (current != WebSocketState::Closed && current != WebSocketState::Aborted &&
               !state_.compare_exchange_weak(current, WebSocketState::Aborted)) {}
        asio::post(executor_, [self = shared_from_this()] { self->DoAbort(); });
    }

    // From the core's destructor: no event may run after this returns.
    void Detach() {
        std::lock_guard lock(eventsMutex_);
        detached_ = true;
    }

private:
    struct Outgoing {
        enum Kind { Text, Binary, Close } kind = Text;
        std::shared_ptr<std::string> data;  // the message, or the close description
        std::uint16_t status = 0;
        std::function<void(std::string)> done;
    };

    template <class F>
    void WithStream(F&& f) {
        if (secure_)
            f(*secure_);
        else if (plain_)
            f(*plain_);
    }

    // Sends and closes wait in the outbox, in call order. The worker is woken only by the first one
    // into an empty outbox, and not at all while a message is being written: the end of that write
    // takes whatever gathered meanwhile.
    void Queue(Outgoing out) {
        bool wake;
        {
            std::lock_guard lock(outboxMutex_);
            wake = outbox_.empty() && !takenAfterWrite_;
            outbox_.push_back(std::move(out));
        }
        if (wake) PostTakeOutbox();
    }

    void PostTakeOutbox() {
        asio::post(executor_, [self = shared_from_this()] { self->TakeOutbox(); });
    }

    void TakeOutbox() {
        if (finished_) {
            {
                std::lock_guard lock(outboxMutex_);
                taken_.swap(outbox_);
            }
            for (Outgoing& out : taken_) {
                if (out.kind == Outgoing::Close) Complete(out.done, closed_.clean ? "" : "the connection is not open");
            }
            taken_.clear();  // keeps its capacity for the next batch
            return;
        }
        MoveOutbox();
        if (!writing_) DoWrite();
    }

    // Moves the outbox to the write queue; when a message is written next, its end takes the
    // outbox again, so senders need not wake the worker meanwhile.
    void MoveOutbox() {
        std::lock_guard lock(outboxMutex_);
        for (Outgoing& out : outbox_) queue_.push_back(std::move(out));
        outbox_.clear();
        if (!writing_ || takenAfterWrite_) takenAfterWrite_ = !queue_.empty() && queue_.front().kind != Outgoing::Close;
    }

    // Runs one event under the events lock; returns what a throwing handler said.
    template <class F>
    std::optional<std::string> Raise(F&& call) {
        std::lock_guard lock(eventsMutex_);
        if (detached_) return std::nullopt;
        try {
            call(events_);
        } catch (const std::exception& e) {
            return std::string(e.what());
        } catch (...) {
            return std::string("unknown exception");
        }
        return std::nullopt;
    }

    void RaiseQuietly(const char* what, std::function<void(WebSocketEvents&)> call) {
        if (auto thrown = Raise(call)) options_.log(std::string("WebSocket ") + what + " handler threw: " + *thrown);
    }

    void Complete(std::function<void(std::string)>& done, const std::string& why) {
        if (!done) return;
        std::lock_guard lock(eventsMutex_);
        if (detached_) return;
        try {
            done(why);
        } catch (const std::exception& e) {
            options_.log(std::string("WebSocket close completion threw: ") + e.what());
        } catch (...) {
            options_.log("WebSocket close completion threw");
        }
    }

    // worker only ----------------------------------------------------------

    void DoResolve() {
        if (abortRequested_.load()) return Finish();
        if (url_.secure)
            secure_ = std::make_unique<SecureStream>(executor_, service_.Tls());
        else
            plain_ = std::make_unique<PlainStream>(executor_);
        WithStream([&](auto& ws) {
            ws.read_message_max(options_.maxMessageBytes);
            ws.auto_fragment(false);
            ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        });
        connecting_ = true;
        resolver_.async_resolve(url_.host, url_.port,
                                [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
                                    self->OnResolved(ec, results);
                                });
    }

    void OnResolved(beast::error_code ec, const tcp::resolver::results_type& results) {
        if (ec) return FailConnect("cannot resolve " + url_.host + ": " + ec.message());
        if (abortRequested_.load()) return FailConnect("aborted");
        WithStream([&](auto& ws) {
            asio::async_connect(SocketOf(ws), results,
                                [self = shared_from_this()](beast::error_code error, const tcp::endpoint&) {
                                    self->OnConnected(error);
                                });
        });
    }

    void OnConnected(beast::error_code ec) {
        if (ec) return FailConnect("cannot connect to " + url_.hostHeader + ": " + ec.message());
        if (abortRequested_.load()) return FailConnect("aborted");
        beast::error_code ignored;  // small messages go out at once, not after the peer's delayed ACK
        WithStream([&](auto& ws) { SocketOf(ws).set_option(tcp::no_delay(true), ignored); });
        if (!secure_) return DoHandshake();
        auto& tls = secure_->next_layer();
        if (!SSL_set_tlsext_host_name(tls.native_handle(), url_.host.c_str()))
            return FailConnect("cannot set the TLS server name");
        tls.set_verify_callback(asio::ssl::host_name_verification(url_.host));
        tls.async_handshake(asio::ssl::stream_base::client, [self = shared_from_this()](beast::error_code error) {
            if (error) return self->FailConnect("TLS handshake failed: " + error.message());
            self->DoHandshake();
        });
    }

    void DoHandshake() {
        WithStream([&](auto& ws) {
            ws.async_handshake(url_.hostHeader, url_.target,
                               [self = shared_from_this()](beast::error_code ec) { self->OnHandshake(ec); });
        });
    }

    void OnHandshake(beast::error_code ec) {
        if (ec) return FailConnect("WebSocket handshake failed: " + ec.message());
        connecting_ = false;
        WebSocketState expected = WebSocketState::Connecting;
        if (abortRequested_.load() || !state_.compare_exchange_strong(expected, WebSocketState::Open)) {
            CloseSocket();
            return Finish();
        }
        opened_ = true;
        if (auto thrown = Raise([](WebSocketEvents& e) {
                if (e.onOpen) e.onOpen();
            })) {
            RaiseError(*thrown);
            CloseSocket();
            return Finish();
        }
        DoRead();
    }

    void FailConnect(const std::string& why) {
        connecting_ = false;
        RaiseError(why);
        CloseSocket();
        Finish();
    }

    // A message is read straight into the string it is handed over in.
    void DoRead() {
        reading_ = true;
        incoming_.clear();
        incomingBuffer_.emplace(incoming_);
        WithStream([&](auto& ws) {
            ws.async_read(*incomingBuffer_,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
        });
    }

    void OnRead(beast::error_code ec) {
        reading_ = false;
        incomingBuffer_.reset();
        if (!ec) {
            WebSocketMessage message;
            WithStream([&](auto& ws) { message.binary = !ws.got_text(); });
            message.data = std::move(incoming_);
            if (auto thrown = Raise([&](WebSocketEvents& e) {
                    if (e.onMessage) e.onMessage(std::move(message));
                })) {
                RaiseError(*thrown);
                CloseSocket();
                return TryFinish();
            }
            if (finished_) return;
            return DoRead();
        }
        TakePeerReason();
        if (ec == websocket::error::closed) {
            closed_.clean = true;
        } else if (closeStarted_) {
            // Our own close takes the read down with it; its completion says how it went.
        } else if (ec == websocket::error::message_too_big) {
            // The stream has already sent close 1009 and torn the connection down.
            RaiseError("message larger than " + std::to_string(options_.maxMessageBytes) + " bytes");
        } else {
            RaiseError(ec.message());
            CloseSocket();
        }
        TryFinish();
    }

    // The peer's close frame, if one arrived (also when the read then failed).
    void TakePeerReason() {
        WithStream([&](auto& ws) {
            if (ws.reason().code == websocket::close_code::none) return;
            closed_.status = ws.reason().code;
            closed_.description = std::string(ws.reason().reason.data(), ws.reason().reason.size());
        });
    }

    void DoWrite() {
        if (finished_ || queue_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        Outgoing& front = queue_.front();
        if (front.kind == Outgoing::Close) {
            closeInFlight_ = true;
            closeStarted_ = true;
            websocket::close_reason reason;
            reason.code = front.status;
            // A string_view: the (pointer, count) overload loses to a template taking (text, position).
            reason.reason.assign(beast::string_view(front.data->data(), front.data->size()));
            WithStream([&](auto& ws) {
                ws.async_close(reason, [self = shared_from_this()](beast::error_code ec) { self->OnCloseDone(ec); });
            });
            return;
        }
        WithStream([&](auto& ws) {
            ws.binary(front.kind == Outgoing::Binary);
            ws.async_write(asio::buffer(*front.data),
                           [self = shared_from_this(), keep = front.data](beast::error_code, std::size_t) {
                               // A failed send is dropped: the read side reports a broken connection.
                               self->OnWritten();
                           });
        });
    }

    void OnWritten() {
        if (finished_) return;
        queue_.pop_front();
        writing_ = false;
        MoveOutbox();
        DoWrite();
    }

    void OnCloseDone(beast::error_code ec) {
        closeInFlight_ = false;
        std::function<void(std::string)> done;
        if (!queue_.empty()) {
            done = std::move(queue_.front().done);
            queue_.pop_front();
        }
        if (!ec) {
            TakePeerReason();
            closed_.clean = true;
        }
        Complete(done, ec ? ec.message() : std::string());
        writing_ = false;
        if (ec) CloseSocket();  // ends a read that may still wait on a silent peer
        TryFinish();
    }

    void DoAbort() {
        if (finished_) return;
        resolver_.cancel();
        CloseSocket();
        if (!connecting_ && !reading_ && !closeInFlight_) Finish();
    }

    void CloseSocket() {
        beast::error_code ignored;
        WithStream([&](auto& ws) { SocketOf(ws).close(ignored); });
    }

    void RaiseError(const std::string& why) {
        if (errorRaised_ || abortRequested_.load()) return;
        errorRaised_ = true;
        RaiseQuietly("error", [&](WebSocketEvents& e) {
            if (e.onError) e.onError(why);
        });
    }

    // The connection ends once nothing is pending on it any more.
    void TryFinish() {
        if (reading_ || closeInFlight_ || connecting_) return;
        Finish();
    }

    void Finish() {
        if (finished_) return;
        finished_ = true;
        service_.Unregister(registration_);
        CloseSocket();
        WebSocketState ending = WebSocketState::Closed;
        if (abortRequested_.load())
            ending = WebSocketState::Aborted;
        else if (!closed_.clean && opened_)
            ending = WebSocketState::Aborted;
        state_.store(ending);
        for (Outgoing& out : queue_) {
            if (out.kind == Outgoing::Close)
                Complete(out.done, closed_.clean ? "" : "the connection ended before the close completed");
        }
        queue_.clear();
        writing_ = false;
        bool stranded = false;  // sends and closes that gathered during the last write
        {
            std::lock_guard lock(outboxMutex_);
            stranded = takenAfterWrite_ && !outbox_.empty();
            takenAfterWrite_ = false;
        }
        if (stranded) PostTakeOutbox();
        WebSocketClosed closed = closed_;
        RaiseQuietly("close", [&](WebSocketEvents& e) {
            if (e.onClosed) e.onClosed(closed);
        });
    }

    WebSocketService& service_;
    Executor executor_;
    tcp::resolver resolver_;
    std::recursive_mutex eventsMutex_;  // recursive: the core may be destroyed from inside an event
    WebSocketEvents events_;
    bool detached_ = false;
    Options options_;
    std::atomic<WebSocketState> state_{WebSocketState::None};
    std::atomic<bool> started_{false};
    std::atomic<bool> abortRequested_{false};
    std::uint64_t registration_ = 0;  // written before the first post to the worker
    std::mutex outboxMutex_;
    std::vector<Outgoing> outbox_;  // guarded by outboxMutex_
    // Guarded by outboxMutex_, written on the worker only: the end of the message being written
    // will take the outbox.
    bool takenAfterWrite_ = false;

    // worker only
    ParsedUrl url_;
    std::unique_ptr<PlainStream> plain_;
    std::unique_ptr<SecureStream> secure_;
    std::string incoming_;
    std::optional<IncomingBuffer> incomingBuffer_;  // over incoming_ while a read is pending
    std::deque<Outgoing> queue_;
    std::vector<Outgoing> taken_;  // the outbox just taken
    bool writing_ = false;
    bool connecting_ = false;
    bool reading_ = false;
    bool closeInFlight_ = false;
    bool closeStarted_ = false;
    bool opened_ = false;
    bool errorRaised_ = false;
    bool finished_ = false;
    WebSocketClosed closed_;
};

WebSocketCore::WebSocketCore(WebSocketEvents events) : WebSocketCore(std::move(events), Options{}) {}

WebSocketCore::WebSocketCore(WebSocketEvents events, Options options)
    : WebSocketCore(std::move(events), std::move(options), WebSocketService::Default()) {}

WebSocketCore::WebSocketCore(WebSocketEvents events, Options options, WebSocketService& service)
    : session_(std::make_shared<Session>(std::move(events), std::move(options), service)) {}

WebSocketCore::~WebSocketCore() {
    session_->Detach();
    session_->Abort();
}

bool WebSocketCore::Connect(const std::string& url) { return session_->Connect(url); }

WebSocketState WebSocketCore::State() const { return session_->State(); }

bool WebSocketCore::SendText(std::string_view text) { return session_->Send(false, std::string(text)); }

bool WebSocketCore::SendBinary(const void* data, std::size_t size) {
    return session_->Send(true, std::string(static_cast<const char*>(data), size));
}

void WebSocketCore::Close(std::uint16_t status, std::string description, std::function<void(std::string)> done) {
    session_->Close(status, std::move(description), std::move(done));
}

void WebSocketCore::Abort() { session_->Abort(); }

}  // namespace net
