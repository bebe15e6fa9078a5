#pragma once

#include "Routine.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class TextAsset;
}

namespace zantrel {

// The text loader below the asset requests: a ".csv" or ".txt" request is cached and fetched as
// "<path hash of the key>.csv" from the first source that has it (editor build folder, local
// cache, packaged folder, CDN); a download is checked, saved into the cache and recorded. The
// loads end in AssetManager's completion step. Main thread only.
class TextSource {
public:
    TextSource() = delete;

    static std::string TextFileName(std::string_view key);
    // Completes key with a text asset or nothing.
    static engine::Routine HandleTextFileLoading(std::string key);

    static std::shared_ptr<engine::TextAsset> TryLoadTextFromLocal(const std::string& key, const std::string& name);
    static std::shared_ptr<engine::TextAsset> TryLoadTextFromBuildDirectory(const std::string& key,
                                                                            const std::string& name);

private:
    static engine::Routine DownloadTextFromRemote(std::string key, std::string name);
};

}  // namespace zantrel
