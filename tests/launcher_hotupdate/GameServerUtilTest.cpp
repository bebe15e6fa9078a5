// The game-info record: version checks, strict parsing into a temporary, the derived state.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "HotUpdateFixture.h"
#include "Scripts/Utils/GameServerUtil.h"
#include "Scripts/Utils/PackageUtil.h"

namespace hotupdatetest {
namespace {

using zantrel::GameServerUtil;
using zantrel::PackageUtil;

// Pins how the build's version, 4.3.11, is compared with the two versions a record carries. The
// client check passes when the build is at least the given version, the server check when the
// given version is at least the build. It needs neither server nor screen, so it is a plain TEST;
// the tests after it use the fixture and feed whole records to SetServerConfig, then read the
// static state back.
TEST(PackageUtilGameInfoTest, VersionChecksAgainstTheBuildsVersion) {
    struct Case {
        const char* version;
        bool clientPasses;  // as the lowest client version the servers accept
        bool serverPasses;  // as the servers' version
    };
    const Case cases[] = {
        {"4.3.11", true, true},  {"4.2.99", true, false}, {"", true, true},         {"4", true, true},
        {"4.3.x", true, true},   {"4.3.12", false, true}, {"4.4.0", false, true},   {"5.0.0", false, true},
        {"4.3.10", true, false}, {"3.9.99", true, false}, {"4.3.11.7", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackageUtil::CheckClient(c.version), c.clientPasses) << "client " << c.version;
        EXPECT_EQ(PackageUtil::CheckServer(c.version), c.serverPasses) << "server " << c.version;
    }
    EXPECT_EQ(PackageUtil::VersionText(), "4.3.11");
    // A minus sign is accepted in the last part but not in the first, and a number too large for
    // 32 bits yields no version at all.
    const auto v = PackageUtil::TryParseVersion("4.3.-1");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->build, -1);
    EXPECT_FALSE(PackageUtil::TryParseVersion("-4.3.1"));
    EXPECT_FALSE(PackageUtil::TryParseVersion("4.3.99999999999"));
}

class GameServerUtilTest : public HotUpdateTest {};

TEST_F(GameServerUtilTest, AGoodRecordFillsTheState) {
    auto record = devserver::GameInfoEndpoints::DefaultRecord("b1", "d2");
    // Lists are split at commas and empty pieces are kept: "a,,b" gives three entries, and an
    // empty text gives one empty entry, not an empty list.
    record["login_url"] = "a,,b";
    record["gateway_proxy"] = "";
    record["down_asset_level"] = 2;
    GameServerUtil::SetServerConfig(record.dump());
    EXPECT_EQ(GameServerUtil::LoginUrls(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(GameServerUtil::GatewayProxys(), (std::vector<std::string>{""}));
    // The base table's address uses the base name alone, while the diff table's joins both names
    // as base-diff, here b1-d2.
    EXPECT_EQ(GameServerUtil::ABBaseUrl(), server->Url("") + "/StreamingAssets/index/b1");
    EXPECT_EQ(GameServerUtil::ABDiffUrl(), server->Url("") + "/StreamingAssets/diff/b1-d2");
    EXPECT_EQ(GameServerUtil::LocalSaveAssetLevel(), 2);
    EXPECT_EQ(GameServerUtil::CheckABVersion(), 1);
    EXPECT_TRUE(GameServerUtil::IsInputSystem());
    // rfind with start position 0 can match only at the beginning, so this tests the prefix.
    EXPECT_EQ(GameServerUtil::PrintServerConfig().rfind("[ServerConfig]:{", 0), 0u);

    // Same base and diff: no diff table. The first parse's asset version stays the one checked.
    record["ab_diff"] = "b1";
    // The 9 reaches ABVersion while CheckABVersion keeps the 1 of the first record, which shows
    // that the two are held separately.
    record["ab_version"] = 9;
    GameServerUtil::SetServerConfig(record.dump());
    EXPECT_EQ(GameServerUtil::ABDiffUrl(), "");
    EXPECT_EQ(GameServerUtil::ABVersion(), 9);
    EXPECT_EQ(GameServerUtil::CheckABVersion(), 1);
}

TEST_F(GameServerUtilTest, TheFirstOverrideListingThisVersionWins) {
    auto record = devserver::GameInfoEndpoints::DefaultRecord("top", "top");
    // The inner braces become JSON objects because each holds pairs that start with a text; the
    // outer ones become a list. The first entry does not name 4.3.11, the second does, and the
    // third does too but comes later, so "hb" replaces the record's own "top".
    record["hotupdate"] = {
        {{"client_version", {"4.3.10"}}, {"ab_base", "old"}, {"ab_diff", "old"}, {"ab_version", 3}},
        {{"client_version", {"4.3.9", "4.3.11"}}, {"ab_base", "hb"}, {"ab_diff", "hd"}, {"ab_version", 5}},
        {{"client_version", {"4.3.11"}}, {"ab_base", "late"}, {"ab_diff", "late"}, {"ab_version", 6}},
    };
    GameServerUtil::SetServerConfig(record.dump());
    EXPECT_EQ(GameServerUtil::ABBase(), "hb");
    EXPECT_EQ(GameServerUtil::ABDiff(), "hd");
    EXPECT_EQ(GameServerUtil::ABVersion(), 5);
    EXPECT_EQ(CountLogs("找到匹配的 hotupdate 配置，版本: 4.3.11 Base: hb Diff: hd Ver: 5"), 1u);
    EXPECT_FALSE(GameServerUtil::FindMatchedHotUpdate("4.2.0"));
}

TEST_F(GameServerUtilTest, AStoredLevelOverridesTheRecordsDownloadLevel) {
    // Differs from the record's level of 0, so the two getters show which source each one reports.
    // At level -1 the download selection picks no bundles and no texts.
    engine::PlayerPrefs::SetInt("LocalSaveAssetLevel", -1);
    GameServerUtil::SetServerConfig(devserver::GameInfoEndpoints::DefaultRecord().dump());
    EXPECT_EQ(GameServerUtil::DownAssetLevel(), 0);
    EXPECT_EQ(GameServerUtil::LocalSaveAssetLevel(), -1);
}

// Parsing has to finish before anything is stored. Each row spoils one member of a record that is
// otherwise new, so a parser that wrote members as it went would leave "new" or "9.9.9" behind.
TEST_F(GameServerUtilTest, ABadRecordThrowsAndLeavesTheStateAsItWas) {
    GameServerUtil::SetServerConfig(devserver::GameInfoEndpoints::DefaultRecord("kept", "kept").dump());
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
    };
    const std::vector<Case> cases = {
        {"no login_url", [](nlohmann::json& r) { r.erase("login_url"); }},
        {"no gateway_proxy", [](nlohmann::json& r) { r.erase("gateway_proxy"); }},
        {"version as a number", [](nlohmann::json& r) { r["client_version"] = 4.3; }},
        {"flag as a text", [](nlohmann::json& r) { r["is_input_system"] = "yes"; }},
        {"level as a fraction", [](nlohmann::json& r) { r["down_asset_level"] = 1.5; }},
        {"level beyond 32 bits", [](nlohmann::json& r) { r["ab_version"] = 1LL << 40; }},
        {"overrides not a list", [](nlohmann::json& r) { r["hotupdate"] = "none"; }},
        {"override versions not texts",
         [](nlohmann::json& r) {
             // Builds a list with one object whose client_version is a list holding the number 4,
             // so the fault lies two levels below the record.
             r["hotupdate"] = {{{"client_version", {4}}}};
         }},
        {"table name with a path", [](nlohmann::json& r) { r["ab_base"] = "../../etc"; }},
        {"empty table name", [](nlohmann::json& r) { r["ab_diff"] = ""; }},
        {"not an object", [](nlohmann::json& r) { r = nlohmann::json::array(); }},
    };
    for (const auto& c : cases) {
        auto record = devserver::GameInfoEndpoints::DefaultRecord("new", "new");
        record["client_version"] = "9.9.9";
        c.edit(record);
        // The edits run after the new values are set, so a row may overwrite one of them or, as
        // the last does, replace the whole record with a list.
        EXPECT_THROW(GameServerUtil::SetServerConfig(record.dump()), std::invalid_argument) << c.name;
        EXPECT_EQ(GameServerUtil::ABBase(), "kept") << c.name;
        EXPECT_EQ(GameServerUtil::ClientVersion(), "4.3.11") << c.name;
    }
    // The JSON library's own parse error is not an invalid_argument, so callers get a single
    // exception type for broken text and for bad members alike.
    EXPECT_THROW(GameServerUtil::SetServerConfig("{not json"), std::invalid_argument);
    // Absent members and null keep their defaults.
    GameServerUtil::SetServerConfig(R"({"login_url": "l", "gateway_proxy": "g", "ab_base": "b", "ab_diff": "b",
                                        "maintain_info": null})");
    EXPECT_EQ(GameServerUtil::MaintainInfo(), "");
    EXPECT_FALSE(GameServerUtil::config()->hotupdate);
}

}  // namespace
}  // namespace hotupdatetest
