#pragma once

namespace engine {

// Makes audio known to templates and bundles: the component "AudioSource" and the data-asset kind
// "AudioClip". Call before loading content that uses them; calling again does nothing.
class AudioTypes {
public:
    AudioTypes() = delete;
    static void RegisterAll();
};

}  // namespace engine
