#pragma once

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"

#include <memory>

namespace engine {

class AudioClip;

// Plays a clip, silently: the stand-in tracks the playing state and the play position, which
// advances with the frame loop on unscaled time (sound does not slow down with the time scale).
// A clip of known length stops at its end, or wraps when looping; a clip of unknown length plays
// until stopped. Disabling the source or deactivating its object stops it. Template fields:
// {"clip": {"$asset": "..."}, "volume": 1, "loop": false, "playOnAwake": true}.
// Main thread only.
class AudioSource final : public Behaviour, public ISerializableComponent {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void setClip(std::shared_ptr<AudioClip> clip);  // stops the source

    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0..1
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool value) { playOnAwake_ = value; }
    // Seconds into the clip; set clamps to the clip's known length.
    float time() const { return time_; }
    void setTime(float seconds);

    bool isPlaying() const { return playing_; }
    // From the start. Without a clip nothing plays; a disabled source logs a warning and stays silent.
    void Play();
    void Stop();

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    float time_ = 0.0f;
    bool playing_ = false;
};

}  // namespace engine
