/*
 * Tests the pool of template instances: handing out, taking back, expiry and disposal. The fixture
 * caches two small prefabs and creates the pool; the tests then fetch instances, return them, and
 * move the clock or dispose the pool to see what becomes of them. An entry's count covers
 * instances that are out as well as parked ones, and the difference between the two is how Dispose
 * notices those not given back. Destruction shows only after a frame has run.
 */
#include "AssetServicesFixture.h"

#include "GameObject.h"
#include "ManualClock.h"

using namespace zantrel;
using assetservices::AssetServicesTest;

namespace {

const std::string kHit = "Assets/Bundle/GamePlay/Effect/Hit.prefab";
const std::string kBullet = "Assets/Bundle/GamePlay/Bullet.prefab";

class TemplatePoolTest : public AssetServicesTest {
protected:
    void SetUp() override {
        AssetServicesTest::SetUp();
        CacheBundleFor(kHit, {{kHit, engine::AssetKind::Template, R"({"name": "Hit"})"}});
        CacheBundleFor(kBullet, {{kBullet, engine::AssetKind::Template, R"({"name": "Bullet"})"}});
        TemplatePoolManager::CreateInstance();
        pool = TemplatePoolManager::Instance();
        ASSERT_TRUE(pool);
    }

    std::shared_ptr<engine::GameObject> GetAndWait(const std::string& url,
                                                   const std::shared_ptr<engine::Transform>& parent = nullptr) {
        // The optional tells "no answer yet" from "answered with null", which is what a failed
        // request gives. With a plain pointer the wait could not end on a failure.
        std::optional<std::shared_ptr<engine::GameObject>> got;
        TemplatePoolManager::OnGetInstance(url, parent,
                                           [&](std::shared_ptr<engine::GameObject> g) { got = std::move(g); });
        EXPECT_TRUE(RunUntil([&] { return got.has_value(); })) << url;
        return got.value_or(nullptr);
    }

    // A url the pool has no entry for counts as zero parked instances.
    size_t Parked(const std::string& url) const {
        const auto* entry = pool->Find(url);
        return entry ? entry->instances.size() : 0;
    }

    std::shared_ptr<TemplatePoolManager> pool;
};

TEST_F(TemplatePoolTest, TheEarliestReturnedIsHandedOutFirstPlacedUnderTheParent) {
    auto parent = engine::GameObject::Create("Parent")->transform();
    parent->setPosition({10, 0, 0});
    auto a = GetAndWait(kHit, parent);
    auto b = GetAndWait(kHit, parent);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform()->parent(), parent);
    EXPECT_EQ(pool->Find(kHit)->count, 2);

    // The transform is changed before the return so that the reset at the next handout can be
    // seen.
    a->transform()->setLocalPosition({5, 5, 5});
    a->transform()->setLocalEulerAngles({0, 90, 0});
    a->transform()->setLocalScale({2, 2, 2});
    TemplatePoolManager::OnReturnInstance(kHit, a);
    TemplatePoolManager::OnReturnInstance(kHit, b);
    EXPECT_FALSE(a->activeSelf());
    // A parked instance is inactive and hangs under the pool's root, away from its former parent.
    EXPECT_EQ(a->transform()->parent(), pool->poolRootTransform());
    EXPECT_EQ(Parked(kHit), 2u);

    auto other = engine::GameObject::Create("Other")->transform();
    std::shared_ptr<engine::GameObject> first, second;
    TemplatePoolManager::OnGetInstance(kHit, other,
                                       [&](std::shared_ptr<engine::GameObject> g) { first = std::move(g); });
    TemplatePoolManager::OnGetInstance(kHit, other,
                                       [&](std::shared_ptr<engine::GameObject> g) { second = std::move(g); });
    EXPECT_EQ(first, a);  // both inside the call, in return order
    EXPECT_EQ(second, b);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), other);
    // A reused instance starts from a clean local transform under its new parent; nothing of the
    // last user's changes is left.
    EXPECT_EQ(a->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(a->transform()->localRotation(), engine::Quaternion::identity());
    EXPECT_EQ(a->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(Parked(kHit), 0u);
    // Reuse does not raise the count: two instances were made and both are out again.
    EXPECT_EQ(pool->Find(kHit)->count, 2);

    // Instantiated at once when asynchronous instantiation is off (the template is cached).
    TemplatePoolManager::SetUseInstantiateAsync(false);
    std::shared_ptr<engine::GameObject> third;
    TemplatePoolManager::OnGetInstance(kHit, nullptr,
                                       [&](std::shared_ptr<engine::GameObject> g) { third = std::move(g); });
    ASSERT_TRUE(third);
    // Without a parent the instance goes under the pool's root. Nothing was parked, so it is newly
    // made and the count rises to 3.
    EXPECT_EQ(third->transform()->parent(), pool->poolRootTransform());
    EXPECT_EQ(pool->Find(kHit)->count, 3);
}

TEST_F(TemplatePoolTest, TheSweepDestroysInstancesParkedLongerThanTheirIdleLife) {
    auto a = GetAndWait(kHit);
    ASSERT_TRUE(a);
    TemplatePoolManager::OnReturnInstance(kHit, a);
    // For a parked instance playTime is the moment of its return, and the idle life counts from
    // there: 59 s later it stays, 61 s later the sweep destroys it and lowers the count.
    const double parkedAt = pool->Find(kHit)->instances.front().playTime;
    player->manualClock()->Set(parkedAt + 59.0);
    RunSweeps();
    EXPECT_EQ(Parked(kHit), 1u);
    EXPECT_TRUE(engine::IsAlive(a));
    player->manualClock()->Set(parkedAt + 61.0);
    RunSweeps();
    EXPECT_EQ(Parked(kHit), 0u);
    EXPECT_EQ(pool->Find(kHit)->count, 0);
    EXPECT_FALSE(engine::IsAlive(a));

    TemplatePoolManager::OnSetInactiveTime(kHit, 0.0f);  // never expire
    auto b = GetAndWait(kHit);
    TemplatePoolManager::OnReturnInstance(kHit, b);
    // A thousand seconds is far beyond the default minute, so only the setting of 0 can keep the
    // instance.
    player->manualClock()->Set(Now() + 1000.0);
    RunSweeps();
    EXPECT_EQ(Parked(kHit), 1u);
    EXPECT_TRUE(engine::IsAlive(b));
}

TEST_F(TemplatePoolTest, DisposeWarnsAboutInstancesStillOutAndForgetsEveryEntry) {
    auto out = GetAndWait(kHit);
    auto parked = GetAndWait(kBullet);
    ASSERT_TRUE(out && parked);
    // Only the bullet goes back. Its entry then has count 1 and one parked, which matches, while
    // the hit entry has count 1 and none parked, which brings the warning.
    TemplatePoolManager::OnReturnInstance(kBullet, parked);
    TemplatePoolManager::Dispose();
    EXPECT_TRUE(logs.Contains("预制没有全部回收 '" + kHit + "' count 1 != poolCount 0", engine::LogType::Warning));
    EXPECT_FALSE(logs.Contains("预制没有全部回收 '" + kBullet + "'"));
    EXPECT_FALSE(pool->Find(kHit));
    player->RunFrames(1);
    EXPECT_FALSE(engine::IsAlive(parked));

    // Given back after Dispose, the instance is no longer known.
    TemplatePoolManager::OnReturnInstance(kHit, out);
    EXPECT_TRUE(logs.Contains("资源未在池中注册: " + kHit, engine::LogType::Warning));
    player->RunFrames(1);
    // An instance without an entry is destroyed instead of parked, so the returning code need not
    // clean it up.
    EXPECT_FALSE(engine::IsAlive(out));
}

TEST_F(TemplatePoolTest, ALoadOfTheFirstGenerationStillHandsOutAfterDispose) {
    std::optional<std::shared_ptr<engine::GameObject>> got;
    TemplatePoolManager::OnGetInstance(kBullet, nullptr,
                                       [&](std::shared_ptr<engine::GameObject> g) { got = std::move(g); });
    // The request has to be waiting for its load when Dispose runs.
    ASSERT_TRUE(AssetManager::IsLoading(kBullet));
    TemplatePoolManager::Dispose();
    EXPECT_EQ(pool->InitIndex(), 1);
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    // Unlike the audio pool, which drops such a result, this pool still answers a request made
    // before the Dispose, and with a real instance.
    EXPECT_TRUE(*got);
}

TEST_F(TemplatePoolTest, AThrowingCallbackRunsOnceAndAnInstanceReturnedTwiceIsParkedOnce) {
    int calls = 0;
    TemplatePoolManager::OnGetInstance(kHit, nullptr, [&](std::shared_ptr<engine::GameObject> g) {
        ++calls;
        // The callback throws only for a real instance. If the pool took the exception for a
        // failure and answered again with null, that call would return normally and show up as a
        // second count.
        if (g) throw std::runtime_error("game fault");
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    // The extra frames give such a second call time to happen.
    player->RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(logs.Contains("game fault", engine::LogType::Error));

    auto a = GetAndWait(kHit);
    TemplatePoolManager::OnReturnInstance(kHit, a);
    // A double entry would let two later callers share one object. The second return is therefore
    // ignored with a warning, and of the two requests below only the first gets this instance.
    TemplatePoolManager::OnReturnInstance(kHit, a);
    EXPECT_EQ(Parked(kHit), 1u);
    EXPECT_TRUE(logs.Contains("重复回收: " + kHit, engine::LogType::Warning));
    auto again = GetAndWait(kHit);
    EXPECT_EQ(again, a);
    auto fresh = GetAndWait(kHit);
    EXPECT_NE(fresh, a);  // not handed out a second time
}

TEST_F(TemplatePoolTest, FailuresAnswerNothingAndUnknownInstancesAreDestroyed) {
    struct Failure {
        std::string url;
        std::string log;
        engine::LogType type;
    };
    for (const auto& f : std::vector<Failure>{
             {"", "[TemplatePoolManager] GetInstance 资源地址为空", engine::LogType::Error},
             {"Assets/Bundle/GamePlay/Missing.prefab",
              "[TemplatePoolManager] 模板加载失败: Assets/Bundle/GamePlay/Missing.prefab", engine::LogType::Warning}}) {
        SCOPED_TRACE(f.url);
        // Both failures are answered with null and not left waiting. A request that was never
        // answered would give null too, but GetAndWait already fails in that case.
        EXPECT_EQ(GetAndWait(f.url), nullptr);
        EXPECT_TRUE(logs.Contains(f.log, f.type));
    }
    auto stranger = engine::GameObject::Create("Stranger");
    // No entry exists for this url, so the object is destroyed and a warning names the url.
    TemplatePoolManager::OnReturnInstance("Assets/Bundle/GamePlay/Never.prefab", stranger);
    EXPECT_TRUE(logs.Contains("资源未在池中注册: Assets/Bundle/GamePlay/Never.prefab", engine::LogType::Warning));
    player->RunFrames(1);
    EXPECT_FALSE(engine::IsAlive(stranger));
}

}  // namespace
