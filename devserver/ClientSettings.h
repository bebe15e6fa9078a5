#pragma once

#include <filesystem>
#include <string>

namespace devserver {

// The package's channel settings pointed at a running devserver: the shipped file names the
// servers at 127.0.0.1:18080 (HTTP) and 127.0.0.1:18081 (WebSocket); these rewrite every such
// address and port to the given ones, the CDN base to the server's root, and put in the key
// the content was signed with. One writer for the demo, the benches and the tests.
struct ClientSettingsTarget {
    int httpPort = 0;
    int webSocketPort = 0;
    std::string contentPublicKey;  // hex; empty leaves the shipped value
};

std::string ClientSettingsText(std::string shipped, const ClientSettingsTarget& target);
// The "publicKey" of <contentDir>/content-build.json; throws std::runtime_error when absent.
std::string ContentPublicKey(const std::filesystem::path& contentDir);
// Reads `shipped` and writes the rewritten settings to `out` (a temporary file, then a rename).
// Throws std::runtime_error naming the file that could not be read or written.
void WriteClientSettings(const std::filesystem::path& shipped, const std::filesystem::path& out,
                         const ClientSettingsTarget& target);

}  // namespace devserver
