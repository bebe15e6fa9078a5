/*
 * Exercises the engine's audio source by itself: playback position, looping, enabling, clips of
 * unknown length, and fields read from a prefab template. Each test gets a new player and one
 * object whose source holds a one second clip. The position moves only while frames run, so the
 * tests step frames of 0.1 s and then read the state.
 */
#include "Audio/AudioClip.h"
#include "Audio/AudioSource.h"
#include "Audio/AudioTypes.h"
#include "Content/Template.h"
#include "Engine.h"
#include "LogCapture.h"
#include "Time.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        player.emplace(engine::PlayerOptions{});
        engine::AudioTypes::RegisterAll();
        go = engine::GameObject::Create("Source");
        source = go->AddComponent<engine::AudioSource>();
        source->setClip(engine::AudioClip::Create("Shot", 1.0f));
    }
    void TearDown() override { player.reset(); }

    engine::LogCapture logs;
    std::optional<engine::Player> player;
    std::shared_ptr<engine::GameObject> go;
    std::shared_ptr<engine::AudioSource> source;
};

TEST_F(AudioSourceTest, PlaysOnUnscaledTimeUntilTheClipEndsOrWrapsWhenLooping) {
    engine::Time::setTimeScale(0.0f);  // paused game time does not hold the sound
    source->Play();
    player->RunFrames(1, 0.1);  // Start frame: the source advances from its first Update on
    player->RunFrames(5, 0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.6f, 0.01f);
    // Six frames have brought the position to 0.6 s. Five more reach 1.1 s, past the 1 s clip, so
    // the source stops and its position returns to 0.
    player->RunFrames(5, 0.1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);

    source->setLoop(true);
    source->Play();
    // 13 frames of 0.1 s make 1.3 s, which wraps once around the 1 s clip and leaves 0.3 s.
    player->RunFrames(13, 0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 0.01f);
}

TEST_F(AudioSourceTest, DisablingStopsAndADisabledSourceDoesNotPlay) {
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // A disabled source refuses to play and logs a warning instead of throwing.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(logs.Contains("Can not play a disabled audio source", engine::LogType::Warning));
    source->setEnabled(true);
    source->Play();
    // Deactivating the object stops the sound just as disabling the component does.
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, AClipOfUnknownLengthPlaysUntilStoppedAndNoClipPlaysNothing) {
    source->setClip(engine::AudioClip::Create("Stream", 0.0f));
    source->Play();
    // A full minute passes, and with length 0 there is no end to reach; only Stop ends it.
    player->RunFrames(600, 0.1);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->setClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->setVolume(3.0f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    // Zero is accepted as an unknown length, but a negative length is refused when the clip is
    // created.
    EXPECT_THROW(engine::AudioClip::Create("Bad", -1.0f), std::invalid_argument);
}

TEST_F(AudioSourceTest, TemplateFieldsReadTheClipFromItsMetadata) {
    auto clip = engine::AudioClip::Create("Assets/Audio/Hit.asset", 2.5f);
    auto tpl = engine::Template::Create(
        "Assets/Audio/Hit.prefab",
        runtime::Json::parse(R"({"name": "Hit", "components": [{"type": "AudioSource", "fields": {
          "clip": {"$asset": "Assets/Audio/Hit.asset"}, "volume": 0.25, "loop": true, "playOnAwake": true}}]})"),
        [clip](std::string_view path) -> std::shared_ptr<engine::Asset> {
            // The resolver knows this one path and returns the same clip object, which is why the
            // pointers can be compared below.
            return path == clip->path() ? clip : nullptr;
        });
    ASSERT_TRUE(tpl);
    auto instance = engine::Template::Instantiate(tpl);
    ASSERT_TRUE(instance);
    auto hit = instance->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->clip(), clip);
    EXPECT_FLOAT_EQ(hit->clip()->length(), 2.5f);
    EXPECT_FLOAT_EQ(hit->volume(), 0.25f);
    EXPECT_TRUE(hit->loop());
    // The sound is already playing when Instantiate returns; no frame has run yet.
    EXPECT_TRUE(hit->isPlaying());  // playOnAwake
}

}  // namespace
