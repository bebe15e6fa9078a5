#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel::perfanalyzer {

// The writer of the report encoding: a growable byte array with a write position and one
// write per primitive type. Integers are little-endian without padding; a string is an int16
// byte count and its UTF-8 bytes (invalid UTF-8 is replaced by U+FFFD before counting; empty
// text and text of more than 1024 bytes are written as the count 0 alone). Floats are never
// written: callers scale them with PerfAnalyzerConvert first.
// Not thread-safe: one owner at a time.
class ByteBuffer {
public:
    using DisposeCallback = std::function<void(ByteBuffer&)>;

    static constexpr int kMaxStringBytes = 1024;

    // A zero-filled buffer of `capacity` bytes (std::invalid_argument when negative).
    explicit ByteBuffer(int capacity);
    static ByteBuffer Allocate(int capacity) { return ByteBuffer(capacity); }

    int WriteIndex() const { return writeIndex_; }
    int Capacity() const { return maxCapacity_; }
    // The whole array; bytes at and after WriteIndex() are stale.
    const std::vector<std::uint8_t>& RawBuffer() const { return rawBuffer_; }
    // The bytes written so far.
    std::span<const std::uint8_t> Written() const { return {rawBuffer_.data(), static_cast<std::size_t>(writeIndex_)}; }

    void SetOnDispose(DisposeCallback callback) { onDispose_ = std::move(callback); }

    // Records are written field by field on every period: the integer writes are inline, with
    // the growth out of line.
    void Write(std::uint8_t value) { Put(value); }
    void Write(bool value) { Put(static_cast<std::uint8_t>(value ? 1 : 0)); }
    void Write(std::int16_t value) { Put(static_cast<std::uint16_t>(value)); }
    void Write(std::uint16_t value) { Put(value); }
    void Write(std::int32_t value) { Put(static_cast<std::uint32_t>(value)); }
    void Write(std::int64_t value) { Put(static_cast<std::uint64_t>(value)); }
    void Write(std::string_view value) {
        // Short ASCII text with room to spare (sample keys, signs, names) is copied inline.
        const std::size_t n = value.size();
        if (n - 1 < static_cast<std::size_t>(kMaxStringBytes) &&
            static_cast<std::size_t>(maxCapacity_ - writeIndex_) >= n + 2 && IsAscii(value)) [[likely]] {
            std::uint8_t* out = rawBuffer_.data() + writeIndex_;
            out[0] = static_cast<std::uint8_t>(n);
            out[1] = static_cast<std::uint8_t>(n >> 8);
            std::memcpy(out + 2, value.data(), n);
            writeIndex_ += static_cast<int>(n) + 2;
            return;
        }
        WriteText(value);
    }
    void Write(const std::string& value) { Write(std::string_view(value)); }
    // A null pointer is written like an empty string.
    void Write(const char* value) { Write(value ? std::string_view(value) : std::string_view()); }
    // `length` bytes of `buffer` from `offset` (std::out_of_range when they do not lie in it).
    void Write(std::span<const std::uint8_t> buffer, int offset, int length);
    // Every other type (floats, size_t, char, ...) must be converted to a field type first.
    template <class T>
    void Write(T) = delete;

    // Grow so that `length` more bytes fit (the writes grow by themselves).
    void EnsureLength(int length) { Grow(length); }
    void EnsureCapacity(int capacity) { Grow(capacity); }

    // WriteIndex 0; capacity and bytes stay.
    void Reset() { writeIndex_ = 0; }
    // Resets the index, clears the callback, then runs the callback it had (once). The buffer
    // stays usable.
    void Dispose();

private:
    template <class U>
    void Put(U value) {
        constexpr int n = static_cast<int>(sizeof(U));
        if (writeIndex_ > maxCapacity_ - n) [[unlikely]]
            Grow(n);
        std::uint8_t* out = rawBuffer_.data() + writeIndex_;
        for (int i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
        writeIndex_ += n;
    }
    void Grow(int n);
    // Any text: repaired when it is not UTF-8, the count 0 alone when empty or too long.
    void WriteText(std::string_view value);
    static bool IsAscii(std::string_view text) {
        unsigned char bits = 0;
        for (const char c : text) bits |= static_cast<unsigned char>(c);
        return bits < 0x80;
    }

    int writeIndex_ = 0;
    int maxCapacity_ = 0;
    std::vector<std::uint8_t> rawBuffer_;
    DisposeCallback onDispose_;
};

}  // namespace zantrel::perfanalyzer
