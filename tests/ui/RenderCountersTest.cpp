#include <gtest/gtest.h>

#include "ProfilerStats.h"
#include "UI/RawImage.h"
#include "UI/Texture2D.h"
#include "UiFixture.h"

namespace uitest {
namespace {

using Stats = engine::ProfilerStats;

class RenderCountersTest : public UiTest {
protected:
    void TearDown() override {
        Stats::Reset();
        UiTest::TearDown();
    }
    // Counters of the frame before the current one, as a sampler reads them.
    static std::int64_t Last(const char* name) { return Stats::LastValue(name); }
};

TEST_F(RenderCountersTest, TheUiStepCountsDrawsBatchesMaterialsAndMeshes) {
    auto first = MakeCanvas("First");
    MakeImage("A", first, {-300, 0}, {50, 50});
    MakeImage("B", first, {-200, 0}, {50, 50});
    auto picture = MakeRect("Picture", first, {0, 0}, {50, 50});
    picture->AddComponent<engine::RawImage>()->setTexture(std::make_shared<engine::Texture2D>(4, 4));
    MakeImage("C", first, {200, 0}, {50, 50});
    auto second = MakeCanvas("Second", 1);
    MakeImage("D", second, {0, 100}, {50, 50});
    Frame(2);
    EXPECT_EQ(Last(Stats::kDrawCalls), 5);
    // A, B share material and texture; the picture breaks the run; C starts another; D is alone
    // on its canvas.
    EXPECT_EQ(Last(Stats::kBatches), 4);
    EXPECT_EQ(Last(Stats::kSetPassCalls), 1);  // every graphic draws with the default material
    EXPECT_EQ(Last(Stats::kVertices), 20);
    EXPECT_EQ(Last(Stats::kTriangles), 10);
}

TEST_F(RenderCountersTest, MarkersAreTimedOnlyWhileEnabled) {
    Frame(2);
    EXPECT_EQ(Last("behaviourUpdate"), 0);
    Stats::SetMarkersEnabled(true);
    Stats::AddMarkerTime("behaviourUpdate", 5000000);
    Frame();
    EXPECT_GE(Last("behaviourUpdate"), 5000000);
    EXPECT_TRUE(Stats::HasStat("waitForTargetFps"));
    EXPECT_FALSE(Stats::HasStat("cameraRender"));
    Stats::SetMarkersEnabled(false);
    Stats::AddMarkerTime("behaviourUpdate", 5000000);
    Frame(2);  // the first still reports the frame measured before the switch
    EXPECT_EQ(Last("behaviourUpdate"), 0);
}

}  // namespace
}  // namespace uitest
