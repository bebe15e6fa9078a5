// Hashes 20,000 asset paths of the demo's shape (about 50 bytes each) two ways: HashUtil's first
// path hash (no memo) and a bare OpenSSL SHA-1 with a digest fetched once and one reused context,
// cut to the same 10 hex digits; then looks 2,000 of them up 10 times over in the memo (a game's
// working set of assets). Best of five rounds each, alternating; nanoseconds per path.
#include "BenchReport.h"

#include "Hash.h"
#include "Scripts/Utils/HashUtil.h"

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPaths = 20000;
constexpr int kRounds = 5;

std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    paths.reserve(kPaths);
    for (int i = 0; i < kPaths; ++i)
        paths.push_back("Assets/Bundle/Art/Characters/Hero" + std::to_string(i % 97) + "/Skin_" + std::to_string(i) +
                        ".prefab");
    return paths;
}

template <class F>
double NanosPerPath(const std::vector<std::string>& paths, F&& hash) {
    size_t sink = 0;
    const auto start = Clock::now();
    for (const auto& p : paths) sink += hash(p).size();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    if (sink != paths.size() * 10) std::fprintf(stderr, "path_hash_bench: unexpected hash length\n");
    return ns / static_cast<double>(paths.size());
}

// The peer: what the path hash computes, written straight against OpenSSL.
struct BareEvp {
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~BareEvp() {
        EVP_MD_CTX_free(ctx);
        EVP_MD_free(md);
    }
    std::string operator()(const std::string& path) const {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_DigestInit_ex2(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, path.data(), path.size());
        EVP_DigestFinal_ex(ctx, digest, &len);
        return runtime::ToHex(std::span<const uint8_t>(digest, 5));
    }
};

}  // namespace

int main() {
    if (!bench::Optimised("path_hash_bench")) return bench::kNotOptimised;
    const std::vector<std::string> paths = Paths();
    BareEvp evp;
    if (evp(paths[0]) != zantrel::HashUtil::ComputeSHA1Hash(paths[0])) {
        std::fprintf(stderr, "path_hash_bench: the two hashes disagree\n");
        return 1;
    }
    std::vector<double> first, peer, hit;
    std::vector<std::string> workingSet;
    for (int pass = 0; pass < 10; ++pass) workingSet.insert(workingSet.end(), paths.begin(), paths.begin() + 2000);
    for (const auto& p : paths) zantrel::HashUtil::GetSHA1HashForDic(p);
    for (int round = 0; round < kRounds; ++round) {
        first.push_back(
            NanosPerPath(paths, [](const std::string& p) { return zantrel::HashUtil::ComputeSHA1Hash(p); }));
        peer.push_back(NanosPerPath(paths, evp));
        hit.push_back(
            NanosPerPath(workingSet, [](const std::string& p) { return zantrel::HashUtil::GetSHA1HashForDic(p); }));
    }
    std::printf("path hash of %d paths (about %zu bytes each), median of %d rounds\n", kPaths, paths[kPaths / 2].size(),
                kRounds);
    bench::PrintTimes("first hash", "HashUtil (no memo)", first, "EVP, fetched digest", peer, "ns");
    bench::PrintGoals("memo hit", "HashUtil memo", hit, "ns", 50);
    bench::PrintLoad();
    return 0;
}
