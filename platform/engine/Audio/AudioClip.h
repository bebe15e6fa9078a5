#pragma once

#include "Content/DataAsset.h"
#include "Content/LoadedAssets.h"

#include <memory>
#include <string>

namespace engine {

// A sound without samples: the stand-in keeps only what playing code needs, the clip's length.
// Loaded as a data asset {"type": "AudioClip", "length": 1.25} (seconds; absent or 0 means a
// length that is not known, such as a stream) or made in code. Main thread only.
class AudioClip final : public DataAsset {
public:
    static constexpr const char* TypeName = "AudioClip";

    AudioClip();

    // Throws std::invalid_argument for a negative or non-finite length.
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds);

    float length() const { return length_; }

protected:
    void OnLoad(const runtime::Json& data, const AssetResolver& resolver) override;

private:
    float length_ = 0.0f;
    // Samples as played: 16-bit stereo at 44.1 kHz.
    LoadedAssets::Registration loaded_{this, LoadedAssetType::AudioClip,
                                       [this] { return static_cast<std::int64_t>(length_ * 44100.0f) * 4; }};
};

}  // namespace engine
