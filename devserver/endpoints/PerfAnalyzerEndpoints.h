#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Request.h"
#include "Response.h"

namespace devserver {

class Server;

// The analysis server's HTTP endpoints: the configuration "GET /1.0/report/get_config",
// scriptable by tests, the screenshot upload "POST /1.0/report/upload_image" and the report
// upload "POST /1.0/report/upload2", whose body is decoded
// with the independent report reader (tools/report): 400 with the reader's message when it does
// not decode, else 200. Both need the expected token in "Authorization" (by default any token
// of 24 letters and digits); otherwise 401. Transport faults (status, drop, fail-first-N) are
// the server's fault table on the same paths. Thread-safe.
class PerfAnalyzerEndpoints {
public:
    static constexpr const char* kConfigPath = "/1.0/report/get_config";
    static constexpr const char* kUploadPath = "/1.0/report/upload2";
    static constexpr const char* kUploadImagePath = "/1.0/report/upload_image";
    // Largest screenshot kept once unpacked.
    static constexpr std::size_t kMaxImageBytes = std::size_t{64} << 20;

    // One report taken by the upload endpoint.
    struct Upload {
        std::string file;  // stored name ("report-0001.json"), empty without a report folder
        std::string type;  // "Normal" or "AppKill"
        std::size_t records = 0;
        unsigned frameIndex = 0;
        std::size_t bytes = 0;
        std::string liveLinkId;  // the header's live-link id
        std::string body;        // the report file as uploaded
    };

    struct ConfigReply {
        std::string feature;            // ids to close, comma-separated, or "-1"
        std::string deviceLevel = "0";  // 0: the client keeps its own estimate
        std::optional<std::string> highFrameRateStatus;
        std::optional<std::int64_t> time;  // server Unix seconds; none: now
        // Integers go out as JSON numbers instead of strings (the client reads both).
        bool valuesAsNumbers = false;
        // Sent as the whole body instead of the above (malformed replies).
        std::optional<std::string> rawBody;
    };

    // expectedToken empty: any 24 letters and digits.
    explicit PerfAnalyzerEndpoints(std::string expectedToken = {});

    void SetExpectedToken(std::string token);
    void SetConfigReply(ConfigReply reply);
    ConfigReply GetConfigReply() const;

    Response AnswerGetConfig(const Request& request) const;

    // Accepted reports are stored in dir as report-NNNN.json (the next free number from 0001,
    // written to a temporary file and renamed) and announced through print as
    // "upload2: report-NNNN.json <Normal|AppKill> <records> records <bytes> bytes".
    // An empty dir keeps them in memory only. Screenshots are kept in the same folder.
    void SetReportStore(std::filesystem::path dir, std::function<void(const std::string&)> print);
    Response AnswerUpload(const Request& request);
    // The reports accepted so far, oldest first.
    std::vector<Upload> Uploads() const;

    // The multipart part "image" must unpack (GZip) to a JPEG (FF D8 ... FF D9): otherwise 400.
    // Answers the JSON string "ok". With a report folder the JPEG is kept there as
    // <file name>.jpg, announced as "upload_image: <name>.jpg <bytes> bytes", when the file name
    // keeps to [A-Za-z0-9._-] (otherwise it is accepted but not kept).
    Response AnswerUploadImage(const Request& request) const;
    // Names of the screenshots received, in order.
    std::vector<std::string> ReceivedImages() const;

private:
    bool TokenAccepted(const std::string& token) const;
    // The stored name, or an error text.
    std::string Store(const std::string& body, std::string& error);

    mutable std::mutex mutex_;
    std::string expectedToken_;
    ConfigReply reply_;
    std::filesystem::path reportDir_;
    std::function<void(const std::string&)> print_;
    unsigned nextReport_ = 1;
    std::vector<Upload> uploads_;
    mutable std::vector<std::string> receivedImages_;
};

// Adds the analysis server's endpoints to the server.
void RegisterPerfAnalyzerEndpoints(
    Server& server, std::shared_ptr<PerfAnalyzerEndpoints> endpoints = std::make_shared<PerfAnalyzerEndpoints>());

}  // namespace devserver
