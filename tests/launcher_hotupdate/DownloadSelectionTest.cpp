// Which bundles and texts the sync downloads: load level, level of detail, hashes, dependencies.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DownloadSelection.h"
#include "Scripts/Utils/AssetManifest.h"

namespace hotupdatetest {
namespace {

using zantrel::AssetManifest;
using zantrel::DownloadSelection;
using Lod = zantrel::LodAssetUtil::LodAssetEnum;

std::string B(const char* id) { return std::string(id) + "00000000.bundle"; }  // 10 hex digits + .bundle
std::string C(const char* id) { return std::string(id) + "00000000.csv"; }

// One manifest for every case:
//   a1 Base L0 cached with the server's hash          a5 Base L0 cached, hash differs only in case
//   a2 Base L0 not cached, has a Low variant          a6 Base L0 cached with an old hash
//   a3 Low  L0 not cached                             a7 Base L0 shipped in the package
//   a4 Base L2 not cached
//   dependencies: a1 -> d1; a2 -> d1 d2 d4; a6 -> d2; d2 -> d3
//   d1 Base L0 cached with the server's hash, d2 Base L3, d3 Mid L5, d4 Base L0 cached in other case
//   texts: c1 not cached, c2 cached with the server's hash, c3 cached old, c4 shipped
class DownloadSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        struct Row {
            const char* id;
            int level;
            Lod lod;
            int size;
            std::vector<const char*> deps;
        };
        const std::vector<Row> rows = {
            {"a1", 0, Lod::Base, 10, {"d1"}}, {"a2", 0, Lod::Base, 20, {"d1", "d2", "d4"}},
            {"a3", 0, Lod::Low, 5, {}},       {"a4", 2, Lod::Base, 100, {}},
            {"a5", 0, Lod::Base, 7, {}},      {"a6", 0, Lod::Base, 6, {"d2"}},
            {"a7", 0, Lod::Base, 9, {}},      {"d1", 0, Lod::Base, 1, {}},
            {"d2", 3, Lod::Base, 2, {"d3"}},  {"d3", 5, Lod::Mid, 3, {}},
            {"d4", 0, Lod::Base, 4, {}},
        };
        for (const auto& r : rows) {
            manifest.BundleKeys.push_back(B(r.id));
            AssetManifest::BundleDetails d;
            d.LoadLevel = static_cast<uint8_t>(r.level);
            d.LodType = r.lod;
            d.Size = r.size;
            for (const char* dep : r.deps) d.Dependencies.push_back(B(dep));
            manifest.BundleValues.push_back(d);
        }
        manifest.ConfigKeys = {C("c1"), C("c2"), C("c3"), C("c4")};
        manifest.BuildBundleDic();
        local = {{B("a1"), "h-" + B("a1")}, {B("a5"), "H-" + B("A5")}, {B("a6"), "old"}, {B("d1"), "h-" + B("d1")},
                 {B("d4"), "H-" + B("D4")}, {C("c2"), "h-" + C("c2")}, {C("c3"), "old"}};
        shipped = {B("a7"), C("c4")};
        in.manifest = &manifest;
        in.localManifest = &local;
        in.shipped = &shipped;
        in.serverHash = [this](const std::string& folder, const std::string& name) {
            lookups.push_back(folder + "/" + name);
            return "h-" + name;
        };
        // The level-of-detail manifest is loaded only on a device below Base.
        in.hasLodVariant = [this](const std::string& name) { return in.lodLevel != Lod::Base && name == B("a2"); };
    }

    AssetManifest manifest;
    std::map<std::string, std::string> local;
    std::vector<std::string> shipped;
    std::vector<std::string> lookups;
    DownloadSelection::Inputs in;
};

TEST_F(DownloadSelectionTest, ByLevelOfDetailAndLoadLevel) {
    struct Case {
        const char* name;
        Lod lod;
        int level;
        std::vector<std::string> bundles;  // after the dependencies
        int32_t sizeKB;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"Base device", Lod::Base, 0, {B("a2"), B("a6"), B("d2"), B("d4"), B("d3")}, 26, {C("c1"), C("c3")}},
        {"Low device", Lod::Low, 0, {B("a3"), B("a6"), B("d2"), B("d3")}, 11, {C("c1"), C("c3")}},
        {"level -1", Lod::Base, -1, {}, 0, {}},
    };
    for (const auto& c : cases) {
        in.lodLevel = c.lod;
        in.localSaveAssetLevel = c.level;
        int32_t size = -1;
        auto bundles = DownloadSelection::Bundles(in, &size);
        DownloadSelection::AddDependenciesToDownload(in, bundles);
        EXPECT_EQ(bundles, c.bundles) << c.name;
        EXPECT_EQ(size, c.sizeKB) << c.name;
        EXPECT_EQ(DownloadSelection::Texts(in), c.texts) << c.name;
    }
    // Server hashes are looked up by the file's path below its folder.
    EXPECT_NE(std::find(lookups.begin(), lookups.end(), "Bundle/" + B("a1")), lookups.end());
    EXPECT_NE(std::find(lookups.begin(), lookups.end(), "Configs/" + C("c2")), lookups.end());
}

TEST_F(DownloadSelectionTest, ACachedDependencyWithTheServersHashIsNotFetchedEvenWhenNeeded) {
    std::vector<std::string> list = {B("a1")};
    DownloadSelection::AddDependenciesToDownload(in, list);
    EXPECT_EQ(list, std::vector<std::string>{B("a1")});
    // Without a cache entry the same dependency is fetched once, however many bundles need it.
    local.erase(B("d1"));
    list = {B("a1"), B("a2")};
    DownloadSelection::AddDependenciesToDownload(in, list);
    EXPECT_EQ(list, (std::vector<std::string>{B("a1"), B("a2"), B("d1"), B("d2"), B("d4"), B("d3")}));
}

}  // namespace
}  // namespace hotupdatetest
