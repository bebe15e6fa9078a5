#pragma once

#include "Scripts/Asset/AudioTypeEnum.h"

#include "Vector3.h"

#include <functional>
#include <memory>

namespace engine {
class AudioSource;
class GameObject;
class Transform;
}  // namespace engine

namespace zantrel {

// One audio source owned by AudioPoolManager, handed to the game code for the play it started.
// The pool may hand the same record to a later play (when it restarts the oldest copy of a sound)
// and takes it back when the play has finished, so hold it only while the play lasts. Stop it
// through Stop(); never destroy its object. Times are real seconds since start. Main thread only.
class PlayAudioData {
public:
    std::shared_ptr<engine::GameObject> audioObj;
    AudioTypeEnum audioType = AudioTypeEnum::Audio;
    std::shared_ptr<engine::AudioSource> audioSource;
    bool loop = false;      // the source's loop flag at the last start
    double playTime = 0.0;  // when the play counts as finished
    double lifeTime = 0.0;  // last start, or return to the idle pool
    // Called once when the play ends (stopped, finished, cleared, or its source restarted for
    // another play); a callback that throws is logged.
    std::function<void()> OnPlayEnd;

    // The source was destroyed by the pool (or is gone).
    bool IsClear() const { return isClear_; }
    // The source's playing state while it exists.
    bool IsPlay() const;
    void Stop();
    void Clear();
    void Init();
    void SetPoint(const engine::Vector3& point);
    // Percent, clamped to 0..100.
    void SetVolume(int volume);
    // Finished `time` seconds from now; 0 or less: 9999 s from now.
    void SetPlayTime(float time);

private:
    std::weak_ptr<engine::Transform> audioTransform_;
    bool isPlayAudio_ = false;
    bool isClear_ = false;
};

}  // namespace zantrel
