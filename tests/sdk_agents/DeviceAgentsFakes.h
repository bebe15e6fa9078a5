#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "GallerySaver.h"
#include "VibrationTool.h"

namespace agentstest {

// A vibration tool that records each call, or throws when given a failure text.
class RecordingVibrationTool final : public android::VibrationTool {
public:
    explicit RecordingVibrationTool(std::string failure = {}) : failure_(std::move(failure)) {}
    void Vibrate(int durationMs, int intensity) override {
        if (!failure_.empty()) throw std::runtime_error(failure_);
        calls.emplace_back(durationMs, intensity);
    }
    std::vector<std::pair<int, int>> calls;

private:
    std::string failure_;
};

}  // namespace agentstest
