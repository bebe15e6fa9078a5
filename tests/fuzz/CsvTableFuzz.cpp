// CSV configuration tables and the cell readers the game code uses.
#include "FuzzSupport.h"

#include "Scripts/Asset/AssetCsvManager.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const auto text = fuzz::Text(data, size);
    const auto table = zantrel::AssetCsvManager::ParseCsvContent(text);
    (void)table;
    (void)zantrel::AssetCsvManager::SplitCsvLines(text);
    for (const auto& cell : zantrel::AssetCsvManager::ParseCsvLine(text.substr(0, text.find('\n')))) {
        (void)zantrel::AssetCsvManager::ParseValue<int32_t>(cell);
        (void)zantrel::AssetCsvManager::ParseValue<float>(cell);
        (void)zantrel::AssetCsvManager::ParseValue<bool>(cell);
        (void)zantrel::AssetCsvManager::ParseValue<std::vector<std::vector<uint8_t>>>(cell);
        try {
            (void)zantrel::AssetCsvManager::ParseVector3(cell);
        } catch (const std::invalid_argument&) {
            // said to throw for a cell that is not three numbers
        }
    }
    return 0;
}
