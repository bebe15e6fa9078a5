#pragma once

#include <filesystem>
#include <functional>

#include "AttributionSdkCalls.h"

namespace outside {

// The attribution SDK on this machine: each call is appended as one JSON line to
// <data folder>/Attribution/events.jsonl (the token as "***"), and Init answers success through
// `post` (the engine's main-thread queue), so the answer comes in a later frame. A file that
// cannot be written loses the line with a message on stderr; the game goes on. Main thread.
class LocalAttributionSdk final : public AttributionSdkCalls {
public:
    using Post = std::function<void(std::function<void()>)>;

    LocalAttributionSdk(std::filesystem::path dataFolder, Post post);

    std::filesystem::path file() const { return file_; }

protected:
    void Write(runtime::Json call) override;
    void AnswerInit(AttributionInitCallback callback) override;

private:
    std::filesystem::path file_;
    Post post_;
};

}  // namespace outside
