#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace report {

// A cursor over little-endian report bytes. Every read names its field; a read that does not fit,
// a count out of its range or text that is not UTF-8 throws ReportError with the field's scope
// and the offset where the field starts (base + position).
class ReportReader {
public:
    // base: the offset of bytes[0] in what the offsets count (the file or the body);
    // place: appended to every problem (" in the body" or "").
    ReportReader(std::span<const uint8_t> bytes, std::size_t base, std::string place);

    // Prefix of the field names in errors ("header", "frame record 3", "tail keyEvents[2]").
    void SetScope(std::string scope) { scope_ = std::move(scope); }

    uint8_t Byte(std::string_view field);
    bool Bool(std::string_view field);  // 0 or 1, anything else is out of range
    int16_t Int16(std::string_view field);
    uint16_t UInt16(std::string_view field);
    int32_t Int32(std::string_view field);
    int64_t Int64(std::string_view field);
    // int16 byte count 0..1024, then that many bytes of strict UTF-8.
    std::string String(std::string_view field);
    // An int32 list count; it must be >= 0 and leave room for count elements of at least
    // minElementBytes each.
    std::size_t Count(std::string_view field, std::size_t minElementBytes);
    // A one-byte list count, with the same room check.
    std::size_t ByteCount(std::string_view field, std::size_t minElementBytes);
    std::span<const uint8_t> Take(std::size_t count, std::string_view field);

    std::size_t Offset() const { return base_ + position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }
    // Throws when bytes are left: "<n> trailing bytes after <what>".
    void ExpectEnd(std::string_view what) const;

    [[noreturn]] void Fail(std::string_view field, const std::string& problem, std::size_t offset) const;

private:
    const uint8_t* Need(std::size_t count, std::string_view field);
    uint64_t Little(std::size_t width, std::string_view field);
    void CheckRoom(std::string_view field, int64_t count, std::size_t minElementBytes, std::size_t at) const;

    std::span<const uint8_t> bytes_;
    std::size_t base_;
    std::string place_;
    std::string scope_;
    std::size_t position_ = 0;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text);

}  // namespace report
