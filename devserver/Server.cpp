#include "Server.h"

#include "StaticContent.h"
#include "ThreadPerConnection.h"
#include "WebSocketServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#if defined(__SANITIZE_THREAD__)
// httplib is a prebuilt library the thread sanitizer cannot see into: its lazily made
// statics look like races between connection threads. Reports from inside it are dropped.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }
#endif

namespace devserver {
namespace {

// httplib does not hand its sockets out; an accepted socket is one whose local
// port is the server's and that has a peer (remotePort 0: any peer). shutdown (not
// close) leaves the descriptor to httplib, which closes it later.
int ShutDownConnections(int localPort, int remotePort) {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localLength = sizeof(local);
        socklen_t peerLength = sizeof(peer);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 || local.sin_family != AF_INET)
            continue;
        if (ntohs(local.sin_port) != localPort) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
        if (remotePort != 0 && ntohs(peer.sin_port) != remotePort) continue;
        ::shutdown(fd, SHUT_RDWR);
        ++count;
    }
    return count;
}

Request Convert(const httplib::Request& from) {
    Request request;
    request.method = from.method;
    request.path = from.path;
    if (size_t mark = from.target.find('?'); mark != std::string::npos) request.query = from.target.substr(mark + 1);
    for (const auto& [key, value] : from.params) request.params.emplace_back(key, value);
    for (const auto& [key, value] : from.headers) {
        // httplib files the socket's addresses among the headers; the client sent none of them.
        if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" || key == "LOCAL_PORT") continue;
        request.headers.emplace_back(key, value);
    }
    request.body = from.body;
    for (const auto& [field, part] : from.files)
        request.formParts.push_back({part.name, part.filename, part.content_type, part.content});
    return request;
}

}  // namespace

// httplib listens with a backlog of 5; a burst of parallel connects would then
// wait for SYN retries. Listening again on the bound socket raises the backlog.
class ListeningServer : public httplib::Server {
public:
    void RaiseBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

// The HTTP side: one httplib server on its own thread, every method routed to Handle.
class Server::Http {
public:
    explicit Http(Server& owner) : owner_(owner) {}

    int Start(int port) {
        server_.new_task_queue = [] { return new ThreadPerConnection(); };
        server_.set_keep_alive_max_count(1000);
        server_.set_tcp_nodelay(true);  // headers and body go out in two writes
        // httplib's default adds SO_REUSEPORT, which would let a second server share
        // the port and take half the requests; a taken port must fail instead.
        server_.set_socket_options([](socket_t socket) {
            int yes = 1;
            ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        });
        server_.set_keep_alive_timeout(1);  // an idle client connection must not delay Stop for long
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            Handle(request, response);
        };
        server_.Get(".*", handle);
        server_.Post(".*", handle);
        server_.Put(".*", handle);
        server_.Patch(".*", handle);
        server_.Delete(".*", handle);
        server_.Options(".*", handle);
        int bound =
            port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
        if (bound < 0) throw std::runtime_error("cannot listen for HTTP on 127.0.0.1:" + std::to_string(port));
        port_ = bound;
        server_.RaiseBacklog();
        thread_ = std::jthread([this] {
            server_.listen_after_bind();
            listenDone_.store(true);
        });
        // stop() is ignored until the accept loop runs, so Start returns only then.
        while (!server_.is_running() && !listenDone_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return bound;
    }

    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        // Idle keep-alive connections would otherwise hold Stop until their time-out.
        ShutDownConnections(port_, 0);
        thread_.join();
    }

private:
    void Handle(const httplib::Request& from, httplib::Response& to) {
        // httplib would cut every body to a requested range on its own and still answer 200;
        // ranges are the static content's business (206, or the whole file when switched off).
        const_cast<httplib::Request&>(from).ranges.clear();
        Request request = Convert(from);
        LoggedRequest logged;
        logged.method = request.method;
        logged.path = request.path;
        logged.query = request.query;
        logged.headers = request.headers;
        logged.body = request.body;
        std::uint64_t id = owner_.log_.Add(std::move(logged));

        std::optional<Fault> fault = owner_.faults_.Take(request.path);
        if (fault) {
            if (fault->hold) owner_.holds_.Hold(request.path);
            if (fault->delay.count() > 0) owner_.holds_.Sleep(fault->delay);
            if (fault->drop) {
                // Logged first: the client may look at the log as soon as the connection drops.
                owner_.log_.Finish(id, LoggedRequest::kDropped, true);
                if (owner_.options_.accessLog) owner_.options_.accessLog(request.method + " " + request.path + " -");
                ShutDownConnections(from.local_port, from.remote_port);
                to.status = 500;
                return;
            }
        }

        Response out = fault && fault->status ? Response::Text("injected fault", *fault->status) : Dispatch(request);
        if (fault && fault->emptyBody) out.body.clear();

        to.status = out.status;
        for (const auto& [name, value] : out.headers) to.set_header(name, value);
        if (fault && fault->corruptAt && *fault->corruptAt < out.body.size())
            out.body[*fault->corruptAt] = static_cast<char>(~static_cast<unsigned char>(out.body[*fault->corruptAt]));
        const bool paced = fault && (fault->bytesPerSecond || fault->stallAfter ||
                                     (fault->truncateAt && *fault->truncateAt < out.body.size()));
        if (paced) {
            // Headers promise the whole body; it goes out slowly, stops part way or is cut.
            auto body = std::make_shared<std::string>(std::move(out.body));
            const std::size_t size = body->size();
            const std::size_t cut = fault->truncateAt ? std::min(*fault->truncateAt, size) : size;
            const std::size_t stall = fault->stallAfter ? std::min(*fault->stallAfter, cut) : cut;
            const std::size_t rate = fault->bytesPerSecond.value_or(0);
            HoldGate* gate = &owner_.holds_;
            to.set_content_provider(
                size, out.contentType,
                [body, cut, stall, rate, gate](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset >= stall && stall < cut) {
                        // Stalled: nothing more until the client goes or the server stops.
                        while (!gate->IsOpen() && sink.is_writable()) gate->Sleep(std::chrono::milliseconds(50));
                        return false;
                    }
                    if (offset >= cut) return false;
                    std::size_t n = std::min(length, stall - offset);
                    if (rate > 0) {
                        // Twenty slices a second keep the pace even.
                        n = std::min(n, std::max<std::size_t>(1, rate / 20));
                        gate->Sleep(std::chrono::milliseconds(1000 * n / rate));
                    }
                    sink.write(body->data() + offset, n);
                    return true;
                });
        } else if (out.chunked && !out.body.empty()) {
            auto body = std::make_shared<std::string>(std::move(out.body));
            to.set_chunked_content_provider(out.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
                // Several chunks, so a client sees the body arrive in pieces.
                constexpr std::size_t kChunk = 1024;
                if (offset < body->size()) sink.write(body->data() + offset, std::min(kChunk, body->size() - offset));
                if (offset + kChunk >= body->size()) sink.done();
                return true;
            });
        } else {
            to.set_content(out.body, out.contentType);
        }
        owner_.log_.Finish(id, out.status, fault.has_value());
        if (owner_.options_.accessLog)
            owner_.options_.accessLog(request.method + " " + request.path + " " + std::to_string(out.status));
    }

    Response Dispatch(const Request& request) {
        try {
            if (auto handler = owner_.router_.Find(request.method, request.path)) return (*handler)(request);
            if (owner_.content_) {
                if (auto file = owner_.content_->Serve(request, owner_.ranges_.load())) return std::move(*file);
            }
            return Response::NotFound();
        } catch (const nlohmann::json::exception& e) {
            return Response::Text(std::string("bad JSON: ") + e.what(), 400);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[devserver] %s %s failed: %s\n", request.method.c_str(), request.path.c_str(),
                         e.what());
            return Response::Text(std::string("endpoint failed: ") + e.what(), 500);
        } catch (...) {
            return Response::Text("endpoint failed", 500);
        }
    }

    Server& owner_;
    ListeningServer server_;
    std::jthread thread_;
    std::atomic<bool> listenDone_{false};
    int port_ = 0;
};

Server::Server(ServerOptions options)
    : options_(std::move(options)), webSockets_(std::make_unique<WebSocketServer>()), ranges_(options_.ranges) {}

Server::~Server() { Stop(); }

void Server::Route(std::string method, std::string path, Handler handler) {
    router_.Add(std::move(method), std::move(path), std::move(handler));
}

void Server::RouteWebSocket(std::string path, WebSocketEndpoint endpoint) {
    webSockets_->Route(std::move(path), std::move(endpoint));
}

void Server::Start() {
    if (http_) return;
    // A client that hangs up mid-answer must not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (!options_.content.empty()) content_ = std::make_unique<StaticContent>(options_.content);
    webSockets_->Start(options_.webSocketPort);
    auto http = std::make_unique<Http>(*this);
    port_ = http->Start(options_.port);
    http_ = std::move(http);
}

void Server::Stop() {
    holds_.Open();
    if (http_) http_->Stop();
    webSockets_->Stop();
}

int Server::WebSocketPort() const { return webSockets_->Port(); }

std::string Server::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string Server::WebSocketUrl(std::string_view path) const {
    return "ws://127.0.0.1:" + std::to_string(WebSocketPort()) + std::string(path);
}

}  // namespace devserver
