#include "Audio/AudioTypes.h"

#include "Audio/AudioClip.h"
#include "Audio/AudioSource.h"
#include "Content/DataAssetTypes.h"
#include "TypeRegistry.h"

namespace engine {

void AudioTypes::RegisterAll() {
    // Registering again would only log replacement warnings.
    if (TypeRegistry::TypeOf("AudioSource") != std::type_index(typeid(AudioSource)))
        TypeRegistry::Register<AudioSource>("AudioSource");
    if (!DataAssetTypes::Contains(AudioClip::TypeName)) DataAssetTypes::Register<AudioClip>(AudioClip::TypeName);
}

}  // namespace engine
