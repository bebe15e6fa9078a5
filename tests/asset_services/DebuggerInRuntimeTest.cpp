/*
 * Checks the runtime debugger from the report it builds to the messages that carry it. Reports are
 * built first from a hand-made state and then from what the asset layer has loaded, and their JSON
 * form is compared as exact text. The link tests take the editor's part: they send commands, run
 * frames and collect the frame numbers of the reports that come back. The last test joins the two
 * debugger endpoints directly, without a player or frames.
 */
#include "AssetServicesFixture.h"

#include "Scripts/Asset/Debugger/DebuggerCommand.h"
#include "Scripts/Asset/Debugger/DebuggerDefine.h"
#include "Scripts/Asset/Debugger/DebuggerEditorConnection.h"
#include "Scripts/Asset/Debugger/DebuggerPlayerConnection.h"
#include "Scripts/Asset/Debugger/ECommandType.h"
#include "Scripts/Utils/AssetManifest.h"

#include "Content/Template.h"
#include "Content/TextAsset.h"
#include "EditorConnection/EditorConnection.h"
#include "GameObject.h"

using namespace zantrel;
using assetservices::AssetServicesTest;
using assetservices::Entry;
using assetservices::MakeBundle;
using Names = std::vector<std::string>;

namespace {

// ownName is the name stored inside the bundle, while the state's map key is its file name. Giving
// them different values shows which one a report puts in which field.
std::shared_ptr<engine::AssetBundle> OpenBundle(const std::string& ownName, const std::vector<Entry>& entries) {
    return engine::AssetBundle::LoadFromMemory(MakeBundle(ownName, entries));
}

TEST(DebugReportWire, MembersAreNamedAndOrderedAsTheRecordsAndRoundTrip) {
    DebugReport report;
    report.frameCount = 42;
    report.assetInfos.push_back({1, "Assets/A/x.prefab", "x.prefab", {"a.bundle", "b.bundle"}});
    report.bundleInfos.push_back({1, "own", "a.bundle", {}});
    const auto bytes = DebugReport::Serialize(report);
    // Comparing the whole text fixes member names, their order and the lack of spaces, so renaming
    // or moving a field fails here even though a round trip would still succeed.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              R"({"frameCount":42,"assetInfos":[{"idx":1,"assetUrl":"Assets/A/x.prefab","assetName":"x.prefab",)"
              R"("referenceBundles":["a.bundle","b.bundle"]}],"bundleInfos":[{"idx":1,"bundleName":"own",)"
              R"("bundleSha1Name":"a.bundle","referenceBundles":[]}]})");
    const auto back = DebugReport::Deserialize(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frameCount, 42);
    EXPECT_EQ(back->assetInfos, report.assetInfos);
    EXPECT_EQ(back->bundleInfos, report.bundleInfos);

    const auto command = DebuggerCommand::Serialize({1, "open"});
    EXPECT_EQ(std::string(command.begin(), command.end()), R"({"commandType":1,"commandParam":"open"})");
    // The cases are an empty text, an array instead of an object, a wrong type for each member,
    // and a cut-off object. Each gives an empty result instead of an exception.
    for (const std::string bad : {"", "[1]", "{\"commandType\":\"x\"}", "{\"commandParam\":3}", "{"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DebuggerCommand::Deserialize(assetservices::Bytes(bad)));
    }
    // An absent member takes its default, whereas a member of the wrong type makes the whole
    // command unreadable.
    const auto defaults = DebuggerCommand::Deserialize(assetservices::Bytes("{}"));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->commandType, 0);
    // One element that is not an object is enough to refuse the entire report.
    EXPECT_FALSE(DebugReport::Deserialize(assetservices::Bytes(R"({"assetInfos":[3]})")));
}

class DebuggerReportTest : public AssetServicesTest {};

TEST_F(DebuggerReportTest, BundlesAndAssetsAreOrderedNumberedAndReferenceTheirBundles) {
    const std::string hitKey = "Assets/Bundle/GamePlay/Hit.prefab";
    const std::string hitBundle = AssetManager::GetAssetBundleName(hitKey);
    // This bundle is deliberately not among the open ones, to show that dependencies are listed
    // whether they are open or not.
    const std::string libBundle = "0000000001.bundle";
    DebugAssetState state;
    state.openBundles = {
        {"ffffffffff.bundle", OpenBundle("Zed", {{"Assets/Z/z.txt", engine::AssetKind::Text, "z"}})},
        {hitBundle, OpenBundle("HitOwnName", {{hitKey, engine::AssetKind::Template, R"({"name": "Hit"})"}})},
    };
    // The keys are out of order and one is repeated, so both the sorting and the removal of
    // duplicates have something to do.
    state.cachedAssetKeys = {"Assets/Bundle/Zeta/z.prefab", hitKey, "Assets/Bundle/Alpha.txt", hitKey};

    // Without a bundle manifest: no dependencies, only an asset's own open bundle.
    auto report = DebuggerInRuntime::BuildReport(state, 7);
    EXPECT_EQ(report.frameCount, 7);
    ASSERT_EQ(report.bundleInfos.size(), 2u);
    // The bundle name is computed from the key, so its place relative to the other name is worked
    // out here instead of assumed.
    const std::vector<std::string> order = {std::min(hitBundle, std::string("ffffffffff.bundle")),
                                            std::max(hitBundle, std::string("ffffffffff.bundle"))};
    for (uint32_t i = 0; i < 2; ++i) {
        // Numbering starts at 1 and follows the sorted order.
        EXPECT_EQ(report.bundleInfos[i].idx, i + 1);
        EXPECT_EQ(report.bundleInfos[i].bundleSha1Name, order[i]);
        EXPECT_TRUE(report.bundleInfos[i].referenceBundles.empty());
    }
    EXPECT_EQ(report.bundleInfos[order[0] == hitBundle ? 0 : 1].bundleName, "HitOwnName");
    ASSERT_EQ(report.assetInfos.size(), 3u);  // the repeated key once
    const Names urls = {report.assetInfos[0].assetUrl, report.assetInfos[1].assetUrl, report.assetInfos[2].assetUrl};
    EXPECT_EQ(urls, (Names{"Assets/Bundle/Alpha.txt", hitKey, "Assets/Bundle/Zeta/z.prefab"}));
    EXPECT_EQ(report.assetInfos[2].idx, 3u);
    // The asset name is the part of the url after the last slash.
    EXPECT_EQ(report.assetInfos[1].assetName, "Hit.prefab");
    EXPECT_EQ(report.assetInfos[1].referenceBundles, Names{hitBundle});
    // The bundle this asset would come from is not open, so nothing is referenced.
    EXPECT_TRUE(report.assetInfos[0].referenceBundles.empty());

    // With one: the dependencies follow the asset's own bundle.
    auto manifest = std::make_shared<AssetManifest>();
    // Keys and values are parallel lists: the first bundle depends on the library and on the
    // second bundle, and the second on the library. BuildBundleDic has to run after both are
    // filled, since it turns them into the lookup.
    manifest->BundleKeys = {hitBundle, "ffffffffff.bundle"};
    manifest->BundleValues = {{{libBundle, "ffffffffff.bundle"}}, {{libBundle}}};
    manifest->BuildBundleDic();
    state.manifest = manifest;
    report = DebuggerInRuntime::BuildReport(state, 8);
    // The asset's own bundle comes first. The library appears once although the second bundle
    // depends on it as well.
    EXPECT_EQ(report.assetInfos[1].referenceBundles, (Names{hitBundle, libBundle, "ffffffffff.bundle"}));
    // A bundle lists its dependencies but not itself.
    EXPECT_EQ(report.bundleInfos[order[0] == hitBundle ? 0 : 1].referenceBundles,
              (Names{libBundle, "ffffffffff.bundle"}));
}

TEST_F(DebuggerReportTest, GetDebugReportSeesWhatTheAssetLayerLoaded) {
    const std::string key = "Assets/Bundle/GamePlay/Hit.prefab";
    const std::string bundle = CacheBundleFor(key, {{key, engine::AssetKind::Template, R"({"name": "Hit"})"}});
    std::shared_ptr<engine::Template> tpl;
    AssetManager::LoadTemplateForFullUrl(key, [&](std::shared_ptr<engine::Template> t) { tpl = std::move(t); });
    // The template has to be loaded before the report is taken, because the report shows only what
    // is open and cached at that moment.
    ASSERT_TRUE(RunUntil([&] { return tpl != nullptr; }));
    // A configuration text from the local cache is an asset cache entry too, in no open bundle.
    const std::string table = "Assets/Bundle/Configs/Game/Level";
    CacheCsv(table, "Id,Name\n1,First\n");
    bool textLoaded = false;
    // The key is passed without an extension, but the cache entry, and so the report, carries
    // ".csv".
    AssetManager::LoadCSV(table, [&](std::shared_ptr<engine::TextAsset> text) { textLoaded = text != nullptr; });
    ASSERT_TRUE(RunUntil([&] { return textLoaded; }));

    const auto report = DebuggerInRuntime::GetDebugReport();
    EXPECT_EQ(report.frameCount, engine::Time::frameCount());
    ASSERT_EQ(report.bundleInfos.size(), 1u);
    EXPECT_EQ(report.bundleInfos[0].bundleSha1Name, bundle);
    // Two assets stand against one open bundle, because the text was read from its own cached
    // file. "Configs" sorts before "GamePlay", so the text comes first.
    ASSERT_EQ(report.assetInfos.size(), 2u);
    EXPECT_EQ(report.assetInfos[0].assetUrl, table + ".csv");
    EXPECT_EQ(report.assetInfos[0].assetName, "Level.csv");
    EXPECT_TRUE(report.assetInfos[0].referenceBundles.empty());
    EXPECT_EQ(report.assetInfos[1].assetUrl, key);
    EXPECT_EQ(report.assetInfos[1].referenceBundles, Names{bundle});

    // An unloaded bundle and its assets drop out of the next report.
    BundleSource::UnloadAssetBundle(bundle);
    const auto after = DebuggerInRuntime::GetDebugReport();
    EXPECT_TRUE(after.bundleInfos.empty());
    // The text depends on no bundle, so unloading one leaves it in the cache.
    ASSERT_EQ(after.assetInfos.size(), 1u);
    EXPECT_EQ(after.assetInfos[0].assetUrl, table + ".csv");
}

// The player side against the engine's in-process editor.
class DebuggerLinkTest : public AssetServicesTest {
protected:
    void SetUp() override {
        AssetServicesTest::SetUp();
        editor().Initialize();
        // Only the frame number is kept, which is enough to tell which frame a report describes. A
        // failed ASSERT in here leaves just the lambda, so an unreadable report adds no number and
        // the comparison in the test fails as well.
        editor().Register(DebuggerDefine::MsgPlayerSendToEditor(), [this](const engine::MessageEventArgs& m) {
            auto report = DebugReport::Deserialize(m.data);
            ASSERT_TRUE(report);
            frames.push_back(report->frameCount);
        });
        debugger = engine::GameObject::Create("Debugger")->AddComponent<DebuggerInRuntime>();
    }
    // The handler captures this fixture, so the link is cut before the fixture goes away; a report
    // still queued is then not delivered.
    void TearDown() override {
        editor().Initialize();
        editor().DisconnectAll();
        AssetServicesTest::TearDown();
    }
    static engine::EditorConnection& editor() { return engine::EditorConnection::instance(); }
    // Commands take the same serialized form that the debugger parses. The type is cast to a plain
    // integer, which lets a test send a value outside the enum. Nothing arrives until a frame
    // runs.
    static void Command(ECommandType type, const std::string& param = {}) {
        editor().Send(DebuggerDefine::MsgEditorSendToPlayer(),
                      DebuggerCommand::Serialize({static_cast<int32_t>(type), param}));
    }

    std::vector<int> frames;
    std::shared_ptr<DebuggerInRuntime> debugger;
};

TEST_F(DebuggerLinkTest, SampleOnceSendsExactlyOneReportAtTheEndOfTheFrameTheCommandArrived) {
    player->RunFrames(3);
    EXPECT_TRUE(frames.empty());
    Command(ECommandType::SampleOnce);
    player->RunFrames(1);
    // The command was handled in the frame just run, so its number is the one the report must
    // carry. The five further frames give time for delivery and would reveal a second report.
    const int arrived = engine::Time::frameCount();
    player->RunFrames(5);
    EXPECT_EQ(frames, std::vector<int>{arrived});
}

TEST_F(DebuggerLinkTest, SampleAutoReportsEveryFrameWhileOpen) {
    Command(ECommandType::SampleAuto, DebuggerDefine::OpenRecord);
    player->RunFrames(1);
    const int first = engine::Time::frameCount();
    player->RunFrames(3);
    Command(ECommandType::SampleAuto, DebuggerDefine::CloseRecord);
    player->RunFrames(4);
    // The open command takes effect in the frame it arrives, and three more frames follow. The
    // close command is handled before the end of its own frame, which therefore sends nothing:
    // four reports in all, from first to first + 3.
    EXPECT_EQ(frames, (std::vector<int>{first, first + 1, first + 2, first + 3}));
    EXPECT_FALSE(DebuggerInRuntime::autoSample());
}

TEST_F(DebuggerLinkTest, OnlyTheExactOpenTextSwitchesAutomaticSamplingOn) {
    // "open" is sent again between the refused texts, so that "Open" and the empty text are each
    // seen to switch a running sampler off, not merely to leave it off. Case and trailing spaces
    // count.
    for (const auto& [param, on] : std::vector<std::pair<std::string, bool>>{
             {"open", true}, {"Open", false}, {"open", true}, {"", false}, {"open ", false}, {"close", false}}) {
        SCOPED_TRACE(param);
        Command(ECommandType::SampleAuto, param);
        player->RunFrames(1);
        EXPECT_EQ(DebuggerInRuntime::autoSample(), on);
    }
    // Even with a valid parameter, an unknown type changes neither flag. Bytes that can't be
    // parsed add a warning to the log.
    Command(static_cast<ECommandType>(7), "open");  // unknown type: ignored
    editor().Send(DebuggerDefine::MsgEditorSendToPlayer(), assetservices::Bytes("not json"));
    player->RunFrames(1);
    EXPECT_FALSE(DebuggerInRuntime::autoSample());
    EXPECT_FALSE(DebuggerInRuntime::sampleOnce());
    EXPECT_TRUE(logs.Contains("[DebuggerInRuntime] 无法解析的命令", engine::LogType::Warning));
}

TEST_F(DebuggerLinkTest, ADisabledDebuggerNeitherListensNorReports) {
    Command(ECommandType::SampleAuto, DebuggerDefine::OpenRecord);
    player->RunFrames(2);
    const size_t sent = frames.size();
    EXPECT_GE(sent, 1u);
    debugger->setEnabled(false);
    // Disabling takes the handler off the player connection, so commands sent meanwhile find no
    // listener.
    EXPECT_EQ(engine::PlayerConnection::instance().handlerCount(DebuggerDefine::MsgEditorSendToPlayer()), 0u);
    player->RunFrames(3);
    EXPECT_LE(frames.size(), sent + 1);  // at most the report already on its way
    // The count is taken again once the report in flight has had time to land; from here on it
    // must not move.
    const size_t settled = frames.size();
    player->RunFrames(3);
    EXPECT_EQ(frames.size(), settled);
    debugger->setEnabled(true);
    player->RunFrames(3);
    EXPECT_GT(frames.size(), settled);  // the flag persisted
}

TEST(DebuggerConnectionPair, MessagesCrossAtOnceTheFirstRegistrationStaysEmptyIdsAreRefused) {
    auto& playerEnd = DebuggerPlayerConnection::Instance();
    auto& editorEnd = DebuggerEditorConnection::Instance();
    playerEnd.Initialize();
    editorEnd.Initialize();
    const auto& id = DebuggerDefine::MsgEditorSendToPlayer();
    std::vector<std::string> got;
    playerEnd.Register(id, [&](const engine::MessageEventArgs& m) {
        EXPECT_EQ(m.playerId, 0);
        got.emplace_back("first:" + std::string(m.data.begin(), m.data.end()));
    });
    // A second registration for the same id is ignored, not added. This differs from the engine's
    // own player connection, which calls every handler of an id.
    playerEnd.Register(id, [&](const engine::MessageEventArgs&) { got.emplace_back("second"); });
    // The two ends call each other directly, so the handler has run by the time Send returns. The
    // sender is reported as id 0.
    editorEnd.Send(id, assetservices::Bytes("cmd"));
    EXPECT_EQ(got, Names{"first:cmd"});

    std::vector<std::string> reports;
    editorEnd.Register(DebuggerDefine::MsgPlayerSendToEditor(),
                       [&](const engine::MessageEventArgs& m) { reports.emplace_back(m.data.begin(), m.data.end()); });
    playerEnd.Send(DebuggerDefine::MsgPlayerSendToEditor(), assetservices::Bytes("report"));
    EXPECT_EQ(reports, Names{"report"});

    playerEnd.Unregister(id);
    // Without a handler the message is dropped, and nothing keeps it for a later registration.
    editorEnd.Send(id, assetservices::Bytes("lost"));
    EXPECT_EQ(got.size(), 1u);

    // A default-constructed id is the empty one.
    const runtime::Guid empty;
    const std::vector<std::function<void()>> refused = {
        [&] { playerEnd.Register(empty, {}); }, [&] { playerEnd.Unregister(empty); },
        [&] { playerEnd.Send(empty, {}); },     [&] { editorEnd.Register(empty, {}); },
        [&] { editorEnd.Unregister(empty); },   [&] { editorEnd.Send(empty, {}); }};
    // The text of the exception matters as well as its type, hence the try block instead of
    // EXPECT_THROW. The index in the trace tells which of the six calls failed.
    for (size_t i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            refused[i]();
            ADD_FAILURE() << "accepted an empty message id";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "messageID is empty");
        }
    }
    playerEnd.Initialize();
    editorEnd.Initialize();
}

}  // namespace
