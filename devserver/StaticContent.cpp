#include "StaticContent.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace devserver {

StaticContent::StaticContent(std::filesystem::path root) {
    std::error_code ec;
    root_ = std::filesystem::weakly_canonical(std::filesystem::absolute(root), ec);
    if (ec) root_ = std::filesystem::absolute(root);
}

std::string StaticContent::ContentTypeFor(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    if (ext == ".json" || ext == ".manifest") return "application/json";
    if (ext == ".txt" || ext == ".csv") return "text/plain; charset=utf-8";
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

namespace {

// [first, last] of a single byte range of a file of `size` bytes; none when the header is
// not one well-formed range; first > last when it lies past the end.
std::optional<std::pair<std::size_t, std::size_t>> ParseRange(std::string_view header, std::size_t size) {
    constexpr std::string_view kUnit = "bytes=";
    if (!header.starts_with(kUnit)) return std::nullopt;
    header.remove_prefix(kUnit.size());
    if (header.find(',') != std::string_view::npos) return std::nullopt;
    const std::size_t dash = header.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view text) -> std::optional<std::size_t> {
        std::size_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    };
    const std::string_view from = header.substr(0, dash);
    const std::string_view to = header.substr(dash + 1);
    if (from.empty()) {  // the last n bytes
        auto n = number(to);
        if (!n || *n == 0) return std::nullopt;
        if (size == 0) return std::pair<std::size_t, std::size_t>{1, 0};
        return std::pair<std::size_t, std::size_t>{size - std::min(*n, size), size - 1};
    }
    auto first = number(from);
    if (!first) return std::nullopt;
    std::size_t last = size == 0 ? 0 : size - 1;
    if (!to.empty()) {
        auto end = number(to);
        if (!end || *end < *first) return std::nullopt;
        last = std::min(*end, last);
    }
    if (*first >= size) return std::pair<std::size_t, std::size_t>{1, 0};
    return std::pair<std::size_t, std::size_t>{*first, last};
}

}  // namespace

std::optional<Response> StaticContent::Serve(const Request& request, bool ranges) const {
    if (request.method != "GET" && request.method != "HEAD") return std::nullopt;
    const std::string& path = request.path;
    if (path.empty() || path.front() != '/') return std::nullopt;
    if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return std::nullopt;
    std::filesystem::path relative = std::filesystem::path(path.substr(1));
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::path file = std::filesystem::canonical(root_ / relative, ec);
    if (ec) return std::nullopt;
    // A link may still lead out of the root.
    auto [rootEnd, fileIt] = std::mismatch(root_.begin(), root_.end(), file.begin(), file.end());
    if (rootEnd != root_.end()) return std::nullopt;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;

    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string range = request.Header("Range");
    auto whole = [&] {
        Response response = Response::Bytes(std::move(bytes), ContentTypeFor(file));
        if (ranges) response.headers.emplace_back("Accept-Ranges", "bytes");
        return response;
    };
    if (!ranges || range.empty()) return whole();
    const auto part = ParseRange(range, bytes.size());
    if (!part) return whole();
    const std::string total = std::to_string(bytes.size());
    if (part->first > part->second) {
        Response refused = Response::Text("range not satisfiable", 416);
        refused.headers.emplace_back("Content-Range", "bytes */" + total);
        return refused;
    }
    Response partial =
        Response::Bytes(bytes.substr(part->first, part->second - part->first + 1), ContentTypeFor(file), 206);
    partial.headers.emplace_back(
        "Content-Range", "bytes " + std::to_string(part->first) + "-" + std::to_string(part->second) + "/" + total);
    return partial;
}

}  // namespace devserver
