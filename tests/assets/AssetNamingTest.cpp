/*
 * Pins down the naming chain that ties an asset path to its bundle, its cache file and its
 * download URL. Paths are hashed into file names, file names are sorted into two-character
 * sub-folders, and a server table keyed by hashed paths supplies the hash placed in the URL. The
 * cache, the build folder and the server must agree on these names, so a change in one of the
 * rules makes existing files unreachable. The last test follows a name through an actual load.
 */
#include "AssetTestFixture.h"

#include "Scripts/Asset/AssetURL.h"
#include "Scripts/Asset/TextSource.h"
#include "Scripts/Utils/AssetNameRules.h"

#include "Content/TextAsset.h"

using namespace zantrel;
using assettest::AssetTest;

namespace {

std::string H(std::string_view path) { return HashUtil::ComputeSHA1Hash(path); }

class AssetNamingTest : public AssetTest {};

TEST_F(AssetNamingTest, NamesOfFilesAndFolders) {
    struct Case {
        std::string got;
        std::string want;
    };
    // Each row is computed before the loop runs, so one wrong name does not hide the others. In
    // the URL row only the sub-folder is lower-cased: ABcdef.bundle goes into ab but keeps its own
    // spelling.
    const Case cases[] = {
        // Sub-folders fold case; short names go under "00".
        {AssetManager::GetSubFolderFromFileName("ABcdef.bundle"), "ab"},
        {AssetManager::GetSubFolderFromFileName("abcdef.bundle"), "ab"},
        {AssetManager::GetSubFolderFromFileName("x"), "00"},
        {AssetManager::GetSubFolderFromFileName(""), "00"},
        {AssetManager::GetAssetUrlInSubDir("Bundle", "ABcdef.bundle"), "Bundle/ab/ABcdef.bundle"},
        // Everything under a package directory shares that directory's bundle.
        {AssetManager::GetAssetBundleName("Assets/Bundle/Base/Main.prefab"), "43df598208.bundle"},
        {AssetManager::GetAssetBundleName("Assets/Bundle/Base/UIRoot.prefab"), "43df598208.bundle"},
        {AssetManager::GetAssetBundleName("Assets/Bundle/Dll/AotDll/Aot.Meta.dll"), "2a32370830.bundle"},
        // Any other asset has its own, named after its url with the extension.
        {AssetManager::GetAssetBundleName("Assets/Bundle/GamePlay/Hero.prefab"),
         H("Assets/Bundle/GamePlay/Hero.prefab") + ".bundle"},
        // A level-of-detail copy of a package directory's asset shares the copied directory's bundle.
        {AssetManager::GetAssetBundleName("Assets/Bundle/LODGenerated/Low/Assets/Bundle/Base/Main.prefab"),
         H("Assets/Bundle/LODGenerated/Low/Assets/Bundle/Base") + ".bundle"},
        {AssetManager::GetAssetBundleName("Assets/Bundle/LODGenerated/Low/Assets/Bundle/Base/UIRoot.prefab"),
         H("Assets/Bundle/LODGenerated/Low/Assets/Bundle/Base") + ".bundle"},
        // A ".txt" text is cached and fetched under a ".csv" name, like a ".csv" one.
        {TextSource::TextFileName("Assets/Bundle/Configs/Notes.txt"), H("Assets/Bundle/Configs/Notes.txt") + ".csv"},
        {AssetURL::GetAudio1P("Shot"), "Assets/Audio/Source/1P/Shot.prefab"},
        {AssetURL::GetUIEffect("Glow"), "Assets/Bundle/GamePlay/Effects/UI/Glow.prefab"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // The two lookups treat case differently. IsInPackageBundle rejects a path whose case differs,
    // while GetPackageBundlePath accepts it and returns the directory in its registered spelling,
    // not in the caller's.
    EXPECT_TRUE(AssetURL::IsInPackageBundle("Assets/Bundle/Base/Main.prefab"));
    EXPECT_FALSE(AssetURL::IsInPackageBundle("assets/bundle/base/Main.prefab"));              // ordinal
    EXPECT_EQ(AssetURL::GetPackageBundlePath("ASSETS/BUNDLE/BASE/x"), "Assets/Bundle/Base");  // ignoring case
}

// A cache file name is ten lower-case hexadecimal digits followed by .bundle, .csv or .manifest,
// with nothing before or after. The bad names each break one part of that, such as nine digits,
// capitals, a missing extension or a trailing line break.
TEST_F(AssetNamingTest, CacheNameRules) {
    for (const char* good : {"0123456789.bundle", "abcdef0123.csv", "6e8a43f16b.manifest"})
        EXPECT_TRUE(AssetNameRules::IsCacheFileName(good)) << good;
    for (const char* bad : {"../12345678.bundle", "0123456789.bundle/..", "ABCDEF0123.csv", "0123456789.txt",
                            "012345678.csv", "0123456789", "", "0123456789.bundle\n"})
        EXPECT_FALSE(AssetNameRules::IsCacheFileName(bad)) << bad;
    for (const char* good : {"base", "v2-table", "Zantrel.Grintax.Main.dll"})
        EXPECT_TRUE(AssetNameRules::IsPathComponent(good)) << good;
    // A path component has to stay within a single folder level, so both kinds of slash, the dot
    // names and the colon are refused, as are the empty string and a tab. Dots inside a name, as
    // in a .dll name, are fine.
    for (const char* bad : {"", ".", "..", "../base", "a/b", "a\\b", "c:x", "a\tb"})
        EXPECT_FALSE(AssetNameRules::IsPathComponent(bad)) << bad;
}

// The first bundle matches both its own entry and that of its folder Bundle/ab, and the file entry
// wins with a URL under file/. The second matches only the folder and gets one under tree/ with
// the folder's hash.
TEST_F(AssetNamingTest, FileEntryIsPreferredOverFolderAndANewTableGivesNewUrls) {
    AssetSettings::SetCdnUrlProvider([] { return std::string("https://cdn.example"); });
    const std::string listed = "Bundle/ab/abcdef0123.bundle";
    const std::string folderOnly = "Bundle/ab/ab99999999.bundle";
    auto table = std::make_shared<DirHashMap>();
    (*table)[H(listed)] = "11111111111111111111";
    (*table)[H("Bundle/ab")] = "22222222222222222222";
    AssetManager::SetServerDirHashMap(table);

    EXPECT_EQ(AssetManager::GetCDNAssetUrl("Bundle", "abcdef0123.bundle"),
              "https://cdn.example/StreamingAssets/file/11111111111111111111/abcdef0123.bundle");
    EXPECT_EQ(AssetManager::GetCDNAssetUrl("Bundle", "ab99999999.bundle"),
              "https://cdn.example/StreamingAssets/tree/22222222222222222222/ab99999999.bundle");
    EXPECT_EQ(AssetManager::GetServerAssetHash(listed), "11111111111111111111");
    EXPECT_EQ(AssetManager::GetServerAssetHash(folderOnly), "22222222222222222222");

    // Neither the file nor the folder Bundle/cd has an entry, so the URL is empty and an error is
    // logged. Callers have to check for the empty string before they download.
    EXPECT_EQ(AssetManager::GetServerAssetUrl("Bundle/cd/cd00000000.bundle"), "");
    EXPECT_TRUE(logs.Contains("找不到资源目录哈希：Bundle/cd/cd00000000.bundle", engine::LogType::Error));
    EXPECT_EQ(AssetManager::GetServerAssetHash("Bundle/cd/cd00000000.bundle"), "");

    auto next = std::make_shared<DirHashMap>();
    (*next)[H(listed)] = "33333333333333333333";
    // The same name was already resolved against the old table, so this fails if an earlier URL is
    // kept after the table is replaced.
    AssetManager::SetServerDirHashMap(next);
    EXPECT_EQ(AssetManager::GetCDNAssetUrl("Bundle", "abcdef0123.bundle"),
              "https://cdn.example/StreamingAssets/file/33333333333333333333/abcdef0123.bundle");
}

// The hash is taken over the path with its .txt extension, and only the ending of the cache name
// changes to .csv. Hashing the path with .csv instead would look for a different file.
TEST_F(AssetNamingTest, TxtRequestIsAnsweredFromTheCsvNamedCacheFile) {
    AssetManager::InitSaveLocalPath();
    const std::string name = H("Assets/Bundle/Configs/Notes.txt") + ".csv";
    Cache("Configs", name, assettest::Bytes("cached notes"));
    std::shared_ptr<engine::TextAsset> got;
    AssetManager::LoadAssetAsync<engine::TextAsset>("Assets/Bundle/Configs/Notes", ".txt",
                                                    [&](std::shared_ptr<engine::TextAsset> t) { got = t; });
    ASSERT_TRUE(got);  // a local read answers within the call
    EXPECT_EQ(got->text(), "cached notes");
}

}  // namespace
