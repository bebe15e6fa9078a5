#include "Audio/AudioSource.h"

#include "Audio/AudioClip.h"
#include "Content/TemplateContext.h"
#include "Debug.h"
#include "JsonUtil.h"
#include "Time.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) { volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::setTime(float seconds) {
    const float length = clip_ ? clip_->length() : 0.0f;
    time_ = std::max(0.0f, std::isnan(seconds) ? 0.0f : seconds);
    if (length > 0.0f) time_ = std::min(time_, length);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    time_ = 0.0f;
    playing_ = IsAlive(clip_);
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    if (!playing_) return;
    if (!IsAlive(clip_)) {
        Stop();
        return;
    }
    time_ += Time::unscaledDeltaTime();
    const float length = clip_->length();
    if (length <= 0.0f || time_ < length) return;
    if (loop_)
        time_ = std::fmod(time_, length);
    else
        Stop();
}

void AudioSource::Deserialize(const runtime::Json& fields, TemplateContext& context) {
    if (auto it = fields.find("clip"); it != fields.end()) clip_ = context.AssetRef<AudioClip>(*it);
    if (auto it = fields.find("volume"); it != fields.end()) {
        if (!it->is_number()) throw std::invalid_argument("field \"volume\": not a number");
        setVolume(it->get<float>());
    }
    if (auto it = fields.find("loop"); it != fields.end()) {
        if (!it->is_boolean()) throw std::invalid_argument("field \"loop\": not a boolean");
        loop_ = it->get<bool>();
    }
    if (auto it = fields.find("playOnAwake"); it != fields.end()) {
        if (!it->is_boolean()) throw std::invalid_argument("field \"playOnAwake\": not a boolean");
        playOnAwake_ = it->get<bool>();
    }
}

}  // namespace engine
