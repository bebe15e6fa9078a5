/*
 * Checks how a binary hash table becomes map entries and when a downloaded one is accepted. A
 * table is a run of 15-byte records, five bytes of key and ten of value, stored in the map as
 * lower-case hex. Merge is called directly on byte vectors; GetServerAB goes through a local HTTP
 * server, where Publish writes a table with its signature beside it and Fetch pumps until the
 * answer comes. A refused table must leave the map empty.
 */
#include "AssetTestFixture.h"

#include "Scripts/Utils/DirHashTable.h"

#include "Ed25519.h"
#include "Hash.h"
#include "Server.h"

using namespace zantrel;
using assettest::AssetTest;
using assettest::WriteBytes;

namespace {

// Fills all 15 bytes with the value, then overwrites the first five with the key: Record(0x01,
// 0xaa) reads back as "0101010101" mapped to twenty letters a.
std::vector<uint8_t> Record(uint8_t key, uint8_t value) {
    std::vector<uint8_t> r(15, value);
    std::fill_n(r.begin(), 5, key);
    return r;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DirHashTableMerge, LengthsAndTheOverwriteRule) {
    struct Case {
        size_t length;
        bool ok;
        size_t entries;
    };
    const std::vector<uint8_t> two = Concat(Record(0x01, 0xaa), Record(0x02, 0xbb));
    // Only whole records pass. 16 bytes hold one full record and a stray byte, yet no entry is
    // added: a bad length refuses the table as a whole. Zero bytes are a valid table with no
    // records.
    for (const Case c :
         {Case{0, true, 0}, Case{14, false, 0}, Case{15, true, 1}, Case{16, false, 0}, Case{30, true, 2}}) {
        // Cuts the two records to the wanted length; a case above 30 would be padded with zeros
        // instead of reading past the end.
        std::vector<uint8_t> body(two.begin(), two.begin() + static_cast<long>(std::min(c.length, two.size())));
        body.resize(c.length, 0x00);
        DirHashMap map;
        EXPECT_EQ(DirHashTable::Merge(body, map), c.ok) << c.length;
        EXPECT_EQ(map.size(), c.entries) << c.length;
    }

    DirHashMap map;
    ASSERT_TRUE(DirHashTable::Merge(two, map));
    EXPECT_EQ(map.at("0101010101"), "aaaaaaaaaaaaaaaaaaaa");
    // A diff record with a base record's key replaces it; the other base record stays.
    ASSERT_TRUE(DirHashTable::Merge(Record(0x01, 0xcc), map));
    EXPECT_EQ(map.at("0101010101"), "cccccccccccccccccccc");
    EXPECT_EQ(map.at("0202020202"), "bbbbbbbbbbbbbbbbbbbb");
    // Within one table a later record wins too.
    DirHashMap dup;
    ASSERT_TRUE(DirHashTable::Merge(Concat(Record(0x03, 0x11), Record(0x03, 0x22)), dup));
    EXPECT_EQ(dup.at("0303030303"), "22222222222222222222");
}

// Tables served by the devserver, signed with a key of the test's own.
class DirHashTableFetchTest : public AssetTest {
protected:
    // The key pair is made here but its public half is not installed, so each test decides whether
    // the client has a key.
    void SetUp() override {
        AssetTest::SetUp();
        keys = runtime::Ed25519::GenerateKeyPair();
        root = dir.path() / "cdn";
        std::filesystem::create_directories(root);
        devserver::ServerOptions options;
        options.content = root;
        server.emplace(options);
        server->Start();
    }
    void TearDown() override {
        server.reset();
        AssetTest::TearDown();
    }

    // The signature covers the table's exact bytes and is stored raw as "<name>.sig". With sign
    // false that file is not written.
    void Publish(const std::string& name, const std::vector<uint8_t>& table, bool sign = true) {
        WriteBytes(root / name, table);
        if (sign) {
            const auto sig = runtime::Ed25519::Sign(keys.privateKey, table);
            WriteBytes(root / (name + ".sig"), std::vector<uint8_t>(sig.begin(), sig.end()));
        }
    }

    // Returns an empty optional if no answer came. That equals neither true nor false, so a fetch
    // that hangs fails either expectation.
    std::optional<bool> Fetch(const std::string& name, DirHashTable::Kind kind, std::shared_ptr<DirHashMap> map) {
        std::optional<bool> result;
        engine::Routines::Start(
            DirHashTable::GetServerAB(server->Url("/" + name), kind, std::move(map), [&](bool ok) { result = ok; }));
        EXPECT_FALSE(result);  // never inside the call
        EXPECT_TRUE(Pump([&] { return result.has_value(); }));
        return result;
    }

    runtime::Ed25519::KeyPair keys;
    std::filesystem::path root;
    std::optional<devserver::Server> server;
};

TEST_F(DirHashTableFetchTest, OnlySignedTablesAreMerged) {
    AssetSettings::SetContentPublicKey(runtime::Ed25519::KeyToHex(keys.publicKey));
    const auto table = Concat(Record(0x01, 0xaa), Record(0x02, 0xbb));
    Publish("good", table);
    Publish("unsigned", table, false);
    Publish("forged", table, false);
    auto other = runtime::Ed25519::GenerateKeyPair();
    // A well-formed signature over the right bytes, but by a key the client does not hold.
    const auto wrong = runtime::Ed25519::Sign(other.privateKey, table);
    WriteBytes(root / "forged.sig", std::vector<uint8_t>(wrong.begin(), wrong.end()));
    // Signed properly, so it gets past the signature check and is refused for its length: 16 is
    // not a multiple of 15.
    Publish("short", std::vector<uint8_t>(16, 0x01));
    Publish("empty", {});

    struct Case {
        const char* name;
        DirHashTable::Kind kind;
        bool ok;
        size_t entries;
        const char* log;
    };
    // The same signed empty table is an error as a base, which must list something, and fine as a
    // diff, where it means no changes. "missing" was never published, so the download itself
    // fails.
    const Case cases[] = {
        {"good", DirHashTable::Kind::Base, true, 2, nullptr},
        {"unsigned", DirHashTable::Kind::Base, false, 0, "ServerAB 签名校验失败"},
        {"forged", DirHashTable::Kind::Diff, false, 0, "ServerAB 签名校验失败"},
        {"short", DirHashTable::Kind::Base, false, 0, "长度 32 byteLen; 16"},
        {"empty", DirHashTable::Kind::Base, false, 0, "基础资源表为空"},
        {"empty", DirHashTable::Kind::Diff, true, 0, nullptr},
        {"missing", DirHashTable::Kind::Base, false, 0, "ServerAB 获取失败"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or a message from an earlier one could satisfy the check below.
        logs.Clear();
        auto map = std::make_shared<DirHashMap>();
        EXPECT_EQ(Fetch(c.name, c.kind, map), c.ok) << c.name;
        EXPECT_EQ(map->size(), c.entries) << c.name;
        if (c.log) {
            EXPECT_TRUE(logs.Contains(c.log, engine::LogType::Error)) << c.name;
        }
    }
}

TEST_F(DirHashTableFetchTest, WithoutAPublicKeyNoTableIsAccepted) {
    Publish("good", Record(0x01, 0xaa));
    auto map = std::make_shared<DirHashMap>();
    // The table is correctly signed, but no key was installed: that has to mean refusal, not a
    // skipped check.
    EXPECT_EQ(Fetch("good", DirHashTable::Kind::Base, map), false);
    EXPECT_TRUE(map->empty());
}

}  // namespace
