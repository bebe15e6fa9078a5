#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace runtime {

// Incremental SHA-256 for files too large to hold in memory.
// One instance is used by one thread at a time.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(Sha256Stream&&) noexcept;
    Sha256Stream& operator=(Sha256Stream&&) noexcept;
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void Update(std::span<const uint8_t> data);
    void Update(std::string_view data) {
        Update(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    }
    // Returns the digest of everything fed so far; the stream then starts over empty.
    std::array<uint8_t, 32> Final();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace runtime
