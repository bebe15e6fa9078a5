#pragma once

#include "Json.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace content {

struct BuildOptions {
    std::filesystem::path contentDir;  // holds content.json and Assets/
    std::filesystem::path outDir;      // gets StreamingAssets/ and content-build.json
    std::filesystem::path keyDir;      // holds the signing key pair (ContentSigner)
    std::string baseName = "base";     // index/<baseName>
    std::string diffName;              // when set: diff/<baseName>-<diffName>
    // With diffName: the table published earlier as the base. It is kept as index/<baseName> and
    // the diff lists what changed since; without it the diff is empty.
    std::filesystem::path previousTable;
    // Files from outside the content folder (built game modules): logical path -> file.
    std::vector<std::pair<std::string, std::filesystem::path>> extraFiles;
};

// One file of the CDN tree.
struct BuiltFile {
    std::string folder;        // "Bundle" or "Configs"
    std::string name;          // e.g. "43df598208.bundle"
    std::string relativePath;  // e.g. "Bundle/43/43df598208.bundle", the path the table hashes
    std::string contentHash;   // 20 hex digits
    uint64_t size = 0;
};

struct BuildResult {
    std::vector<BuiltFile> files;
    std::map<std::string, std::string> bundleOfAsset;  // logical asset path -> bundle name
    std::string manifestBundle;
    runtime::Json summary;  // what content-build.json holds
};

// Turns a content folder into bundles, the bundle manifest, the DLL manifest, text files, the
// signed path-hash tables and the CDN tree (the format is in README.md). Deterministic: the same
// input gives the same bytes. Throws ContentError naming the files at fault.
class ContentBuilder {
public:
    static BuildResult Build(const BuildOptions& options);

    // Content hash: the first 10 bytes of the SHA-256 of the file, as 20 hex digits.
    static std::string ContentHash(const std::vector<uint8_t>& bytes);
    // Folder hash: the first 10 bytes of the SHA-256 of the folder's listing, one line per file in
    // byte order of the names: "<file name>\t<content hash>\n".
    static std::string FolderHash(const std::map<std::string, std::string>& contentHashByName);
};

}  // namespace content
