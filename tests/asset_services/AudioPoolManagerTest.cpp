/*
 * Drives the audio pool through its static calls against bundles put in the local cache, and
 * checks which source a play gets, when it counts as active or idle, and when it is destroyed. The
 * fixture caches one prefab whose clip lasts a second and one whose clip has length 0, then
 * creates the pool. A test asks for a play, runs frames until the callback hands over the play
 * record, and moves the clock to reach limits and expiry times. Repeated plays of one url need the
 * clock advanced in between, since a replay that comes too soon is dropped without a callback.
 */
#include "AssetServicesFixture.h"

#include "Audio/AudioSource.h"
#include "GameObject.h"
#include "ManualClock.h"

using namespace zantrel;
using assetservices::AssetServicesTest;
using assetservices::Entry;

namespace {

const std::string kShot = "Assets/Bundle/Audio/Shot.prefab";    // a 1 s sound effect
const std::string kMusic = "Assets/Bundle/Audio/Music.prefab";  // a stream of unknown length

class AudioPoolTest : public AssetServicesTest {
protected:
    void SetUp() override {
        AssetServicesTest::SetUp();
        CacheAudio(kShot, "Shot", 1.0f);
        CacheAudio(kMusic, "Music", 0.0f);
        AudioPoolManager::CreateInstance();
        pool = AudioPoolManager::Instance();
        ASSERT_TRUE(pool);
    }

    // Builds one bundle holding a prefab and the clip it refers to. The same path string has to
    // appear in the prefab's $asset reference and as the clip's own key, or the source would end
    // up without its clip. playOnAwake is off so that the pool alone starts the sound.
    void CacheAudio(const std::string& url, const std::string& name, float length) {
        const std::string clip = "Assets/Bundle/Audio/" + name + "Clip.asset";
        CacheBundleFor(
            url,
            {{url, engine::AssetKind::Template,
              R"({"name": ")" + name + R"(", "components": [{"type": "AudioSource", "fields": {"clip": {"$asset": ")" +
                  clip + R"("}, "playOnAwake": false}}]})"},
             {clip, engine::AssetKind::Data, R"({"type": "AudioClip", "length": )" + std::to_string(length) + "}"}});
    }

    // Fails and returns null when no callback comes, as happens for an ignored replay or a failed
    // load. Callers that play the same url again therefore advance the clock first.
    std::shared_ptr<PlayAudioData> PlayAndWait(const std::string& url, bool music = false) {
        std::shared_ptr<PlayAudioData> data;
        auto cb = [&data](std::shared_ptr<PlayAudioData> d) { data = std::move(d); };
        if (music)
            AudioPoolManager::OnPlayBGM(url, cb);
        else
            AudioPoolManager::OnPlayAudio2D(url, cb);
        EXPECT_TRUE(RunUntil([&] { return data != nullptr; })) << url;
        return data;
    }

    std::shared_ptr<AudioPoolManager> pool;
};

TEST_F(AudioPoolTest, TheSixthPlayRestartsTheOldestSkippingClearedOnesAndEndsItsOldPlayOnce) {
    std::vector<std::shared_ptr<PlayAudioData>> plays;
    for (int i = 0; i < 5; ++i) {
        // The step of 0.05 s gets past the replay guard and gives each play its own start time, so
        // that "oldest" has one answer.
        AdvanceClock(0.05);
        plays.push_back(PlayAndWait(kShot));
        ASSERT_TRUE(plays.back());
    }
    // Only neighbours are compared here; the five active entries and five children under the root
    // show that no source was shared.
    for (size_t i = 1; i < plays.size(); ++i) EXPECT_NE(plays[i], plays[i - 1]);
    EXPECT_EQ(pool->ActiveCount(kShot), 5u);
    EXPECT_EQ(pool->poolRootTransform()->childCount(), 5);

    int ended = 0;
    // The handler sits on the record that is about to be reused, so it shows whether the restart
    // ends the old play first.
    plays[0]->OnPlayEnd = [&] { ++ended; };
    AdvanceClock(0.05);
    std::shared_ptr<PlayAudioData> sixth;
    AudioPoolManager::OnPlayAudio2D(kShot, [&](std::shared_ptr<PlayAudioData> d) { sixth = std::move(d); });
    EXPECT_EQ(sixth, plays[0]);  // at once, the oldest source restarted
    EXPECT_EQ(ended, 1);         // its sound did end
    // The restart drops the old handler. If it stayed, stopping the new play would fire it again
    // and raise the count to 2.
    EXPECT_FALSE(sixth->OnPlayEnd);
    EXPECT_TRUE(sixth->IsPlay());
    EXPECT_EQ(pool->ActiveCount(kShot), 5u);
    sixth->Stop();
    EXPECT_EQ(ended, 1);  // never again for the new play

    // The oldest entry now is plays[1]; once cleared it is neither reused nor counted.
    plays[1]->Clear();
    AdvanceClock(0.05);
    auto seventh = PlayAndWait(kShot);
    ASSERT_TRUE(seventh);
    // Clearing plays[1] leaves four counted entries, one below the limit of five, so the seventh
    // play gets a new record instead of restarting an old one.
    EXPECT_EQ(std::find(plays.begin(), plays.end(), seventh), plays.end());
    EXPECT_TRUE(seventh->IsPlay());
    EXPECT_EQ(pool->ActiveCount(kShot), 5u);
}

TEST_F(AudioPoolTest, LoadsInFlightCountTowardTheLimit) {
    AudioPoolManager::SetMaxAudioPerAsset(2);
    int answered = 0;
    for (int i = 0; i < 4; ++i) {
        AdvanceClock(0.05);
        AudioPoolManager::OnPlayAudio2D(kShot, [&](std::shared_ptr<PlayAudioData>) { ++answered; });
    }
    player->RunFrames(10);
    // With a limit of 2, the first two requests fill it while still loading. The other two find no
    // source to restart and are dropped, so four requests give two callbacks.
    EXPECT_EQ(answered, 2);  // the third and fourth found both copies still loading
    EXPECT_EQ(pool->ActiveCount(kShot), 2u);
    EXPECT_EQ(pool->poolRootTransform()->childCount(), 2);
}

TEST_F(AudioPoolTest, AReplayWithinFortyMillisecondsOfRealTimeIsIgnored) {
    // With the template cached and instantiation synchronous, the callback runs inside the play
    // call, so the counts below can be read without running frames.
    AudioPoolManager::SetUseInstantiateAsync(false);
    ASSERT_TRUE(PlayAndWait(kShot));   // the template is cached from here on
    engine::Time::setTimeScale(0.0f);  // game time stands still; the guard runs on real time
    AdvanceClock(1.0);
    int calls = 0;
    auto count = [&](std::shared_ptr<PlayAudioData>) { ++calls; };
    AudioPoolManager::OnPlayAudio2D(kShot, count);
    EXPECT_EQ(calls, 1);
    AdvanceClock(0.03);
    AudioPoolManager::OnPlayAudio2D(kShot, count);
    EXPECT_EQ(calls, 1);
    // The window is measured from the last accepted play: 0.03 + 0.015 = 0.045 s. Had the ignored
    // play restarted it, the gap would be 0.015 s and this play would be dropped too.
    AdvanceClock(0.015);  // 0.045 s after the accepted play
    AudioPoolManager::OnPlayAudio2D(kShot, count);
    EXPECT_EQ(calls, 2);
    // An empty url is turned away without a callback.
    AudioPoolManager::OnPlayAudio2D("", count);
    EXPECT_EQ(calls, 2);

    AdvanceClock(0.05);
    // An exception from the caller's callback is caught by the pool and logged with the url; if it
    // escaped, this test would end here.
    AudioPoolManager::OnPlayAudio(kShot, {1, 2, 3},
                                  [](std::shared_ptr<PlayAudioData>) { throw std::runtime_error("game fault"); });
    EXPECT_TRUE(
        logs.Contains("[AudioPoolManager] Error play audio: " + kShot + ", Exception: ", engine::LogType::Error));
    EXPECT_TRUE(logs.Contains("game fault", engine::LogType::Error));
}

TEST_F(AudioPoolTest, FinishedPlaysGoIdleAndIdleSourcesDieAfterAMinute) {
    auto first = PlayAndWait(kShot);
    ASSERT_TRUE(first);
    player->RunFrames(120);  // the 1 s clip ends; a sweep takes it back
    EXPECT_EQ(pool->ActiveCount(kShot), 0u);
    ASSERT_EQ(pool->IdleCount(kShot), 1u);
    // Going idle disables the source component but keeps the object for reuse.
    EXPECT_FALSE(first->audioSource->enabled());

    AdvanceClock(0.05);
    std::shared_ptr<PlayAudioData> again;
    AudioPoolManager::OnPlayAudio2D(kShot, [&](std::shared_ptr<PlayAudioData> d) { again = std::move(d); });
    EXPECT_EQ(again, first);  // reused from the idle pool, inside the call
    player->RunFrames(120);
    ASSERT_EQ(pool->IdleCount(kShot), 1u);

    // Once a record is idle, its lifeTime is the moment it became so, and the minute counts from
    // there: at 59 s it survives a sweep, at 61 s it is destroyed. Setting the clock to absolute
    // times keeps the frames run so far out of the sum.
    const double idleSince = first->lifeTime;
    const auto obj = first->audioObj;
    player->manualClock()->Set(idleSince + 59.0);
    RunSweeps();
    EXPECT_EQ(pool->IdleCount(kShot), 1u);
    EXPECT_TRUE(engine::IsAlive(obj));
    player->manualClock()->Set(idleSince + 61.0);
    RunSweeps();
    EXPECT_EQ(pool->IdleCount(kShot), 0u);
    EXPECT_TRUE(first->IsClear());
    EXPECT_FALSE(engine::IsAlive(obj));
}

TEST_F(AudioPoolTest, AClipOfUnknownLengthCountsAsFinishedAfter9999Seconds) {
    auto music = PlayAndWait(kMusic, true);
    ASSERT_TRUE(music);
    // playTime is the moment at which a play counts as finished and lifeTime the moment it began,
    // so a length of 0 puts the end 9999 s after the start.
    EXPECT_NEAR(music->playTime - music->lifeTime, 9999.0, 1e-6);
    player->RunFrames(300);
    EXPECT_EQ(pool->ActiveCount(kMusic), 1u);  // still playing
    // Zero means unknown length here too and again gives 9999 s from now. A positive value counts
    // seconds from now, so the play set to 2 s is still active after 60 frames and idle after 180.
    music->SetPlayTime(0.0f);
    EXPECT_NEAR(music->playTime - Now(), 9999.0, 1e-6);
    music->SetPlayTime(2.0f);
    player->RunFrames(60);
    EXPECT_EQ(pool->ActiveCount(kMusic), 1u);
    player->RunFrames(120);
    EXPECT_EQ(pool->ActiveCount(kMusic), 0u);  // past its play time although the source still played
    EXPECT_EQ(pool->IdleCount(kMusic), 1u);
}

TEST_F(AudioPoolTest, VolumesApplyToTheirKindAndAreClamped) {
    auto sfx = PlayAndWait(kShot);
    auto bgm = PlayAndWait(kMusic, true);
    ASSERT_TRUE(sfx && bgm);
    EXPECT_EQ(sfx->audioType, AudioTypeEnum::Audio);
    EXPECT_EQ(bgm->audioType, AudioTypeEnum::BGM);
    // Volumes are percentages clamped to 0..100 and then scaled: 150 gives 1.0, 40 gives 0.4 and
    // -5 gives 0.0. Each setter reaches sources that are already playing, but only those of its
    // own kind.
    pool->SetAudioVolume(150);
    EXPECT_FLOAT_EQ(sfx->audioSource->volume(), 1.0f);
    pool->SetAudioVolume(40);
    EXPECT_FLOAT_EQ(sfx->audioSource->volume(), 0.4f);
    EXPECT_FLOAT_EQ(bgm->audioSource->volume(), 1.0f);
    pool->SetBGMVolume(-5);
    EXPECT_FLOAT_EQ(bgm->audioSource->volume(), 0.0f);
    EXPECT_FLOAT_EQ(sfx->audioSource->volume(), 0.4f);
    AdvanceClock(0.05);
    auto second = PlayAndWait(kMusic, true);
    ASSERT_TRUE(second);
    EXPECT_NE(second, bgm);
    EXPECT_FLOAT_EQ(second->audioSource->volume(), 0.0f);  // a new start takes the current volume
}

TEST_F(AudioPoolTest, DisposeDuringALoadOrAnInstantiationDropsTheResult) {
    int calls = 0;
    AudioPoolManager::OnPlayAudio2D(kShot, [&](std::shared_ptr<PlayAudioData>) { ++calls; });
    // The load has to be pending at this point, otherwise Dispose would have nothing in flight to
    // drop.
    ASSERT_TRUE(AssetManager::IsLoading(kShot));
    AudioPoolManager::Dispose();
    ASSERT_TRUE(RunUntil([] { return !AssetManager::IsLoading(kShot); }));
    // A few more frames give a late instantiation the chance to show itself, as a callback, a
    // child of the root or a stray clone.
    player->RunFrames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(pool->poolRootTransform()->childCount(), 0);
    EXPECT_FALSE(engine::GameObject::Find("Shot(Clone)"));

    // The template arrives; the pool is disposed before the asynchronous instantiation ends.
    AudioPoolManager::OnPlayBGM(kMusic, [&](std::shared_ptr<PlayAudioData>) { ++calls; });
    ASSERT_TRUE(RunUntil([] { return !AssetManager::IsLoading(kMusic); }));
    AudioPoolManager::Dispose();
    player->RunFrames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(pool->poolRootTransform()->childCount(), 0);
    // A result dropped because of Dispose is not reported as a failed load.
    EXPECT_FALSE(logs.Contains("Failed to load audio"));

    // The pool itself stays usable.
    AdvanceClock(0.05);
    EXPECT_TRUE(PlayAndWait(kShot));
    EXPECT_EQ(pool->ActiveCount(kShot), 1u);
}

TEST_F(AudioPoolTest, DisposeDestroysEverySourceAndAFailedLoadIsLogged) {
    auto sfx = PlayAndWait(kShot);
    ASSERT_TRUE(sfx);
    int ended = 0;
    sfx->OnPlayEnd = [&] { ++ended; };
    AudioPoolManager::Dispose();
    EXPECT_TRUE(sfx->IsClear());
    // Dispose ends a running play like any other end, so its handler fires once.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(pool->ActiveCount(kShot), 0u);
    // Destroyed objects leave the hierarchy only once a frame has run.
    player->RunFrames(1);
    EXPECT_EQ(pool->poolRootTransform()->childCount(), 0);

    int calls = 0;
    AudioPoolManager::OnPlayAudio2D("Assets/Bundle/Audio/Missing.prefab",
                                    [&](std::shared_ptr<PlayAudioData>) { ++calls; });
    player->RunFrames(5);
    // A failed load is only logged. The callback is not called, so a caller can't wait for it to
    // learn of the failure.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logs.Contains("Failed to load audio: Assets/Bundle/Audio/Missing.prefab", engine::LogType::Error));
}

}  // namespace
