/*
 * Checks that gzip data survives a round trip, that decompression respects the caller's cap on
 * output size, and that damaged streams give an empty result. Damage is made by editing valid
 * output at places fixed by the gzip layout.
 */
#include "Gzip.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

// Repeatable data without a random source: 251 is prime, so the pattern repeats only after 251
// bytes.
Bytes Sample(size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>((i * 31) % 251));
    return b;
}

TEST(GzipTest, RoundTrip) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{200000}}) {
        const Bytes data = Sample(n);
        const Bytes z = Gzip::Compress(data);
        // A 10-byte header and an 8-byte trailer are there even for empty input.
        ASSERT_GE(z.size(), 18u);
        EXPECT_EQ(z[0], 0x1f);
        EXPECT_EQ(z[1], 0x8b);
        EXPECT_EQ(Gzip::Decompress(z, n), data) << n;
    }
}

TEST(GzipTest, CapRefusesLargerOutput) {
    const Bytes data = Sample(100000);
    const Bytes z = Gzip::Compress(data);
    EXPECT_FALSE(Gzip::Decompress(z, data.size() - 1));
    EXPECT_TRUE(Gzip::Decompress(z, data.size()));
}

TEST(GzipTest, RejectsDamagedInput) {
    const Bytes z = Gzip::Compress(Sample(5000));
    EXPECT_FALSE(Gzip::Decompress(Bytes(z.begin(), z.end() - 4), 1 << 20));  // truncated trailer
    Bytes crc = z;
    // The trailer is the CRC and then the length, 4 bytes each, so the sixth byte from the end is
    // in the CRC.
    crc[crc.size() - 6] ^= 0xff;  // CRC-32 of the data
    EXPECT_FALSE(Gzip::Decompress(crc, 1 << 20));
    Bytes trailing = z;
    trailing.push_back(0);
    EXPECT_FALSE(Gzip::Decompress(trailing, 1 << 20));
    EXPECT_FALSE(Gzip::Decompress(Bytes{}, 1 << 20));
}

TEST(GzipTest, ConcatenatedMembers) {
    // Unlike the stray zero byte above, a second complete member is valid and its output is
    // appended.
    Bytes both = Gzip::Compress(AsBytes("ab"));
    const Bytes second = Gzip::Compress(AsBytes("cd"));
    both.insert(both.end(), second.begin(), second.end());
    const auto out = Gzip::Decompress(both, 100);
    ASSERT_TRUE(out);
    EXPECT_EQ(AsText(*out), "abcd");
}

}  // namespace
}  // namespace runtime
