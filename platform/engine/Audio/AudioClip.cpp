#include "Audio/AudioClip.h"

#include <cmath>
#include <stdexcept>

namespace engine {

AudioClip::AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float lengthSeconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->Load(std::move(name), runtime::Json{{"type", TypeName}, {"length", lengthSeconds}}, {});
    return clip;
}

void AudioClip::OnLoad(const runtime::Json& data, const AssetResolver&) {
    length_ = 0.0f;
    auto it = data.find("length");
    if (it == data.end() || it->is_null()) return;
    if (!it->is_number()) throw std::invalid_argument("field \"length\": not a number");
    const double length = it->get<double>();
    if (!std::isfinite(length) || length < 0.0)
        throw std::invalid_argument("field \"length\": must be 0 or more seconds");
    length_ = static_cast<float>(length);
}

}  // namespace engine
