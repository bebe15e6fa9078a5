#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

// The kinds of loaded assets the profiler can list. This runtime has textures, audio clips,
// fonts and text assets; it has no meshes, materials, shaders or animation clips, so those
// kinds list nothing.
enum class LoadedAssetType { Texture, Mesh, Material, Shader, AnimationClip, AudioClip, Font, TextAsset };

// Every asset object alive in the process, per kind, with the bytes it holds at run time (the
// profiler's runtime memory size): a texture its pixels (4 bytes each), an audio clip its samples
// as played (16-bit stereo at 44.1 kHz over its length), a text asset its bytes, a font its
// record. Assets register themselves through a Registration member for their whole life.
// Registering is thread-safe (assets may be made on loader threads); listing reads the objects'
// names and sizes, so list on the main thread.
class LoadedAssets {
public:
    LoadedAssets() = delete;

    struct Entry {
        int instanceId = 0;
        std::string name;
        std::int64_t size = 0;  // bytes
    };

    // In the order the objects were made.
    static std::vector<Entry> FindObjectsOfType(LoadedAssetType type);
    static std::size_t Count(LoadedAssetType type);
    // The kind's type name, as logs show it ("engine::Texture2D", ...).
    static std::string_view TypeName(LoadedAssetType type);

    // Keeps its object in the list from construction to destruction. Declare it last among the
    // members, so that it goes first and the rest are whole while it is listed.
    class Registration {
    public:
        Registration(const Object* object, LoadedAssetType type, std::function<std::int64_t()> size);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        std::uint64_t id_;
    };
};

}  // namespace engine
