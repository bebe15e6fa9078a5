#pragma once

#include <filesystem>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. The name starts with `prefix` and ends in random digits, so parallel tests never
// share one.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "grintax-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
