#include "UrlText.h"

#include <charconv>

#include "AsciiText.h"

namespace runtime {
namespace {

// The authority of "scheme://authority/...", or nullopt-like npos when there is no "://".
std::string_view Authority(std::string_view url, size_t* start = nullptr) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    const size_t begin = scheme + 3;
    size_t end = url.find_first_of("/?#", begin);
    if (end == std::string_view::npos) end = url.size();
    if (start) *start = begin;
    return url.substr(begin, end - begin);
}

}  // namespace

std::string UrlForLog(std::string_view url) {
    std::string shown;
    size_t begin = 0;
    const std::string_view authority = Authority(url, &begin);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        shown.append(url.substr(0, begin));
        shown.append("***");
        shown.append(url.substr(begin + at));
    } else {
        shown.assign(url);
    }
    std::string out;
    out.reserve(shown.size());
    for (char c : shown) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::string UrlHost(std::string_view url) {
    if (!StartsWithIgnoreCaseAscii(url, "http://") && !StartsWithIgnoreCaseAscii(url, "https://")) return {};
    std::string_view authority = Authority(url);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host;
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return {};
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return ToLowerInvariant(host);
}

bool IsWebUrl(std::string_view url) {
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return !UrlHost(url).empty();
}

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    // Four decimal parts 0..255, the first 127.
    int parts = 0;
    int first = -1;
    size_t at = 0;
    while (at <= host.size()) {
        size_t dot = host.find('.', at);
        if (dot == std::string_view::npos) dot = host.size();
        const std::string_view part = host.substr(at, dot - at);
        int value = -1;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || ec != std::errc() || end != part.data() + part.size() || value > 255)
            return false;
        if (parts == 0) first = value;
        ++parts;
        at = dot + 1;
        if (dot == host.size()) break;
    }
    return parts == 4 && first == 127;
}

std::string SecureUrlProblem(std::string_view url) {
    if (StartsWithIgnoreCaseAscii(url, "https://")) return UrlHost(url).empty() ? "has no host" : "";
    if (StartsWithIgnoreCaseAscii(url, "http://")) {
        const std::string host = UrlHost(url);
        if (host.empty()) return "has no host";
        if (IsLoopbackHost(host)) return {};
        return "is plain http to a host that is not this device (https is required)";
    }
    return "is not an http or https address";
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace runtime
