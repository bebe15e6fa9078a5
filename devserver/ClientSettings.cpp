#include "ClientSettings.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace devserver {

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string ClientSettingsText(std::string text, const ClientSettingsTarget& target) {
    const std::string http = std::to_string(target.httpPort);
    const std::string ws = std::to_string(target.webSocketPort);
    ReplaceAll(text, "\"liveLinkPort\": 18081", "\"liveLinkPort\": " + ws);
    ReplaceAll(text, "ws://127.0.0.1:18081", "ws://127.0.0.1:" + ws);
    ReplaceAll(text, "\"devPort\": 18080", "\"devPort\": " + http);
    ReplaceAll(text, "127.0.0.1:18080", "127.0.0.1:" + http);
    text = std::regex_replace(text, std::regex("\"cdnUrl\": *\"[^\"]*\""),
                              "\"cdnUrl\": \"http://127.0.0.1:" + http + "\"");
    if (!target.contentPublicKey.empty()) {
        text = std::regex_replace(text, std::regex("\"contentPublicKey\": *\"[^\"]*\""),
                                  "\"contentPublicKey\": \"" + target.contentPublicKey + "\"");
    }
    return text;
}

std::string ContentPublicKey(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / "content-build.json";
    const std::string build = ReadFile(file);
    std::smatch key;
    if (!std::regex_search(build, key, std::regex("\"publicKey\": *\"([0-9a-f]+)\"")))
        throw std::runtime_error("no publicKey in " + file.string());
    return key[1].str();
}

void WriteClientSettings(const std::filesystem::path& shipped, const std::filesystem::path& out,
                         const ClientSettingsTarget& target) {
    const std::string text = ClientSettingsText(ReadFile(shipped), target);
    std::filesystem::path temp = out;
    temp += ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file << text;
        file.flush();
        if (!file) throw std::runtime_error("cannot write " + temp.string());
    }
    std::error_code ec;
    std::filesystem::rename(temp, out, ec);
    if (ec) throw std::runtime_error("cannot write " + out.string() + ": " + ec.message());
}

}  // namespace devserver
