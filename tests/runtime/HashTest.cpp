/*
 * Checks the digests, the keyed hash and the xxHash functions against published values, and the
 * hex helpers that most of these checks print through. The streaming SHA-256 is compared with the
 * one-shot function on the same data, so the two must agree however the input is cut.
 */
#include "Hash.h"

#include <gtest/gtest.h>

#include <string>

namespace runtime {
namespace {

TEST(HashTest, DigestsOfStandardVectors) {
    EXPECT_EQ(ToHex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(ToHex(Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ToHex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ToHex(Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ToHex(Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(HashTest, HmacSha256Rfc4231Case2) {
    EXPECT_EQ(ToHex(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(HashTest, XxHashPublishedValues) {
    constexpr uint32_t kPrime32 = 2654435761u;
    EXPECT_EQ(XxHash32(""), 0x02CC5D05u);
    EXPECT_EQ(XxHash32("", kPrime32), 0x36B78AE7u);
    EXPECT_EQ(XxHash32("abc"), 0x32D153FFu);
    EXPECT_EQ(XxHash64(""), 0xEF46DB3751D8E999ull);
    EXPECT_EQ(XxHash64("", kPrime32), 0xAC75FDA2929B17EFull);
    EXPECT_EQ(XxHash64("abc"), 0x44BC2CF5AD770999ull);
    // The seed must change the result; left out, it does not act as 1.
    EXPECT_NE(XxHash32("abc", 1), XxHash32("abc"));
    EXPECT_NE(XxHash64("abc", 1), XxHash64("abc"));
}

TEST(HashTest, StreamMatchesOneShotAcrossChunks) {
    std::string data;
    // The cast keeps the low byte, so the data runs through all byte values.
    for (int i = 0; i < 100000; ++i) data.push_back(static_cast<char>(i * 7));
    Sha256Stream s;
    // 4099 is 64 times 64 plus 3, so each cut shifts by 3 bytes within SHA-256's 64-byte blocks
    // and leaves a partial block to carry over. substr shortens the last piece.
    for (size_t pos = 0; pos < data.size(); pos += 4099) s.Update(std::string_view(data).substr(pos, 4099));
    EXPECT_EQ(s.Final(), Sha256(data));
    // Final starts the stream over.
    s.Update("abc");
    EXPECT_EQ(ToHex(s.Final()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(HashTest, HexRoundTripAndRejects) {
    const Bytes b = {0x00, 0x7f, 0xff, 0xa5};
    EXPECT_EQ(ToHex(b), "007fffa5");
    EXPECT_EQ(FromHex("007FffA5"), b);
    // Empty text is valid and gives empty bytes, which differs from the failures below: an odd
    // length, letters beyond f and a 0x prefix.
    EXPECT_EQ(FromHex(""), Bytes{});
    EXPECT_FALSE(FromHex("abc"));
    EXPECT_FALSE(FromHex("zz"));
    EXPECT_FALSE(FromHex("0x"));
}

}  // namespace
}  // namespace runtime
