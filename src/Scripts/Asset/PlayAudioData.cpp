#include "Scripts/Asset/PlayAudioData.h"

#include "Audio/AudioSource.h"
#include "Debug.h"
#include "GameObject.h"
#include "Time.h"

#include <algorithm>

namespace zantrel {

namespace {

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

float VolumeScale(int volume) { return std::clamp(static_cast<float>(volume) * 0.01f, 0.0f, 1.0f); }

}  // namespace

bool PlayAudioData::IsPlay() const {
    if (engine::IsAlive(audioSource)) return audioSource->isPlaying();
    return isPlayAudio_;
}

void PlayAudioData::Stop() {
    if (engine::IsAlive(audioSource) && audioSource->isPlaying()) audioSource->Stop();
    // Taken before the call: a play ends once, however often it is stopped.
    if (auto ended = std::exchange(OnPlayEnd, nullptr)) {
        try {
            ended();
        } catch (const std::exception& e) {
            engine::Debug::LogError("[AudioPoolManager] OnPlayEnd failed: " + engine::Debug::Describe(e));
        } catch (...) {
            engine::Debug::LogError("[AudioPoolManager] OnPlayEnd failed");
        }
    }
    isPlayAudio_ = false;
    playTime = Now();
}

void PlayAudioData::Clear() {
    if (isClear_) return;
    Stop();
    audioTransform_.reset();
    if (engine::IsAlive(audioObj)) engine::Object::Destroy(audioObj);
    audioObj.reset();
    audioSource.reset();
    OnPlayEnd = nullptr;
    isClear_ = true;
}

void PlayAudioData::Init() {
    isPlayAudio_ = true;
    isClear_ = false;
    audioTransform_ = engine::IsAlive(audioSource) ? audioSource->transform() : nullptr;
}

void PlayAudioData::SetPoint(const engine::Vector3& point) {
    if (isClear_) return;
    if (auto transform = audioTransform_.lock(); engine::IsAlive(transform)) transform->setPosition(point);
}

void PlayAudioData::SetVolume(int volume) {
    if (engine::IsAlive(audioSource)) audioSource->setVolume(VolumeScale(volume));
}

void PlayAudioData::SetPlayTime(float time) {
    if (isClear_) return;
    playTime = Now() + (time > 0.0f ? time : 9999.0);
}

}  // namespace zantrel
