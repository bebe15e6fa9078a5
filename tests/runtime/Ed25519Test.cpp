/*
 * Checks Ed25519 signing against a published vector, then with fresh random keys, and checks the
 * text forms of a key. A signature must verify only with the matching key, the same data and its
 * full length. Keys are read from hex or Base64, and a text that does not give exactly 32 bytes is
 * refused.
 */
#include "Ed25519.h"

#include "Hash.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(Ed25519Test, Rfc8032Vector1) {
    const auto priv = Ed25519::KeyFromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    ASSERT_TRUE(priv);
    const auto pub = Ed25519::PublicKeyOf(*priv);
    EXPECT_EQ(Ed25519::KeyToHex(pub), "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    // Ed25519 signatures are deterministic, so key and empty message together fix every byte of
    // the expected text.
    const auto sig = Ed25519::Sign(*priv, {});
    EXPECT_EQ(ToHex(sig),
              "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0"
              "595bbe24655141438e7a100b");
    EXPECT_TRUE(Ed25519::Verify(pub, {}, sig));
}

TEST(Ed25519Test, SignVerifyAndTamper) {
    const auto kp = Ed25519::GenerateKeyPair();
    EXPECT_EQ(Ed25519::PublicKeyOf(kp.privateKey), kp.publicKey);
    const Bytes data = {'t', 'a', 'b', 'l', 'e'};
    auto sig = Ed25519::Sign(kp.privateKey, data);
    EXPECT_TRUE(Ed25519::Verify(kp.publicKey, data, sig));

    Bytes flippedData = data;
    // One flipped bit, turning 'b' into 'c', must be enough to fail the check.
    flippedData[2] ^= 0x01;
    EXPECT_FALSE(Ed25519::Verify(kp.publicKey, flippedData, sig));
    auto flippedSig = sig;
    flippedSig[10] ^= 0x80;
    EXPECT_FALSE(Ed25519::Verify(kp.publicKey, data, flippedSig));
    EXPECT_FALSE(Ed25519::Verify(Ed25519::GenerateKeyPair().publicKey, data, sig));
    // A signature has 64 bytes; one byte short must be refused, not read past its end.
    EXPECT_FALSE(Ed25519::Verify(kp.publicKey, data, std::span<const uint8_t>(sig).first(63)));
}

TEST(Ed25519Test, KeyText) {
    const auto kp = Ed25519::GenerateKeyPair();
    const std::string hex = Ed25519::KeyToHex(kp.publicKey);
    const std::string b64 = Ed25519::KeyToBase64(kp.publicKey);
    EXPECT_EQ(hex.size(), 64u);
    // 32 bytes make 11 groups of three, the last one padded, and 11 times 4 is 44.
    EXPECT_EQ(b64.size(), 44u);
    EXPECT_EQ(Ed25519::KeyFromText(" " + hex + "\n"), kp.publicKey);
    EXPECT_EQ(Ed25519::KeyFromText(b64), kp.publicKey);
    // Dropping two hex digits leaves 31 bytes; "AAAA" below is valid Base64 but holds only 3.
    EXPECT_FALSE(Ed25519::KeyFromHex(hex.substr(2)));
    EXPECT_FALSE(Ed25519::KeyFromBase64("AAAA"));
    EXPECT_FALSE(Ed25519::KeyFromText("not a key"));
}

}  // namespace
}  // namespace runtime
