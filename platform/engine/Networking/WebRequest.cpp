#include "Networking/WebRequest.h"
#include "AsciiText.h"

#include "Debug.h"
#include "MainThread.h"

#include "HttpTransport.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace engine {
namespace {

// One transport for every web request, its completions handed to the main thread.
net::HttpTransport& Transport() {
    static net::HttpTransport transport([](net::HttpTransport::Task task) { MainThread::Post(std::move(task)); },
                                        [](std::string_view line) { Debug::LogError(std::string(line)); });
    return transport;
}

}  // namespace

struct WebRequest::Flight {
    WebRequest* owner = nullptr;
    std::shared_ptr<net::HttpTransfer> transfer;
};

std::string_view to_string(WebRequest::Result result) {
    switch (result) {
        case WebRequest::Result::InProgress:
            return "InProgress";
        case WebRequest::Result::Success:
            return "Success";
        case WebRequest::Result::ConnectionError:
            return "ConnectionError";
        case WebRequest::Result::ProtocolError:
            return "ProtocolError";
        case WebRequest::Result::DataProcessingError:
            return "DataProcessingError";
    }
    return "Unknown";
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(std::move(url), "GET");
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
    return std::make_shared<WebRequest>(std::move(url), "HEAD");
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = std::make_shared<WebRequest>(std::move(url), "POST");
    request->SetBody(std::move(body));
    if (!contentType.empty()) request->SetRequestHeader("Content-Type", contentType);
    return request;
}

WebRequest::WebRequest(std::string url, std::string method)
    : url_(std::move(url)), method_(std::move(method)), maxResponseBytes_(net::HttpRequest::kDefaultMaxResponseBytes) {}

WebRequest::~WebRequest() { Dispose(); }

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (sent_) throw std::logic_error("WebRequest: headers cannot change once the request was sent");
    if (std::string problem = net::HttpTransport::CheckHeader(name, value); !problem.empty())
        throw std::invalid_argument("WebRequest: " + problem);
    for (auto& header : headers_) {
        if (runtime::EqualsIgnoreCaseAscii(header.first, name)) {
            header.second = value;
            return;
        }
    }
    headers_.emplace_back(name, value);
}

void WebRequest::SetBody(std::string bytes) {
    if (sent_) throw std::logic_error("WebRequest: the body cannot change once the request was sent");
    requestBody_ = std::move(bytes);
}

void WebRequest::SetTimeout(int seconds) { timeout_ = std::chrono::seconds(std::max(0, seconds)); }

void WebRequest::SetTimeout(std::chrono::milliseconds limit) {
    timeout_ = std::max(std::chrono::milliseconds(0), limit);
}

void WebRequest::SetStallTimeout(int seconds) { stallTimeout_ = std::chrono::seconds(std::max(0, seconds)); }

void WebRequest::SetStallTimeout(std::chrono::milliseconds limit) {
    stallTimeout_ = std::max(std::chrono::milliseconds(0), limit);
}

std::shared_ptr<WebRequestOperation> WebRequest::SendWebRequest() {
    if (disposed_) throw std::logic_error("WebRequest: the request was released");
    if (sent_) throw std::logic_error("WebRequest: the request was sent already");
    sent_ = true;
    operation_ = std::make_shared<WebRequestOperation>(weak_from_this());

    net::HttpRequest request;
    request.method = method_;
    request.url = url_;
    request.headers = headers_;
    request.body = std::move(requestBody_);
    request.timeout = timeout_;
    request.stallTimeout = stallTimeout_;
    request.keepPartialBody = keepPartialBody_;
    request.maxResponseBytes = maxResponseBytes_;

    flight_ = std::make_shared<Flight>();
    flight_->owner = this;
    std::weak_ptr<Flight> weak = flight_;
    flight_->transfer = Transport().Send(std::move(request), [weak](net::HttpResponse response) {
        auto flight = weak.lock();
        if (!flight || !flight->owner) return;  // released or aborted meanwhile
        WebRequest& self = *flight->owner;
        for (auto& [name, value] : response.headers) {
            auto [it, added] = self.responseHeaders_.emplace(name, value);
            if (!added) it->second += ", " + value;
        }
        self.partialBody_ = std::move(response.partialBody);
        switch (response.error) {
            case net::HttpError::None:
                self.body_ = std::move(response.body);
                if (response.status >= 200 && response.status <= 299)
                    self.Complete(Result::Success, response.status, {});
                else
                    self.Complete(Result::ProtocolError, response.status,
                                  "HTTP/1.1 " + std::to_string(response.status) +
                                      (response.reason.empty() ? "" : " " + response.reason));
                return;
            case net::HttpError::TooLarge:
                self.Complete(Result::DataProcessingError, response.status, response.errorText);
                return;
            case net::HttpError::Timeout:
                self.Complete(Result::ConnectionError, 0, "Request timeout");
                return;
            case net::HttpError::Aborted:
                self.Complete(Result::ConnectionError, 0, "Request aborted");
                return;
            case net::HttpError::InvalidRequest:
            case net::HttpError::Connection:
                self.Complete(Result::ConnectionError, 0, response.errorText);
                return;
        }
    });
    return operation_;
}

void WebRequest::Complete(Result result, long code, std::string error) {
    result_ = result;
    responseCode_ = code;
    error_ = std::move(error);
    flight_.reset();
    // The operation's callbacks may release this request: nothing is touched after them.
    std::shared_ptr<WebRequestOperation> operation = operation_;
    if (operation) operation->Finish();
}

void WebRequest::Abort() {
    if (!flight_ || isDone()) return;
    flight_->transfer->Abort();
    flight_->owner = nullptr;
    Complete(Result::ConnectionError, 0, "Request aborted");
}

void WebRequest::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (flight_) {
        flight_->transfer->Abort();
        flight_->owner = nullptr;
        flight_.reset();
    }
    requestBody_.clear();
    requestBody_.shrink_to_fit();
    if (operation_) operation_->Finish();
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    for (const auto& [key, value] : responseHeaders_)
        if (runtime::EqualsIgnoreCaseAscii(key, name)) return value;
    return {};
}

std::uint64_t WebRequest::downloadedBytes() const {
    if (flight_) return flight_->transfer->BytesReceived();
    return body_.size();
}

float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    if (!flight_) return 0.0f;
    std::uint64_t expected = flight_->transfer->ExpectedBytes();
    if (expected == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(flight_->transfer->BytesReceived()) / static_cast<float>(expected));
}

}  // namespace engine
