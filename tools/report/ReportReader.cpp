/*
 * Walks a borrowed byte span from front to back and turns it into integers, strings and sub-spans.
 * All reads go through Need, which checks the length left and then advances the position; Little
 * builds the integers on top of it. Failures inside a field go through Fail, which adds the
 * current scope and field name. The span's memory must outlive the reader.
 */
#include "ReportReader.h"

#include "ReportError.h"

#include <utility>

namespace report {

ReportReader::ReportReader(std::span<const uint8_t> bytes, std::size_t base, std::string place)
    : bytes_(bytes), base_(base), place_(std::move(place)) {}

// Joins only the parts that are set, so scope "header" and field "size" give "header size: overrun
// ...", while an empty scope and field leave just the problem. ReportError adds the offset after
// place_.
void ReportReader::Fail(std::string_view field, const std::string& problem, std::size_t offset) const {
    std::string what = scope_;
    if (!field.empty()) {
        if (!what.empty()) what += ' ';
        what += field;
    }
    if (!what.empty()) what += ": ";
    throw ReportError(what + problem + place_, offset);
}

// Compares with Remaining() instead of adding count to position_, so a huge count cannot wrap
// around. A failed check leaves the position where it was.
const uint8_t* ReportReader::Need(std::size_t count, std::string_view field) {
    if (count > Remaining()) {
        Fail(field, "overrun (" + std::to_string(count) + " bytes needed, " + std::to_string(Remaining()) + " left)",
             Offset());
    }
    const uint8_t* at = bytes_.data() + position_;
    position_ += count;
    return at;
}

uint64_t ReportReader::Little(std::size_t width, std::string_view field) {
    const uint8_t* at = Need(width, field);
    uint64_t value = 0;
    // Bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234 on a host of either endianness. The cast comes
    // before the shift because a byte promotes to int, too narrow for shifts of 32 and more.
    for (std::size_t i = 0; i < width; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

uint8_t ReportReader::Byte(std::string_view field) { return static_cast<uint8_t>(Little(1, field)); }

bool ReportReader::Bool(std::string_view field) {
    // Taken before the read moves the position, so the error points at the field's start.
    const std::size_t at = Offset();
    const uint8_t value = Byte(field);
    if (value > 1) Fail(field, "bool " + std::to_string(value) + " out of range", at);
    return value == 1;
}

// The cast keeps the bits: FF FF is -1 here and 65535 from UInt16.
int16_t ReportReader::Int16(std::string_view field) { return static_cast<int16_t>(Little(2, field)); }
uint16_t ReportReader::UInt16(std::string_view field) { return static_cast<uint16_t>(Little(2, field)); }
int32_t ReportReader::Int32(std::string_view field) { return static_cast<int32_t>(Little(4, field)); }
int64_t ReportReader::Int64(std::string_view field) { return static_cast<int64_t>(Little(8, field)); }

std::string ReportReader::String(std::string_view field) {
    const std::size_t at = Offset();
    const int16_t count = Int16(field);
    // Must precede the casts to size_t below, where -1 would become a huge length.
    if (count < 0 || count > 1024) Fail(field, "string count " + std::to_string(count) + " out of range", at);
    const uint8_t* text = Need(static_cast<std::size_t>(count), field);
    std::string value(reinterpret_cast<const char*>(text), static_cast<std::size_t>(count));
    if (!IsUtf8(value)) Fail(field, "string is not UTF-8", at);
    return value;
}

void ReportReader::CheckRoom(std::string_view field, int64_t count, std::size_t minElementBytes, std::size_t at) const {
    if (count < 0) Fail(field, "count " + std::to_string(count) + " out of range", at);
    // Dividing avoids the overflow that count * minElementBytes could hit. With 10 bytes left and
    // 4 per element, 10 / 4 = 2, so a count of 3 fails. A minimum of 0 turns this check off.
    if (minElementBytes > 0 && static_cast<uint64_t>(count) > Remaining() / minElementBytes) {
        Fail(field, "count " + std::to_string(count) + " out of range (" + std::to_string(Remaining()) + " bytes left)",
             at);
    }
}

std::size_t ReportReader::Count(std::string_view field, std::size_t minElementBytes) {
    const std::size_t at = Offset();
    const int32_t count = Int32(field);
    CheckRoom(field, count, minElementBytes, at);
    return static_cast<std::size_t>(count);
}

std::size_t ReportReader::ByteCount(std::string_view field, std::size_t minElementBytes) {
    const std::size_t at = Offset();
    const uint8_t count = Byte(field);
    CheckRoom(field, count, minElementBytes, at);
    return count;
}

// The result views the reader's input without copying it.
std::span<const uint8_t> ReportReader::Take(std::size_t count, std::string_view field) {
    const uint8_t* at = Need(count, field);
    return {at, count};
}

void ReportReader::ExpectEnd(std::string_view what) const {
    if (!AtEnd()) {
        throw ReportError(std::to_string(Remaining()) + " trailing bytes after " + std::string(what) + place_,
                          Offset());
    }
}

bool IsUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        uint32_t cp = 0;
        // C0 and C1 could only start overlong forms, F5 and up would pass U+10FFFF, and 80 to BF
        // are continuation bytes, so all of them are refused.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Catches what the lead byte alone cannot: E0 80 80 decodes to 0 (overlong), ED A0 80 to
        // the surrogate D800, F4 90 80 80 to 0x110000. Two-byte forms need no minimum, as C2
        // already starts at 0x80.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace report
