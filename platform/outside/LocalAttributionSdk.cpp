#include "LocalAttributionSdk.h"

#include <cstdio>
#include <system_error>
#include <utility>

namespace outside {

LocalAttributionSdk::LocalAttributionSdk(std::filesystem::path dataFolder, Post post)
    : file_(std::move(dataFolder) / "Attribution" / "events.jsonl"), post_(std::move(post)) {}

void LocalAttributionSdk::Write(runtime::Json call) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    const std::string line = call.dump(-1, ' ', false, runtime::Json::error_handler_t::replace) + "\n";
    std::FILE* f = std::fopen(file_.c_str(), "ab");
    const bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    if (f && std::fclose(f) != 0) {
        std::fprintf(stderr, "[Attribution] cannot write %s\n", file_.c_str());
        return;
    }
    if (!ok) std::fprintf(stderr, "[Attribution] cannot write %s\n", file_.c_str());
}

void LocalAttributionSdk::AnswerInit(AttributionInitCallback callback) {
    if (!post_) return;
    post_([callback = std::move(callback)] {
        if (callback.onSuccess) callback.onSuccess(runtime::Json{{"code", 0}});
    });
}

}  // namespace outside
