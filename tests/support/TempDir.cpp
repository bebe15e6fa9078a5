#include "support/TempDir.h"

#include <random>
#include <string>
#include <system_error>

namespace testsupport {

TempDir::TempDir(std::string_view prefix) {
    std::random_device rd;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() /
                (std::string(prefix) + "-" + std::to_string(rd()) + std::to_string(rd()));
        // create_directory is false when the name is taken: draw again.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
