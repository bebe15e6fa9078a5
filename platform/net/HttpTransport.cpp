#include "HttpTransport.h"
#include "NetLog.h"
#include "AsciiText.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <stop_token>
#include <thread>
#include <unordered_map>
#include <vector>

namespace net {
namespace {

// RFC 9110 token characters: what a method or a header name may be made of.
bool IsTokenChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '.':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~':
            return true;
        default:
            return false;
    }
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string HttpTransport::CheckHeader(std::string_view name, std::string_view value) {
    if (HasLineBreakOrNul(name)) return "header name contains CR, LF or NUL";
    if (HasLineBreakOrNul(value)) return "header value of \"" + std::string(name) + "\" contains CR, LF or NUL";
    if (name.empty()) return "header name is empty";
    if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return IsTokenChar(c); }))
        return "header name \"" + std::string(name) + "\" is not a token";
    return {};
}

std::string HttpTransport::CheckMethod(std::string_view method) {
    if (HasLineBreakOrNul(method)) return "method contains CR, LF or NUL";
    if (method.empty()) return "method is empty";
    if (!std::all_of(method.begin(), method.end(), [](unsigned char c) { return IsTokenChar(c); }))
        return "method \"" + std::string(method) + "\" is not a token";
    return {};
}

struct HttpTransport::Core : std::enable_shared_from_this<HttpTransport::Core> {
    // One request from Send to its completion. Touched by the worker only, except
    // through the atomics of the transfer handle.
    struct Entry {
        std::uint64_t id = 0;
        std::shared_ptr<HttpTransfer> transfer;
        HttpRequest request;
        Completion completion;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        HttpResponse response;
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        // The last time a byte arrived (or the transfer started), for the stall limit.
        std::chrono::steady_clock::time_point lastProgress = std::chrono::steady_clock::now();

        ~Entry() {
            if (easy) curl_easy_cleanup(easy);
            if (headerList) curl_slist_free_all(headerList);
        }
    };

    Poster poster;
    Logger logger;
    CURLM* multi = nullptr;

    std::mutex mutex;  // guards incoming, aborts and worker start
    std::vector<std::unique_ptr<Entry>> incoming;
    std::vector<std::uint64_t> aborts;
    std::jthread worker;
    std::uint64_t nextId = 1;
    bool stopped = false;
    // Set when the transport is destroyed from a completion running on the worker: the worker
    // cannot join itself, so it keeps the core alive until its loop has ended.
    std::shared_ptr<Core> keepAlive;

    // Worker only, keyed by request id (an id is never reused, an address might be).
    std::unordered_map<std::uint64_t, std::unique_ptr<Entry>> active;

    Core(Poster p, Logger l) : poster(std::move(p)), logger(std::move(l)) {
        InitCurlOnce();
        multi = curl_multi_init();
        if (!logger) logger = [](std::string_view line) { net::Log(line); };
    }

    ~Core() {
        if (multi) curl_multi_cleanup(multi);
    }

    void Stop() {
        std::jthread stopping;
        {
            std::lock_guard lock(mutex);
            stopped = true;
            stopping = std::move(worker);
        }
        if (stopping.joinable()) {
            stopping.request_stop();
            curl_multi_wakeup(multi);
            if (stopping.get_id() == std::this_thread::get_id()) {
                // Destroyed from one of its own completions: the worker's loop ends when that
                // completion returns and abandons what is left, as a join would have waited for.
                std::lock_guard lock(mutex);
                keepAlive = shared_from_this();
                stopping.detach();
                return;
            }
            stopping.join();
        }
        // Requests sent but never picked up by a worker (none was started, or it had stopped).
        std::vector<std::unique_ptr<Entry>> left;
        {
            std::lock_guard lock(mutex);
            left.swap(incoming);
        }
        for (auto& entry : left) Abandon(std::move(entry));
    }

    std::uint64_t NewId() {
        std::lock_guard lock(mutex);
        return nextId++;
    }

    void Enqueue(std::unique_ptr<Entry> entry) {
        {
            std::lock_guard lock(mutex);
            if (!stopped) {
                incoming.push_back(std::move(entry));
                // The worker starts with the first request.
                if (!worker.joinable()) {
                    worker = std::jthread([this](std::stop_token stop) {
                        Run(stop);
                        // The last reference, when the transport was destroyed on this thread.
                        std::shared_ptr<Core> last;
                        std::lock_guard lock(mutex);
                        last = std::move(keepAlive);
                    });
                }
                curl_multi_wakeup(multi);
                return;
            }
        }
        Abandon(std::move(entry));
    }

    void RequestAbort(std::uint64_t id) {
        std::lock_guard lock(mutex);
        aborts.push_back(id);
        curl_multi_wakeup(multi);
    }

    void Run(std::stop_token stop) {
        while (!stop.stop_requested()) {
            TakeCommands();
            int running = 0;
            curl_multi_perform(multi, &running);
            CollectFinished();
            const int wait = FailStalled();
            if (stop.stop_requested()) break;
            // Sleeps until a socket is ready, a curl timer fires, a stall limit is due, or a wakeup
            // (new request, abort, stop) arrives; a wakeup sent before the poll is not lost.
            curl_multi_poll(multi, nullptr, 0, wait, nullptr);
        }
        for (auto& [key, entry] : active) {
            curl_multi_remove_handle(multi, entry->easy);
            Abandon(std::move(entry));
        }
        active.clear();
        std::vector<std::unique_ptr<Entry>> left;
        {
            std::lock_guard lock(mutex);
            left.swap(incoming);
        }
        for (auto& entry : left) Abandon(std::move(entry));
    }

    void TakeCommands() {
        std::vector<std::unique_ptr<Entry>> started;
        std::vector<std::uint64_t> aborted;
        {
            std::lock_guard lock(mutex);
            started.swap(incoming);
            aborted.swap(aborts);
        }
        for (auto& entry : started) {
            std::string problem = SetUp(*entry);
            if (problem.empty() && curl_multi_add_handle(multi, entry->easy) != CURLM_OK)
                problem = "cannot start the transfer";
            if (!problem.empty()) {
                Fail(std::move(entry), HttpError::InvalidRequest, problem);
                continue;
            }
            std::uint64_t id = entry->id;
            active.emplace(id, std::move(entry));
        }
        for (std::uint64_t id : aborted) {
            auto found = active.find(id);
            if (found == active.end()) continue;  // finished meanwhile
            std::unique_ptr<Entry> entry = std::move(found->second);
            active.erase(found);
            curl_multi_remove_handle(multi, entry->easy);
            Fail(std::move(entry), HttpError::Aborted, "Request aborted");
        }
    }

    // Fails the transfers that received nothing for their stall limit; returns how long the worker
    // may sleep before the next one is due (at most a second while transfers run; with none, until
    // a wakeup or a timer of curl's own, which the poll keeps to: an idle worker never wakes).
    int FailStalled() {
        const auto now = std::chrono::steady_clock::now();
        long long wait = active.empty() ? std::numeric_limits<int>::max() : 1000;
        std::vector<std::uint64_t> stalled;
        for (auto& [id, entry] : active) {
            const auto limit = entry->request.stallTimeout;
            if (limit.count() <= 0) continue;
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - entry->lastProgress);
            if (idle >= limit)
                stalled.push_back(id);
            else
                wait = std::min<long long>(wait, (limit - idle).count() + 1);
        }
        for (std::uint64_t id : stalled) {
            auto found = active.find(id);
            std::unique_ptr<Entry> entry = std::move(found->second);
            active.erase(found);
            // The connection is mid-answer: it must not carry the next request.
            curl_easy_setopt(entry->easy, CURLOPT_FORBID_REUSE, 1L);
            curl_multi_remove_handle(multi, entry->easy);
            const std::string text =
                "no data received for " + std::to_string(entry->request.stallTimeout.count()) + " ms";
            Fail(std::move(entry), HttpError::Timeout, text);
        }
        return static_cast<int>(wait);
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Entry* raw = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
            CURLcode code = message->data.result;
            auto found = active.find(raw->id);
            if (found == active.end()) continue;
            std::unique_ptr<Entry> entry = std::move(found->second);
            active.erase(found);
            curl_multi_remove_handle(multi, entry->easy);
            Finish(std::move(entry), code);
        }
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* entry = static_cast<Entry*>(user);
        size_t total = size * count;
        size_t cap = entry->request.maxResponseBytes;
        if (cap != 0 && entry->response.body.size() + total > cap) {
            entry->tooLarge = true;
            return 0;  // any short count fails the transfer
        }
        entry->response.body.append(data, total);
        entry->transfer->bytesReceived_.fetch_add(total, std::memory_order_relaxed);
        if (total > 0) entry->lastProgress = std::chrono::steady_clock::now();
        return total;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* entry = static_cast<Entry*>(user);
        size_t total = size * count;
        entry->lastProgress = std::chrono::steady_clock::now();
        std::string_view line(data, total);
        if (line.starts_with("HTTP/")) {
            // A new status line: an interim response (100 Continue) is forgotten.
            std::string_view rest = line.substr(std::min(line.size(), line.find(' ')));  // " 404 Not Found"
            rest = Trim(rest);
            size_t space = rest.find(' ');
            entry->response.reason =
                space == std::string_view::npos ? std::string() : std::string(Trim(rest.substr(space)));
            entry->response.headers.clear();
            entry->transfer->expectedBytes_.store(0, std::memory_order_relaxed);
            return total;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) return total;
        std::string_view name = Trim(line.substr(0, colon));
        std::string_view value = Trim(line.substr(colon + 1));
        if (runtime::EqualsIgnoreCaseAscii(name, "Content-Length")) {
            std::uint64_t length = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (ec == std::errc() && end == value.data() + value.size())
                entry->transfer->expectedBytes_.store(length, std::memory_order_relaxed);
        }
        entry->response.headers.emplace_back(std::string(name), std::string(value));
        return total;
    }

    // Returns why the request cannot be sent, or empty.
    std::string SetUp(Entry& entry) {
        HttpRequest& request = entry.request;
        if (std::string problem = CheckMethod(request.method); !problem.empty()) return problem;
        for (const auto& [name, value] : request.headers)
            if (std::string problem = CheckHeader(name, value); !problem.empty()) return problem;

        CURL* easy = curl_easy_init();
        if (!easy) return "cannot create a transfer";
        entry.easy = easy;
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &entry);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, entry.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Core::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &entry);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Core::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &entry);
        if (request.timeout.count() > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
        // The stall limit itself is the worker's (FailStalled): curl's low-speed check averages
        // over seconds and would let a stopped transfer hang on for several more.
        if (request.stallTimeout.count() > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.stallTimeout.count()));
        entry.lastProgress = std::chrono::steady_clock::now();
        if (request.maxResponseBytes != 0)
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));

        const std::string& method = request.method;
        bool sendsBody = method != "HEAD" && (method == "POST" || !request.body.empty());
        if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (sendsBody) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            if (method != "GET") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        auto given = [&](std::string_view name) {
            return std::any_of(request.headers.begin(), request.headers.end(),
                               [&](const auto& header) { return runtime::EqualsIgnoreCaseAscii(header.first, name); });
        };
        auto add = [&](const std::string& line) {
            entry.headerList = curl_slist_append(entry.headerList, line.c_str());
        };
        for (const auto& [name, value] : request.headers) {
            // libcurl reads "Name;" as a header with an empty value and "Name:" as a removal.
            add(value.empty() ? name + ";" : name + ": " + value);
        }
        // Headers libcurl would invent are removed unless the caller gave them.
        if (!given("Accept")) add("Accept:");
        if (!given("Expect")) add("Expect:");
        if (sendsBody && !given("Content-Type")) add("Content-Type:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, entry.headerList);
        return {};
    }

    void Finish(std::unique_ptr<Entry> entry, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(entry->easy, CURLINFO_RESPONSE_CODE, &status);
        entry->response.status = status;
        if (code == CURLE_OK) {
            Deliver(std::move(entry));
            return;
        }
        std::string text = entry->errorBuffer[0] != '\0' ? std::string(entry->errorBuffer) : curl_easy_strerror(code);
        HttpError error = HttpError::Connection;
        if (entry->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            error = HttpError::TooLarge;
            text = "response body exceeds " + std::to_string(entry->request.maxResponseBytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            error = HttpError::Timeout;
        } else if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
            error = HttpError::InvalidRequest;
        }
        Fail(std::move(entry), error, text);
    }

    void Abandon(std::unique_ptr<Entry> entry) {
        Fail(std::move(entry), HttpError::Connection, "Request abandoned: the transport shut down");
    }

    void Fail(std::unique_ptr<Entry> entry, HttpError error, std::string text) {
        entry->response.error = error;
        entry->response.errorText = std::move(text);
        if (entry->request.keepPartialBody && error != HttpError::TooLarge)
            entry->response.partialBody = std::move(entry->response.body);
        entry->response.body.clear();  // a partial body is never handed on as if it were whole
        Deliver(std::move(entry));
    }

    void Deliver(std::unique_ptr<Entry> entry) {
        entry->transfer->done_.store(true, std::memory_order_release);
        Task task = [completion = std::move(entry->completion), response = std::move(entry->response),
                     log = logger]() mutable {
            try {
                if (completion) completion(std::move(response));
            } catch (const std::exception& e) {
                log(std::string("HTTP completion threw: ") + e.what());
            } catch (...) {
                log("HTTP completion threw");
            }
        };
        try {
            poster(std::move(task));
        } catch (const std::exception& e) {
            logger(std::string("HTTP completion could not be posted: ") + e.what());
        } catch (...) {
            logger("HTTP completion could not be posted");
        }
    }
};

HttpTransport::HttpTransport(Poster poster, Logger logger)
    : core_(std::make_shared<Core>(std::move(poster), std::move(logger))) {}

HttpTransport::~HttpTransport() { core_->Stop(); }

std::shared_ptr<HttpTransfer> HttpTransport::Send(HttpRequest request, Completion completion) {
    std::weak_ptr<Core> weak = core_;
    std::uint64_t id = core_->NewId();
    std::shared_ptr<HttpTransfer> transfer(new HttpTransfer([weak, id] {
        if (auto core = weak.lock()) core->RequestAbort(id);
    }));
    auto entry = std::make_unique<Core::Entry>();
    entry->id = id;
    entry->transfer = transfer;
    entry->request = std::move(request);
    entry->completion = std::move(completion);
    core_->Enqueue(std::move(entry));
    return transfer;
}

}  // namespace net
