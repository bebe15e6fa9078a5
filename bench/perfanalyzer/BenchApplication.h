#pragma once
// The analyzer benchmarks' application: the Linux player with a data folder of the benchmark's own
// under the temporary folder, removed when the benchmark ends, however it ends.
#include <filesystem>
#include <system_error>

#include "Application.h"

namespace bench {

class BenchApplication {
public:
    explicit BenchApplication(const char* folderName) : folder_(std::filesystem::temp_directory_path() / folderName) {
        engine::ApplicationSettings settings;
        settings.persistentDataPath = folder_.string();
        settings.platform = engine::RuntimePlatform::LinuxPlayer;
        engine::Application::Configure(settings);
    }
    ~BenchApplication() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    BenchApplication(const BenchApplication&) = delete;
    BenchApplication& operator=(const BenchApplication&) = delete;

private:
    std::filesystem::path folder_;
};

}  // namespace bench
