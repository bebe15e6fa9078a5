#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

// Bounded cursor over untrusted bytes: every read checks the remaining length first and
// a failed read leaves the reader failed, so decoders test once at the end of a record.
class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const uint8_t> data) : data_(data) {}

    uint8_t U8() { return static_cast<uint8_t>(Get(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Get(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Get(4)); }
    uint64_t U64() { return Get(8); }
    // n bytes as a view into the source; empty and failed when fewer remain.
    std::span<const uint8_t> Bytes(size_t n) {
        if (failed_ || n > Remaining()) {
            failed_ = true;
            return {};
        }
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    std::string String(size_t n) {
        auto b = Bytes(n);
        return std::string(reinterpret_cast<const char*>(b.data()), b.size());
    }

    size_t Remaining() const { return data_.size() - pos_; }
    size_t Position() const { return pos_; }
    bool Failed() const { return failed_; }

private:
    uint64_t Get(size_t n) {
        if (failed_ || n > Remaining()) {
            failed_ = true;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace engine
