#include "UI/ColorUtility.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "Color32.h"
#include "Utf.h"

namespace engine {

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::array<std::pair<std::string_view, const char*>, 22> kNamed = {{
    {"red", "ff0000ff"},       {"cyan", "00ffffff"},    {"blue", "0000ffff"},   {"darkblue", "0000a0ff"},
    {"lightblue", "add8e6ff"}, {"purple", "800080ff"},  {"yellow", "ffff00ff"}, {"lime", "00ff00ff"},
    {"fuchsia", "ff00ffff"},   {"white", "ffffffff"},   {"silver", "c0c0c0ff"}, {"grey", "808080ff"},
    {"black", "000000ff"},     {"orange", "ffa500ff"},  {"brown", "a52a2aff"},  {"maroon", "800000ff"},
    {"green", "008000ff"},     {"olive", "808000ff"},   {"navy", "000080ff"},   {"teal", "008080ff"},
    {"aqua", "00ffffff"},      {"magenta", "ff00ffff"},
}};

}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    std::string_view hex;
    if (!text.empty() && text.front() == '#') {
        hex = text.substr(1);
    } else {
        for (const auto& [name, value] : kNamed) {
            if (runtime::EqualsIgnoreCaseAscii(name, text)) {
                hex = value;
                break;
            }
        }
        if (hex.empty()) return false;
    }
    for (char c : hex) {
        if (Hex(c) < 0) return false;
    }
    int digits[8] = {15, 15, 15, 15, 15, 15, 15, 15};
    Color32 c32{0, 0, 0, 255};
    if (hex.size() == 3 || hex.size() == 4) {
        for (std::size_t i = 0; i < hex.size(); ++i) digits[i] = Hex(hex[i]);
        c32.r = static_cast<std::uint8_t>(digits[0] * 17);
        c32.g = static_cast<std::uint8_t>(digits[1] * 17);
        c32.b = static_cast<std::uint8_t>(digits[2] * 17);
        c32.a = static_cast<std::uint8_t>(hex.size() == 4 ? digits[3] * 17 : 255);
    } else if (hex.size() == 6 || hex.size() == 8) {
        for (std::size_t i = 0; i < hex.size(); ++i) digits[i] = Hex(hex[i]);
        c32.r = static_cast<std::uint8_t>(digits[0] * 16 + digits[1]);
        c32.g = static_cast<std::uint8_t>(digits[2] * 16 + digits[3]);
        c32.b = static_cast<std::uint8_t>(digits[4] * 16 + digits[5]);
        c32.a = static_cast<std::uint8_t>(hex.size() == 8 ? digits[6] * 16 + digits[7] : 255);
    } else {
        return false;
    }
    color = Color(c32);
    return true;
}

std::optional<Color> ColorUtility::ParseHtmlString(std::string_view text) {
    Color c;
    if (!TryParseHtmlString(text, c)) return std::nullopt;
    return c;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color) {
    Color32 c = color;
    return fmt::format("{:02X}{:02X}{:02X}", c.r, c.g, c.b);
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) {
    Color32 c = color;
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a);
}

}  // namespace engine
