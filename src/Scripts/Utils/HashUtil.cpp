#include "Scripts/Utils/HashUtil.h"

#include "Hash.h"
#include "Utf.h"

#include <openssl/evp.h>
#include <xxhash.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace zantrel {
namespace {

constexpr size_t kPathHashDigits = 10;
constexpr int kDefaultBlock = 4096;

// Looked up by string_view, so that a hit builds no key.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return XXH3_64bits(s.data(), s.size()); }
};
using TextMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

struct Memo {
    std::shared_mutex mutex;
    TextMap hashByPath;
    // Reverse lookup; the first path seen for a hash keeps it.
    TextMap pathByHash;
};

Memo& TheMemo() {
    static Memo memo;
    return memo;
}

// Bumped when the memo is emptied: every thread's front below drops what it holds.
std::atomic<std::uint64_t> gMemoGeneration{0};

// A per-thread front of the memo: the pairs this thread has looked up, in an open-addressing
// table keyed by the path's XXH3, so that a hit takes no lock and chases no bucket list. A slot is
// 16 bytes (the key and where the path, followed by its hash, sits in one text arena), so that a
// hit reads one slot of a small table and one stretch of the arena. It holds only pairs already in
// the memo (so the reverse lookup has them) and empties itself when the memo was emptied.
class MemoFront {
public:
    // The generation the caller saw before looking; a pair found under an older one is not kept.
    std::uint64_t Begin() {
        const std::uint64_t generation = gMemoGeneration.load(std::memory_order_acquire);
        if (generation != generation_) {
            slots_.clear();
            arena_.clear();
            used_ = 0;
            generation_ = generation;
        }
        return generation;
    }

    // The hash of `path` when this front holds it.
    std::optional<std::string_view> Find(std::string_view path, std::uint64_t key) const {
        if (slots_.empty()) return std::nullopt;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = key & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.pathLength == 0) return std::nullopt;
            if (slot.key != key || slot.pathLength != path.size()) continue;
            const char* text = arena_.data() + slot.offset;
            if (std::memcmp(text, path.data(), path.size()) == 0) {
                return std::string_view(text + path.size(), slot.hashLength);
            }
        }
    }

    void Put(std::string_view path, std::uint64_t key, std::string_view hash, std::uint64_t generation) {
        if (generation != gMemoGeneration.load(std::memory_order_acquire) || generation != generation_) return;
        // Whatever does not fit a slot is left to the shared memo.
        if (path.size() > kMaxLength || hash.size() > kMaxLength ||
            arena_.size() + path.size() + hash.size() > kMaxArena) {
            return;
        }
        if ((used_ + 1) * 4 > slots_.size() * 3) grow();
        place(Slot{key, static_cast<std::uint32_t>(arena_.size()), static_cast<std::uint16_t>(path.size()),
                   static_cast<std::uint16_t>(hash.size())});
        arena_.insert(arena_.end(), path.begin(), path.end());
        arena_.insert(arena_.end(), hash.begin(), hash.end());
        ++used_;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t offset = 0;      // of the path in the arena; its hash follows it
        std::uint16_t pathLength = 0;  // 0: a free slot (an empty path is never memoised)
        std::uint16_t hashLength = 0;
    };
    static_assert(sizeof(Slot) == 16);
    static constexpr std::size_t kMaxLength = 0xFFFF;
    static constexpr std::size_t kMaxArena = 0xFFFFFFFFu;

    void place(const Slot& slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = slot.key & mask;
        while (slots_[i].pathLength != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& slot : old) {
            if (slot.pathLength != 0) place(slot);
        }
    }

    std::vector<Slot> slots_;  // a power of two in size, at most three quarters used
    std::vector<char> arena_;  // each path followed by its hash, one pair after another
    std::size_t used_ = 0;
    std::uint64_t generation_ = 0;
};

MemoFront& Front() {
    thread_local MemoFront front;
    return front;
}

std::vector<uint8_t> Utf16Le(std::string_view s) {
    const std::u16string units = runtime::ToUtf16(s);
    std::vector<uint8_t> out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    return out;
}

template <typename Fn>
void ReadBlocks(std::istream& stream, int bufferSize, Fn&& fn) {
    std::vector<char> buf(static_cast<size_t>(bufferSize > 0 ? bufferSize : kDefaultBlock));
    while (stream) {
        stream.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const auto got = stream.gcount();
        if (got <= 0) break;
        fn(buf.data(), static_cast<size_t>(got));
    }
}

}  // namespace

std::string HashUtil::ComputeSHA1Hash(std::string_view input) {
    if (input.empty()) return {};
    std::array<uint8_t, 20> digest;
    if (input.find('\\') == std::string_view::npos) {
        digest = runtime::Sha1(input);
    } else {
        std::string path(input);
        for (char& c : path)
            if (c == '\\') c = '/';
        digest = runtime::Sha1(path);
    }
    return runtime::ToHex(std::span<const uint8_t>(digest.data(), kPathHashDigits / 2));
}

std::string HashUtil::GetSHA1HashForDic(std::string_view input) {
    if (input.empty()) return {};
    const std::uint64_t key = XXH3_64bits(input.data(), input.size());
    MemoFront& front = Front();
    const std::uint64_t generation = front.Begin();
    if (const auto hit = front.Find(input, key)) return std::string(*hit);
    Memo& memo = TheMemo();
    {
        std::shared_lock lock(memo.mutex);
        if (auto it = memo.hashByPath.find(input); it != memo.hashByPath.end()) {
            front.Put(input, key, it->second, generation);
            return it->second;
        }
    }
    std::string hash = ComputeSHA1Hash(input);
    {
        std::unique_lock lock(memo.mutex);
        memo.hashByPath.try_emplace(std::string(input), hash);
        memo.pathByHash.try_emplace(hash, input);
    }
    front.Put(input, key, hash, generation);
    return hash;
}

std::optional<std::string> HashUtil::GetNameToHash(std::string_view hashedName) {
    Memo& memo = TheMemo();
    std::shared_lock lock(memo.mutex);
    if (auto it = memo.pathByHash.find(hashedName); it != memo.pathByHash.end()) return it->second;
    return std::nullopt;
}

std::string HashUtil::ComputeSHA1Hash(std::istream& stream, int hashLen) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1) return {};
    ReadBlocks(stream, kDefaultBlock, [&](const char* p, size_t n) { EVP_DigestUpdate(ctx.get(), p, n); });
    std::array<uint8_t, 20> digest{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &len) != 1) return {};
    std::string hex = runtime::ToHex(digest);
    if (hashLen >= 0 && static_cast<size_t>(hashLen) < hex.size()) hex.resize(static_cast<size_t>(hashLen));
    return hex;
}

uint32_t HashUtil::ComputeHash32(std::string_view str, uint32_t seed) { return runtime::XxHash32(Utf16Le(str), seed); }

uint64_t HashUtil::ComputeHash64(std::string_view str, uint64_t seed) { return runtime::XxHash64(Utf16Le(str), seed); }

uint32_t HashUtil::ComputeHash32(std::istream& stream, int bufferSize, uint32_t seed) {
    std::unique_ptr<XXH32_state_t, decltype(&XXH32_freeState)> st(XXH32_createState(), &XXH32_freeState);
    XXH32_reset(st.get(), seed);
    ReadBlocks(stream, bufferSize, [&](const char* p, size_t n) { XXH32_update(st.get(), p, n); });
    return XXH32_digest(st.get());
}

uint64_t HashUtil::ComputeHash64(std::istream& stream, int bufferSize, uint64_t seed) {
    std::unique_ptr<XXH64_state_t, decltype(&XXH64_freeState)> st(XXH64_createState(), &XXH64_freeState);
    XXH64_reset(st.get(), seed);
    ReadBlocks(stream, bufferSize, [&](const char* p, size_t n) { XXH64_update(st.get(), p, n); });
    return XXH64_digest(st.get());
}

std::string HashUtil::ComputeSHA256Hash(std::string_view str) {
    const auto digest = runtime::Sha256(str);
    std::string out(4 * ((digest.size() + 2) / 3), '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest.data(), static_cast<int>(digest.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

void HashUtil::ResetForTests() {
    Memo& memo = TheMemo();
    std::unique_lock lock(memo.mutex);
    memo.hashByPath.clear();
    memo.pathByHash.clear();
    gMemoGeneration.fetch_add(1, std::memory_order_release);
}

}  // namespace zantrel
