/*
 * Implements the slower paths of a growable report writer: growth, text that the inline write
 * passes on, raw byte ranges and disposal. The inline writes call Grow when a value does not fit,
 * and WriteText for text that is not short ASCII with room to spare. Both sides share writeIndex_
 * and maxCapacity_, and maxCapacity_ has to equal the size of rawBuffer_.
 */
#include "Runtime/Utils/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "Utf.h"

namespace zantrel::perfanalyzer {

ByteBuffer::ByteBuffer(int capacity) {
    if (capacity < 0) throw std::invalid_argument("ByteBuffer capacity " + std::to_string(capacity));
    maxCapacity_ = capacity;
    rawBuffer_.assign(static_cast<std::size_t>(capacity), 0);
}

void ByteBuffer::Grow(int n) {
    if (n < 0) throw std::invalid_argument("ByteBuffer length " + std::to_string(n));
    // Summed in 64 bits, so a write index near the int limit cannot overflow before the check
    // below.
    const std::int64_t needed = static_cast<std::int64_t>(writeIndex_) + n;
    if (needed <= maxCapacity_) return;
    if (needed > std::numeric_limits<std::int32_t>::max())
        throw std::length_error("ByteBuffer would exceed 2147483647 bytes");
    // Doubles unless the request needs more or the cap is reached. With 500 of 512 bytes written,
    // 20 more give 1024 and 2000 more give 2500.
    const std::int64_t doubled =
        std::min<std::int64_t>(2 * static_cast<std::int64_t>(maxCapacity_), std::numeric_limits<std::int32_t>::max());
    maxCapacity_ = static_cast<int>(std::max(needed, doubled));
    rawBuffer_.resize(static_cast<std::size_t>(maxCapacity_), 0);
}

void ByteBuffer::WriteText(std::string_view value) {
    // Valid text (the usual case) is written without a copy; invalid UTF-8 would otherwise
    // stop the whole report, so it is repaired and counted as repaired.
    std::string repaired;
    if (!IsAscii(value) && !runtime::IsValidUtf8(value)) {
        repaired = runtime::SanitizeUtf8(value);
        value = repaired;
    }
    // Measured after the repair, because replacement characters can change the byte count.
    if (value.empty() || value.size() > static_cast<std::size_t>(kMaxStringBytes)) {
        Write(static_cast<std::int16_t>(0));
        return;
    }
    const int n = static_cast<int>(value.size());
    Grow(2 + n);
    // Taken after Grow, since resize can move the storage.
    std::uint8_t* out = rawBuffer_.data() + writeIndex_;
    out[0] = static_cast<std::uint8_t>(n);
    out[1] = static_cast<std::uint8_t>(n >> 8);
    std::memcpy(out + 2, value.data(), value.size());
    writeIndex_ += 2 + n;
}

void ByteBuffer::Write(std::span<const std::uint8_t> buffer, int offset, int length) {
    if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > buffer.size())
        throw std::out_of_range("ByteBuffer write of " + std::to_string(length) + " bytes at " +
                                std::to_string(offset) + " from " + std::to_string(buffer.size()));
    Grow(length);
    if (length > 0)
        std::memcpy(rawBuffer_.data() + writeIndex_, buffer.data() + offset, static_cast<std::size_t>(length));
    writeIndex_ += length;
}

void ByteBuffer::Dispose() {
    DisposeCallback callback = std::move(onDispose_);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly before
    // the callback runs, which may then set a new one.
    onDispose_ = nullptr;
    writeIndex_ = 0;
    if (callback) callback(*this);
}

}  // namespace zantrel::perfanalyzer
