/*
 * Pins the results of HashUtil: shortened SHA-1 hashes of paths, SHA-1 over streams, xxHash of
 * strings and streams, and SHA-256 text. Expected values are either fixed strings or what the
 * runtime's own hash functions give for the same bytes. GetSHA1HashForDic fills a memo that
 * GetNameToHash searches from hash back to path, whereas ComputeSHA1Hash leaves the memo alone.
 * The memo is shared by the whole process, so the fixture resets it before each test.
 */
#include "Scripts/Utils/HashUtil.h"

#include "Hash.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

using zantrel::HashUtil;

namespace {

class HashUtilTest : public ::testing::Test {
protected:
    void SetUp() override { HashUtil::ResetForTests(); }
};

TEST_F(HashUtilTest, PathHashVectors) {
    struct Case {
        const char* path;
        const char* hash;
    };
    const Case cases[] = {
        {"Assets/Bundle/Base", "43df598208"},   {"Assets\\Bundle\\Base", "43df598208"},  // backslashes count as slashes
        {"Assets/Bundle/Base/", "6695873461"},  // a trailing separator is part of the path
        {"Assets/Bundle/Base\\", "6695873461"}, {"Assets/Bundle/Dll/AotDll", "2a32370830"},
        {"AssetManifest.asset", "6e8a43f16b"},  {"", ""},
    };
    // The memoising and the plain function must agree, so either can be used to check the other in
    // the tests below.
    for (const auto& c : cases) {
        EXPECT_EQ(HashUtil::GetSHA1HashForDic(c.path), c.hash) << c.path;
        EXPECT_EQ(HashUtil::ComputeSHA1Hash(c.path), c.hash) << c.path;
    }
}

TEST_F(HashUtilTest, ReverseLookupKnowsOnlyMemoisedPaths) {
    EXPECT_FALSE(HashUtil::GetNameToHash("43df598208"));
    HashUtil::ComputeSHA1Hash("Assets/Bundle/Base");  // not memoised
    EXPECT_FALSE(HashUtil::GetNameToHash("43df598208"));
    HashUtil::GetSHA1HashForDic("Assets/Bundle/Base");
    // Both spellings have the same hash, so the reverse lookup must settle on one; a later
    // spelling does not displace the earlier.
    HashUtil::GetSHA1HashForDic("Assets\\Bundle\\Base");
    EXPECT_EQ(HashUtil::GetNameToHash("43df598208"), "Assets/Bundle/Base");  // the first one memoised
}

TEST_F(HashUtilTest, StreamSha1IsCutToTheAskedLength) {
    // Hashing reads a stream to its end, so each call gets its own.
    std::istringstream a("abc"), b("abc"), c("abc");
    EXPECT_EQ(HashUtil::ComputeSHA1Hash(a, 8), "a9993e36");
    // The length counts hex digits. A SHA-1 has 40, so asking for 100 gives them all, and so does
    // a negative length.
    EXPECT_EQ(HashUtil::ComputeSHA1Hash(b, 100), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(HashUtil::ComputeSHA1Hash(c, -1), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST_F(HashUtilTest, StringXxHashRunsOverUtf16LittleEndianUnits) {
    // "aé😀": a, U+00E9, then a surrogate pair D83D DE00.
    const std::vector<uint8_t> units = {0x61, 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE};
    // The argument is UTF-8 and must be converted before hashing: C3 A9 becomes the unit 00E9, and
    // F0 9F 98 80 becomes the pair D83D DE00. That makes four units, or eight bytes. The 7 is the
    // seed.
    EXPECT_EQ(HashUtil::ComputeHash32("a\xC3\xA9\xF0\x9F\x98\x80", 7), runtime::XxHash32(units, 7));
    EXPECT_EQ(HashUtil::ComputeHash64("a\xC3\xA9\xF0\x9F\x98\x80", 7), runtime::XxHash64(units, 7));
    // Guards against hashing the UTF-8 bytes directly: "ab" is 61 62 there, but 61 00 62 00 as
    // UTF-16.
    EXPECT_NE(HashUtil::ComputeHash64("ab", 0), runtime::XxHash64(std::string_view("ab"), 0));
}

TEST_F(HashUtilTest, StreamXxHashMatchesOneShotForAnyBlockSize) {
    std::string data(1000, '\0');
    // The cast keeps the low byte, so the values wrap: index 37 gives 259, stored as 3.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    // The block size may change how the stream is read but not the hash. With 3, the 1000 bytes
    // leave a last block of one byte; 4096 exceeds the data; 0 must still work.
    for (int block : {1, 3, 64, 4096, 0}) {
        std::istringstream s32(data), s64(data);
        EXPECT_EQ(HashUtil::ComputeHash32(s32, block, 9), runtime::XxHash32(data, 9)) << block;
        EXPECT_EQ(HashUtil::ComputeHash64(s64, block, 9), runtime::XxHash64(data, 9)) << block;
    }
}

TEST_F(HashUtilTest, Sha256IsBase64) {
    EXPECT_EQ(HashUtil::ComputeSHA256Hash("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    EXPECT_EQ(HashUtil::ComputeSHA256Hash(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
}

// Many paths of one length that differ only in their last characters, looked up again after the
// memo grew several times: every hit gives that path's own hash, and a reset memo forgets them.
TEST_F(HashUtilTest, MemoHitsGiveEachPathItsOwnHash) {
    std::vector<std::string> paths;
    // Counting from 10000 to 12999 keeps the number at five digits, so the paths all have one
    // length.
    for (int i = 0; i < 3000; ++i) paths.push_back("Assets/Bundle/Art/Item_" + std::to_string(10000 + i) + ".prefab");
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& p : paths) ASSERT_EQ(HashUtil::GetSHA1HashForDic(p), HashUtil::ComputeSHA1Hash(p)) << p;
    }
    HashUtil::ResetForTests();
    // Computing the hash for the question does not put the path back into the memo, so the lookup
    // still fails.
    EXPECT_FALSE(HashUtil::GetNameToHash(HashUtil::ComputeSHA1Hash(paths[5])));
    EXPECT_EQ(HashUtil::GetSHA1HashForDic(paths[5]), HashUtil::ComputeSHA1Hash(paths[5]));
    EXPECT_EQ(HashUtil::GetNameToHash(HashUtil::ComputeSHA1Hash(paths[5])), paths[5]);
}

TEST_F(HashUtilTest, MemoIsSafeFromManyThreads) {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            // The modulo makes each thread ask for the same 50 paths four times over, so the
            // threads meet on the same entries.
            for (int i = 0; i < 200; ++i) HashUtil::GetSHA1HashForDic("Bundle/p" + std::to_string(i % 50));
        });
    }
    // Destroying a jthread joins it, so no thread is still using the memo when the checks start.
    threads.clear();
    EXPECT_EQ(HashUtil::GetSHA1HashForDic("Bundle/p7"), HashUtil::ComputeSHA1Hash("Bundle/p7"));
    EXPECT_EQ(HashUtil::GetNameToHash(HashUtil::ComputeSHA1Hash("Bundle/p7")), "Bundle/p7");
}

}  // namespace
