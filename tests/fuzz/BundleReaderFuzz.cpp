// The bundle reader, from memory and from a file, and the assets it decodes.
#include "FuzzSupport.h"

#include "Content/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const bool fromFile = size % 2 == 1;
    auto bytes = fuzz::WithBundleTrailer(data, size);
    std::shared_ptr<engine::AssetBundle> bundle;
    if (fromFile) {
        const auto file = fuzz::ScratchDir() / "input.bundle";
        fuzz::WriteFile(file, bytes.data(), bytes.size());
        bundle = engine::AssetBundle::LoadFromFile(file);
    } else {
        bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes));
    }
    if (!bundle) return 0;
    for (const auto& name : bundle->GetAllAssetNames()) (void)bundle->LoadAsset(name);
    (void)bundle->GetAllScenePaths();
    bundle->Unload(true);
    return 0;
}
