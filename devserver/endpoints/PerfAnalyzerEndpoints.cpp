/*
 * Serves configuration, report uploads and image uploads, each behind the same token check.
 * Reports are decoded before anything is kept, then stored as numbered files when a directory is
 * set, and recorded in memory either way. Images are unpacked, checked and written under their own
 * name. The settings and the received data share mutex_, which the handlers hold for short
 * stretches, copying out what they need, except that report files are written under it.
 */
#include "endpoints/PerfAnalyzerEndpoints.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <span>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "ReportDecoder.h"
#include "ReportError.h"
#include "Server.h"

namespace devserver {
namespace {

// A JSON number when asked for and the text is a plain integer, else the text.
nlohmann::json Value(const std::string& text, bool asNumber) {
    if (asNumber && !text.empty()) {
        std::int64_t number = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, number);
        // The whole text must be used up: "12" becomes 12, while "12abc" and numbers too large for
        // 64 bits stay texts.
        if (ec == std::errc{} && ptr == end) return number;
    }
    return text;
}

// GZip (or zlib) data unpacked, at most `limit` bytes; none when corrupt, cut short or larger.
std::optional<std::string> Gunzip(const std::string& packed, std::size_t limit) {
    z_stream stream{};
    // 15 is the largest window, and adding 32 makes zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    char chunk[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        // Input that ends too early makes inflate report a buffer error here, as it can make no
        // more progress.
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - stream.avail_out);
        // The limit is tested after each chunk, so memory use passes it by at most 64 KiB.
        // Overwriting the status also refuses data whose last chunk crosses the limit.
        if (out.size() > limit) status = Z_MEM_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

// Tests only the start marker FF D8 and the end marker FF D9. The size test comes first because
// b() does no range check, and bytes.size() - 2 would wrap on an empty text.
bool IsJpeg(const std::string& bytes) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    return bytes.size() >= 4 && b(0) == 0xFF && b(1) == 0xD8 && b(bytes.size() - 2) == 0xFF &&
           b(bytes.size() - 1) == 0xD9;
}

// The allowed characters include no path separator, so a name joined to a directory stays directly
// inside it: "a-1.b" passes, "a/b" and ".." do not.
bool SafeFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '.' || c == '_' || c == '-';
    });
}

}  // namespace

PerfAnalyzerEndpoints::PerfAnalyzerEndpoints(std::string expectedToken) : expectedToken_(std::move(expectedToken)) {}

void PerfAnalyzerEndpoints::SetExpectedToken(std::string token) {
    std::lock_guard lock(mutex_);
    expectedToken_ = std::move(token);
}

void PerfAnalyzerEndpoints::SetConfigReply(ConfigReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

PerfAnalyzerEndpoints::ConfigReply PerfAnalyzerEndpoints::GetConfigReply() const {
    std::lock_guard lock(mutex_);
    return reply_;
}

// With no expected token set, only the form is tested: exactly 24 letters or digits. It takes
// mutex_ itself, so callers must not hold it.
bool PerfAnalyzerEndpoints::TokenAccepted(const std::string& token) const {
    std::lock_guard lock(mutex_);
    if (!expectedToken_.empty()) return token == expectedToken_;
    return token.size() == 24 &&
           std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

Response PerfAnalyzerEndpoints::AnswerGetConfig(const Request& request) const {
    if (!TokenAccepted(request.Header("Authorization"))) {
        return Response::Json({{"code", 401}, {"message", "invalid token"}}, 401);
    }
    // Working on one copy keeps the fields consistent if SetConfigReply runs meanwhile.
    const ConfigReply reply = GetConfigReply();
    // A raw body replaces the whole answer, and the other reply fields are ignored.
    if (reply.rawBody) return Response::Text(*reply.rawBody);

    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    nlohmann::json body = nlohmann::json::object();
    body["feature"] = Value(reply.feature, reply.valuesAsNumbers);
    body["device_level"] = Value(reply.deviceLevel, reply.valuesAsNumbers);
    if (reply.highFrameRateStatus) {
        body["device_high_frame_rate_status"] = Value(*reply.highFrameRateStatus, reply.valuesAsNumbers);
    }
    // The time is made a text first so that Value can give either form: 1700000000 or
    // "1700000000".
    const std::string time = std::to_string(reply.time.value_or(now));
    body["time"] = Value(time, reply.valuesAsNumbers);
    return Response::Json(body);
}

void PerfAnalyzerEndpoints::SetReportStore(std::filesystem::path dir, std::function<void(const std::string&)> print) {
    std::lock_guard lock(mutex_);
    reportDir_ = std::move(dir);
    print_ = std::move(print);
    // Numbering starts again for the new directory; Store skips the names already taken there.
    nextReport_ = 1;
}

std::vector<PerfAnalyzerEndpoints::Upload> PerfAnalyzerEndpoints::Uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

// Returns the new file's name, or an empty text with error filled in. A failure returns before the
// number is advanced, so the next upload tries the same one.
std::string PerfAnalyzerEndpoints::Store(const std::string& body, std::string& error) {
    // Called with mutex_ held: numbers are taken one at a time.
    std::error_code ec;
    std::filesystem::create_directories(reportDir_, ec);
    if (ec) {
        error = "cannot create " + reportDir_.string() + ": " + ec.message();
        return {};
    }
    for (;; ++nextReport_) {
        char name[32];
        // Numbers are padded to four digits and simply grow longer after 9999: report-0001.json,
        // report-10000.json.
        std::snprintf(name, sizeof(name), "report-%04u.json", nextReport_);
        const std::filesystem::path file = reportDir_ / name;
        if (std::filesystem::exists(file, ec)) continue;
        // The data goes to a temporary name first, so a reader does not meet a half-written report
        // under its final name.
        const std::filesystem::path temporary = file.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(body.data(), static_cast<std::streamsize>(body.size()));
            out.flush();
            if (!out) {
                error = "cannot write " + temporary.string();
                std::filesystem::remove(temporary, ec);
                return {};
            }
        }
        std::filesystem::rename(temporary, file, ec);
        if (ec) {
            error = "cannot rename " + temporary.string() + ": " + ec.message();
            std::filesystem::remove(temporary, ec);
            return {};
        }
        // The return leaves the loop before its own increment runs, so the used number is passed
        // here.
        ++nextReport_;
        return name;
    }
}

Response PerfAnalyzerEndpoints::AnswerUpload(const Request& request) {
    if (!TokenAccepted(request.Header("Authorization"))) {
        return Response::Json({{"code", 401}, {"message", "invalid token"}}, 401);
    }
    Upload upload;
    try {
        const auto* bytes = reinterpret_cast<const uint8_t*>(request.body.data());
        // Decoding runs before the lock is taken, so a large report does not hold up other
        // requests, and a bad one gets 400 with nothing stored.
        const auto decoded = report::ReportDecoder::DecodeReport(std::span<const uint8_t>(bytes, request.body.size()));
        upload.type = decoded.summary.type;
        upload.records = decoded.summary.records;
        upload.frameIndex = decoded.summary.frameIndex;
        upload.bytes = decoded.summary.bytes;
        upload.liveLinkId = decoded.json["header"]["liveLinkId"].get<std::string>();
    } catch (const report::ReportError& e) {
        return Response::Text(e.what(), 400);
    }
    upload.body = request.body;

    std::function<void(const std::string&)> print;
    std::string line;
    {
        // Storing and recording under one lock keeps the file numbers in the same order as
        // uploads_.
        std::lock_guard lock(mutex_);
        if (!reportDir_.empty()) {
            std::string error;
            upload.file = Store(request.body, error);
            // An upload that could not be stored is not recorded, so it does not appear in
            // Uploads().
            if (upload.file.empty()) return Response::Text(error, 500);
            print = print_;
            line = "upload2: " + upload.file + " " + upload.type + " " + std::to_string(upload.records) + " records " +
                   std::to_string(upload.bytes) + " bytes";
        }
        uploads_.push_back(upload);
    }
    // The sink is called through a copy after the lock is released, so it may call Uploads()
    // itself.
    if (print) print(line);
    return Response::Json({{"code", 200}, {"message", "ok"}, {"records", upload.records}});
}

std::vector<std::string> PerfAnalyzerEndpoints::ReceivedImages() const {
    std::lock_guard lock(mutex_);
    return receivedImages_;
}

Response PerfAnalyzerEndpoints::AnswerUploadImage(const Request& request) const {
    if (!TokenAccepted(request.Header("Authorization"))) {
        return Response::Json({{"code", 401}, {"message", "invalid token"}}, 401);
    }
    const Request::FormPart* image = request.Part("image");
    if (!image) return Response::Json({{"code", 400}, {"message", "no image part"}}, 400);
    const std::optional<std::string> jpeg = Gunzip(image->content, kMaxImageBytes);
    if (!jpeg || !IsJpeg(*jpeg))
        return Response::Json({{"code", 400}, {"message", "image is not a gzipped JPEG"}}, 400);

    std::filesystem::path dir;
    std::function<void(const std::string&)> log;
    {
        std::lock_guard lock(mutex_);
        // The name is recorded before any file is written, so its presence in ReceivedImages()
        // does not prove that the image was stored.
        receivedImages_.push_back(image->filename);
        dir = reportDir_;
        log = print_;
    }
    // An unsuitable name, or no directory, skips the storing but still gets the normal answer.
    if (!dir.empty() && SafeFileName(image->filename)) {
        std::error_code made;
        std::filesystem::create_directories(dir, made);
        const std::string name = image->filename + ".jpg";
        const std::filesystem::path target = dir / name;
        const std::filesystem::path part = dir / (name + ".part");
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out.write(jpeg->data(), static_cast<std::streamsize>(jpeg->size()));
            // Flushing brings out buffered write errors before the rename, and the end of the
            // block closes the file.
            if (!out.flush()) return Response::Json({{"code", 500}, {"message", "cannot store the image"}}, 500);
        }
        std::error_code ec;
        // An earlier image of the same name is replaced.
        std::filesystem::rename(part, target, ec);
        if (ec) return Response::Json({{"code", 500}, {"message", "cannot store the image"}}, 500);
        if (log) log("upload_image: " + name + " " + std::to_string(jpeg->size()) + " bytes");
    }
    return Response::Json("ok");
}

// Each handler shares ownership of endpoints, so the object lives as long as the routes do.
void RegisterPerfAnalyzerEndpoints(Server& server, std::shared_ptr<PerfAnalyzerEndpoints> endpoints) {
    server.Route("GET", PerfAnalyzerEndpoints::kConfigPath,
                 [endpoints](const Request& request) { return endpoints->AnswerGetConfig(request); });
    server.Route("POST", PerfAnalyzerEndpoints::kUploadPath,
                 [endpoints](const Request& request) { return endpoints->AnswerUpload(request); });
    server.Route("POST", PerfAnalyzerEndpoints::kUploadImagePath,
                 [endpoints](const Request& request) { return endpoints->AnswerUploadImage(request); });
}

}  // namespace devserver
