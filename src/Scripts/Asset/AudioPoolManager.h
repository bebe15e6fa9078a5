#pragma once

#include "Scripts/Asset/AudioTypeEnum.h"
#include "Scripts/Asset/PlayAudioData.h"

#include "Behaviour.h"
#include "Routine.h"
#include "Vector3.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

namespace zantrel {

// Plays sounds and music from audio templates (a template whose root holds an AudioSource,
// addressed by its full asset url). Sources are reused per url: at most MaxAudioPerAsset copies of
// one sound play at once (loads in flight count), a further play restarts the oldest copy; a
// replay of a url within 0.04 s of real time is ignored. Finished plays return to an idle pool
// (sweep every 0.5 s of game time), idle sources are destroyed after 60 s of real time (sweep
// every 2 s). The pool lives on the object "[AudioPoolManager]", kept across scene loads, made by
// CreateInstance. callBack gets the play's record once its source plays: inside the call when a
// source is at hand, else on a later frame; never when the play is refused or fails, or when the
// pool was disposed meanwhile. Callbacks that throw are logged. Main thread only.
class AudioPoolManager final : public engine::Behaviour {
public:
    using PlayCallback = std::function<void(std::shared_ptr<PlayAudioData>)>;

    static constexpr const char* ObjectName = "[AudioPoolManager]";
    static constexpr double NEXT_PLAY_INTERVAL = 0.04;
    static constexpr double maxInactiveTime = 60.0;

    static std::shared_ptr<AudioPoolManager> Instance();
    static void CreateInstance();
    // Stops and destroys every source; loads still in flight are dropped when they arrive.
    static void Dispose();
    static void SetUseInstantiateAsync(bool use);
    static bool useInstantiateAsync();
    // Values below 1 count as 1.
    static void SetMaxAudioPerAsset(int value);
    static int MaxAudioPerAsset();
    // A sound effect at a world position / at the origin; music at the origin. Nothing without a pool.
    static void OnPlayAudio(std::string_view assetUrl, const engine::Vector3& position, PlayCallback callBack);
    static void OnPlayAudio2D(std::string_view assetUrl, PlayCallback callBack);
    static void OnPlayBGM(std::string_view assetUrl, PlayCallback callBack);
    // Forgets the pool and restores the static settings (tests).
    static void ResetForTests();

    void PlayAudio(std::string_view assetUrl, const engine::Vector3& position, AudioTypeEnum audioType,
                   PlayCallback callBack);
    // Percent (0..100 applies; stored as given) for every sound effect / music track, playing or later.
    void SetAudioVolume(int volume);
    void SetBGMVolume(int volume);
    int audioVolume() const { return audioVolume_; }
    int bgmVolume() const { return bgmVolume_; }

    // Instantiates template (asynchronously when so set) into *result and attaches it to parent
    // keeping its local placement. Await it from a routine of this behaviour.
    engine::Routine InstantiateAsyncWithTask(std::shared_ptr<engine::Template> tpl,
                                             std::shared_ptr<engine::Transform> parent,
                                             std::shared_ptr<engine::GameObject>* result);

    int InitIndex() const { return initIndex_; }
    size_t ActiveCount(std::string_view assetUrl) const;
    size_t IdleCount(std::string_view assetUrl) const;
    const std::shared_ptr<engine::Transform>& poolRootTransform() const { return poolRootTransform_; }

protected:
    void Update() override;

private:
    using Group = std::vector<std::shared_ptr<PlayAudioData>>;
    // Counts a template load toward the url's limit until it ends, however it ends.
    class PendingLoad;
    using SourceCallback = std::function<void(std::shared_ptr<PlayAudioData>)>;

    void Init();
    void DisposeInternal();
    void GetAudioSource(const std::string& url, SourceCallback then);
    engine::Routine InstantiateSource(std::string url, std::shared_ptr<engine::Template> tpl, int generation,
                                      std::shared_ptr<PendingLoad> pending, SourceCallback then);
    void SetPlayAudioData(Group& group, const std::shared_ptr<PlayAudioData>& data, const engine::Vector3& position,
                          AudioTypeEnum audioType, int volume);
    void ReturnToPool(const std::string& url, const std::shared_ptr<PlayAudioData>& data);
    void SweepFinished();
    void SweepIdle();
    void ApplyVolume(AudioTypeEnum audioType, int volume);
    int PendingCount(const std::string& url) const;

    std::map<std::string, double, std::less<>> nextPlayTimeDict_;
    std::map<std::string, Group, std::less<>> activeAudioGroups_;
    std::map<std::string, Group, std::less<>> audioPool_;
    std::map<std::string, int, std::less<>> pendingLoads_;
    std::shared_ptr<engine::Transform> poolRootTransform_;
    float cleanupInterval_ = 1.0f;
    float checkLifeTimeInterval_ = 1.0f;
    int initIndex_ = 0;
    int audioVolume_ = 100;
    int bgmVolume_ = 100;
};

}  // namespace zantrel
