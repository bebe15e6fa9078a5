/*
 * Checks Base64 text in both directions against fixed pairs, then over every byte value, and lists
 * the texts that a strict decoder must refuse.
 */
#include "Base64.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(Base64Test, Rfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(std::string_view(plain)), encoded);
        const auto back = Base64::Decode(encoded);
        ASSERT_TRUE(back) << encoded;
        EXPECT_EQ(AsText(*back), plain);
    }
}

TEST(Base64Test, AllByteValuesRoundTrip) {
    Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
}

TEST(Base64Test, RejectsBadInput) {
    // Padding is required, and blanks and the URL alphabet are refused. So are stray bits: in
    // "Zh==" the h is 33, binary 100001, whose low four bits belong to no byte and must be zero.
    const char* bad[] = {
        "Zg", "Zg=", "Z===", "Zm9v YmFy", "Zm9v\n", "Zg==Zg==", "Zm=v", "Zm9-", "Zh==", "Zm9=", "====", "@@@@"};
    for (const char* b : bad) EXPECT_FALSE(Base64::Decode(b)) << b;
}

}  // namespace
}  // namespace runtime
