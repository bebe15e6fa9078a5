// The input-action asset.
#include "FuzzSupport.h"

#include "Input/InputActionAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    try {
        auto asset = engine::InputActionAsset::FromJson(fuzz::Text(data, size));
        if (asset) {
            asset->Enable();
            asset->Disable();
        }
    } catch (const std::exception&) {
        // a refused asset is an answer
    }
    return 0;
}
