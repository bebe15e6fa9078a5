/*
 * Loads assets from loose files under a root folder and caches them by the requested path. Load
 * tries the cache, picks the best matching file, reads it and decodes it under a logical name;
 * references met while decoding come back through ResolveFromResources, which may call Load again.
 * The mutex guards only the root and the cache and is released during file access and decoding.
 * LoadAsync runs the same Load from a task posted to the main thread.
 */
#include "Content/Resources.h"

#include "Content/AssetBundle.h"
#include "Content/AssetDecoder.h"
#include "Content/AssetPath.h"
#include "Content/AssetRequest.h"
#include "Debug.h"
#include "MainThread.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct State {
    std::mutex mutex;
    fs::path root;  // empty: default
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;
};

State& TheState() {
    static State s;
    return s;
}

// Both folders are set when the project is configured: the source tree's resources/ for programs
// run from a build folder, and the installed copy for the installed programs.
fs::path DefaultRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // The folder of the running executable decides; if the link can't be read, the source tree's
    // folder is used.
    if (!ec && exe.parent_path() == fs::path(ZT_INSTALL_BINDIR).lexically_normal()) return ZT_INSTALL_RESOURCES_DIR;
    return ZT_SOURCE_RESOURCES_DIR;
}

struct Candidate {
    fs::path file;
    AssetKind kind;
    std::string logicalName;  // file name with ".json" dropped for JSON content
};

std::optional<Candidate> Pick(const fs::path& folder, std::string_view stem) {
    std::error_code ec;
    // The error_code overload makes a missing folder an ordinary "not found" instead of an
    // exception.
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    std::vector<Candidate> found;
    for (const auto& de : fs::directory_iterator(folder, ec)) {
        if (!de.is_regular_file(ec)) continue;
        const std::string name = de.path().filename().string();
        // The stem must be the whole name or be followed by a dot and at least one more character.
        // For "Menu", the files "Menu" and "Menu.txt" match, but "MenuBar.txt" and "Menu." don't.
        if (name != stem && !(name.size() > stem.size() + 1 && name.starts_with(stem) && name[stem.size()] == '.'))
            continue;
        // What follows the stem selects the kind: "Menu.prefab.json" leaves ".prefab.json" and
        // becomes the template "Menu.prefab", while "Menu.other.json" stays a text asset under its
        // full name.
        const std::string_view rest = std::string_view(name).substr(stem.size());
        Candidate c{de.path(), AssetKind::Text, name};
        if (rest == ".prefab.json")
            c = {de.path(), AssetKind::Template, std::string(stem) + ".prefab"};
        else if (rest == ".asset.json")
            c = {de.path(), AssetKind::Data, std::string(stem) + ".asset"};
        else if (rest == ".scene.json")
            c = {de.path(), AssetKind::Scene, std::string(stem) + ".scene"};
        found.push_back(std::move(c));
    }
    if (found.empty()) return std::nullopt;
    auto rank = [](AssetKind k) {
        return k == AssetKind::Template ? 0 : k == AssetKind::Data ? 1 : k == AssetKind::Scene ? 2 : 3;
    };
    // Directory iteration has no defined order, so sorting by kind and then file name keeps the
    // choice the same on every run.
    std::sort(found.begin(), found.end(), [&](const Candidate& a, const Candidate& b) {
        return rank(a.kind) != rank(b.kind) ? rank(a.kind) < rank(b.kind) : a.file.filename() < b.file.filename();
    });
    return found.front();
}

std::optional<std::vector<uint8_t>> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that can't be opened gives nullopt, whereas an empty file gives an empty vector and
    // still goes on to decoding.
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// References from resources reach loaded bundles first, then other resources (with or without
// the logical extension).
std::shared_ptr<Asset> ResolveFromResources(std::string_view path) {
    if (auto a = AssetBundle::LoadFromAnyBundle(path)) return a;
    if (!AssetPath::IsValid(path)) return nullptr;
    const std::string_view name = AssetPath::FileName(path);
    const auto dot = name.rfind('.');
    // Load expects a path without extension, so the last one is cut: in "ui/Menu.prefab" the name
    // has 11 characters with the dot at 4, so 7 are dropped, leaving "ui/Menu". A name whose only
    // dot comes first is kept whole.
    if (dot != std::string_view::npos && dot != 0)
        return Resources::Load(path.substr(0, path.size() - (name.size() - dot)));
    return Resources::Load(path);
}

}  // namespace

void Resources::SetRoot(fs::path root) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.root = std::move(root);
    // Cached keys are relative to the root, so entries from the old folder would answer for the
    // new one.
    s.cache.clear();
}

fs::path Resources::Root() {
    State& s = TheState();
    {
        std::lock_guard lock(s.mutex);
        if (!s.root.empty()) return s.root;
    }
    return DefaultRoot();
}

std::shared_ptr<Asset> Resources::Load(std::string_view path) {
    State& s = TheState();
    {
        std::lock_guard lock(s.mutex);
        // An entry whose object is no longer alive counts as a miss; the reload below then
        // replaces it.
        if (auto it = s.cache.find(path); it != s.cache.end() && IsAlive(it->second)) return it->second;
    }
    if (!AssetPath::IsValid(path)) {
        Debug::LogWarning(fmt::format("[Resources] invalid path: {}", path));
        return nullptr;
    }
    const fs::path relative(std::string{path});
    const auto picked = Pick(Root() / relative.parent_path(), relative.filename().string());
    if (!picked) {
        Debug::LogWarning(fmt::format("[Resources] not found: {}", path));
        return nullptr;
    }
    auto bytes = ReadAll(picked->file);
    if (!bytes) {
        Debug::LogWarning(fmt::format("[Resources] cannot read {}", picked->file.string()));
        return nullptr;
    }
    const std::string parent = relative.parent_path().generic_string();
    // The logical path keeps the requested folder: "Base/Menu" found as "Menu.prefab.json" decodes
    // as "Base/Menu.prefab".
    const std::string logicalPath = parent.empty() ? picked->logicalName : parent + "/" + picked->logicalName;
    std::string error;
    // Decoding happens unlocked because resolving a reference can re-enter Load, which takes the
    // same non-recursive mutex.
    auto asset = AssetDecoder::Decode(logicalPath, picked->kind, std::move(*bytes), ResolveFromResources, &error);
    if (!asset) {
        Debug::LogWarning("[Resources] " + error);
        return nullptr;
    }
    std::lock_guard lock(s.mutex);
    // The key is the path as requested, not the logical path, so the next identical request hits
    // the cache.
    s.cache.insert_or_assign(std::string(path), asset);
    return asset;
}

std::shared_ptr<AssetRequest> Resources::LoadAsync(std::string_view path) {
    auto request = std::make_shared<AssetRequest>();
    // The path is copied into the task because the caller's view may be gone by the time it runs.
    MainThread::Post([request, p = std::string(path)] { request->Finish(Load(p)); });
    return request;
}

void Resources::UnloadUnusedAssets() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        // A count of 1 is the cache's own reference. An asset still held by another cached asset
        // stays until that holder is gone, which may take a second call.
        if (it->second.use_count() <= 1)
            it = s.cache.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
