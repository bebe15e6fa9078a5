#pragma once

#include "Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel {

// Reads of files shipped inside the package (the engine's shipped-files folder). The folder may be
// a local directory or, on the web player, an http(s) address; either way the routines answer on a
// later frame through one of their callbacks (a missing callback is skipped). Main thread only.
class StreamingAssetsHelper {
public:
    using TextCallback = std::function<void(const std::string&)>;
    using BytesCallback = std::function<void(const std::vector<uint8_t>&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    StreamingAssetsHelper() = delete;

    // onSuccess(text) or onError("读取失败: <full path>, Error: <error>").
    static engine::Routine ReadTextFileAsync(std::string relativePath, TextCallback onSuccess, ErrorCallback onError);
    static engine::Routine ReadBytesAsync(std::string relativePath, BytesCallback onSuccess, ErrorCallback onError);
    static engine::Routine FileExistsAsync(std::string relativePath, std::function<void(bool)> callback);
    // The shipped-files folder joined with relativePath.
    static std::string GetAssetBundlePath(std::string_view relativePath);
    // Always false; outside the web player it logs that only the asynchronous check works.
    static bool FileExistsSync(std::string_view relativePath);

private:
    // Fills bytes or error; resumes on a later frame.
    static engine::Routine Read(std::string fullPath, std::vector<uint8_t>* bytes, std::string* error);
};

}  // namespace zantrel
