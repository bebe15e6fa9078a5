/*
 * Builds publishable content from a source folder: reads content.json and the asset files, groups
 * assets into bundles, resolves the references between them, then writes hashed files, signed
 * path-hash tables and a JSON summary. BuildRun holds the state of one build, and its steps run in
 * a fixed order because later ones use what earlier ones stored: the naming and the complete,
 * sorted asset list must exist before bundles are planned, and bundles before dependencies. Input
 * that breaks a rule ends the build with a ContentError. Files are stored under hashes of their
 * content, and the table maps path hashes to those content hashes.
 */
#include "ContentBuilder.h"

#include "AtomicFile.h"
#include "BundleNaming.h"
#include "ContentError.h"
#include "ContentSigner.h"
#include "Content/AssetPath.h"
#include "Content/BundleWriter.h"
#include "Content/TemplateInstantiator.h"
#include "Hash.h"
#include "JsonUtil.h"
#include "PathHashTable.h"
#include "Scripts/Utils/HashUtil.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <system_error>

namespace content {
namespace {

namespace fs = std::filesystem;
using engine::AssetKind;
using engine::AssetPath;
using runtime::Json;

constexpr const char* kDllManifestPath = "Assets/Bundle/Dll/DLLManifest.asset";
// The trailing slash matters: AddDllManifest appends a bare file name to this to get the asset
// path it looks up.
constexpr const char* kAotDir = "Assets/Bundle/Dll/AotDll/";
constexpr const char* kHotDir = "Assets/Bundle/Dll/HotDll/";
constexpr const char* kManifestAssetPath = "AssetManifest.asset";

// One input file, or the generated DLL manifest. The bytes are what gets packed or published,
// unchanged; the parsed JSON serves only to validate the asset, find its references and read its
// type.
struct SourceAsset {
    std::string path;    // logical, e.g. "Assets/Bundle/Base/Main.prefab"
    std::string source;  // where it came from, for messages
    AssetKind kind = AssetKind::Text;
    // Not the same as kind Text. A file with an unrecognised extension has kind Text with this
    // flag false, and is packed into a bundle without being parsed.
    bool text = false;  // a .csv/.txt table, published beside the bundles
    std::vector<uint8_t> bytes;
    // Filled by CheckJson for each kind except Text, so later steps can take an empty value to
    // mean that there are no references to look for.
    std::optional<Json> json;
};

// Values from one entry of "bundles" in content.json. A bundle without an entry keeps these
// defaults: level 0, type 0 and no added dependencies.
struct BundleSettings {
    int loadLevel = 0;
    int lodType = 0;
    std::vector<std::string> dependencies;  // asset paths or package directories
};

// What goes into one bundle and what it needs. The assets are borrowed from BuildRun's asset list,
// and directDeps never holds the bundle's own name.
struct BundlePlan {
    std::string name;
    std::vector<const SourceAsset*> assets;
    std::set<std::string> directDeps;  // bundle names
    BundleSettings settings;
    bool scene = false;
};

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::vector<uint8_t> ReadFile(const fs::path& file) {
    auto bytes = runtime::AtomicFile::Read(file);
    if (!bytes) throw ContentError("cannot read " + file.string());
    // The explicit move is needed because the vector sits inside an optional; returning *bytes as
    // it stands would copy the whole file.
    return std::move(*bytes);
}

std::vector<uint8_t> ToBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Kind and logical path from a file name: JSON content drops its ".json".
void Classify(SourceAsset& a, std::string logical) {
    // Five is the length of ".json", so "Base/Main.prefab.json" becomes "Base/Main.prefab". A name
    // such as "Table.json" matches no branch and keeps its extension, with kind Text.
    if (EndsWith(logical, ".prefab.json")) {
        a.kind = AssetKind::Template;
        logical.resize(logical.size() - 5);
    } else if (EndsWith(logical, ".asset.json")) {
        a.kind = AssetKind::Data;
        logical.resize(logical.size() - 5);
    } else if (EndsWith(logical, ".scene.json")) {
        a.kind = AssetKind::Scene;
        logical.resize(logical.size() - 5);
    } else if (EndsWith(logical, ".prefab"))
        a.kind = AssetKind::Template;
    else if (EndsWith(logical, ".asset"))
        a.kind = AssetKind::Data;
    else if (EndsWith(logical, ".scene"))
        a.kind = AssetKind::Scene;
    else if (EndsWith(logical, ".csv") || EndsWith(logical, ".txt"))
        a.text = true;
    a.path = std::move(logical);
}

// Parses and validates an asset according to its kind, and keeps the parsed tree. Classify must
// have set the kind before this runs.
void CheckJson(SourceAsset& a) {
    if (a.kind == AssetKind::Text) return;
    auto json = runtime::ParseJson(std::string_view(reinterpret_cast<const char*>(a.bytes.data()), a.bytes.size()));
    if (!json) throw ContentError(a.source + ": not valid JSON");
    switch (a.kind) {
        case AssetKind::Template:
            if (auto e = engine::TemplateInstantiator::Validate(*json)) throw ContentError(a.source + ": " + *e);
            break;
        case AssetKind::Data:
            // WriteAll dereferences this "type" string without testing it when it writes the
            // bundle entry's metadata, so it relies on this check.
            if (!json->is_object() || !runtime::GetString(*json, "type"))
                throw ContentError(a.source + ": a data asset is a JSON object with a string \"type\"");
            break;
        case AssetKind::Scene:
            if (!json->is_object() || !json->contains("roots") || !(*json)["roots"].is_array())
                throw ContentError(a.source + ": a scene is a JSON object with a \"roots\" array");
            // Each root of a scene has to pass the same validation as a whole template; the first
            // failure ends the build.
            for (const auto& root : (*json)["roots"])
                if (auto e = engine::TemplateInstantiator::Validate(root)) throw ContentError(a.source + ": " + *e);
            break;
        case AssetKind::Text:
            break;
    }
    a.json = std::move(*json);
}

// Walks the tree depth first and appends the string value of each "$asset" member, at whatever
// depth. An object with such a member is still searched for nested ones. The list may hold
// duplicates, which the set of dependencies later absorbs.
void CollectRefs(const Json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        if (auto p = runtime::GetString(j, "$asset")) out.push_back(*p);
        for (const auto& [k, v] : j.items()) CollectRefs(v, out);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectRefs(v, out);
    }
}

// Table names become parts of output paths and file names. Letters, digits, dot, underscore and
// hyphen are accepted, up to 128 characters; a leading dot is refused, which also rules out "."
// and "..".
bool IsSafeTableName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

int ParseLodType(const Json& v, const std::string& where) {
    // A name's position is its numeric value, so the order must not change: "Mid" is found at
    // index 2 and gives 2, the same as the number 2 in the JSON.
    static const std::vector<std::string> kNames = {"Base", "Low", "Mid", "High"};
    if (v.is_number_integer()) {
        const auto n = v.get<int64_t>();
        // An integer outside the range does not return here but falls through to the throw at the
        // end, which also serves unknown names and other JSON types.
        if (n >= 0 && n <= 3) return static_cast<int>(n);
    } else if (v.is_string()) {
        auto it = std::find(kNames.begin(), kNames.end(), v.get<std::string>());
        if (it != kNames.end()) return static_cast<int>(it - kNames.begin());
    }
    throw ContentError(where + ": \"lodType\" is Base, Low, Mid, High or 0..3");
}

// Reads one "bundles" entry. Unknown members are errors rather than ignored, so a misspelt setting
// cannot silently leave a default in place. The dependencies are only collected as text;
// ResolveDependencies turns them into bundle names.
BundleSettings ParseSettings(const Json& j, const std::string& where) {
    if (!j.is_object()) throw ContentError(where + ": not an object");
    BundleSettings s;
    for (const auto& [k, v] : j.items()) {
        if (k == "loadLevel") {
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 255)
                throw ContentError(where + ": \"loadLevel\" is an integer 0..255");
            s.loadLevel = static_cast<int>(v.get<int64_t>());
        } else if (k == "lodType") {
            s.lodType = ParseLodType(v, where);
        } else if (k == "dependencies") {
            if (!v.is_array()) throw ContentError(where + ": \"dependencies\" is an array of asset paths");
            for (const auto& d : v) {
                if (!d.is_string()) throw ContentError(where + ": \"dependencies\" is an array of asset paths");
                s.dependencies.push_back(d.get<std::string>());
            }
        } else {
            throw ContentError(where + ": unknown setting \"" + k + "\"");
        }
    }
    return s;
}

std::vector<std::string> StringList(const Json& j, const std::string& where) {
    if (!j.is_array()) throw ContentError(where + " is not an array of names");
    std::vector<std::string> out;
    for (const auto& v : j) {
        // A slash is refused because the names are joined to a fixed DLL folder and must name a
        // file directly in it.
        if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().find('/') != std::string::npos)
            throw ContentError(where + " holds something that is not a file name");
        out.push_back(v.get<std::string>());
    }
    return out;
}

// Creates the parent folders as needed and replaces the file through AtomicFile. A failure of
// either step becomes a ContentError; the message takes the folder error if there is one, else the
// text set by the write.
void WriteOut(const fs::path& file, std::span<const uint8_t> bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (ec || !runtime::AtomicFile::Write(file, bytes, &error))
        throw ContentError("cannot write " + file.string() + ": " + (ec ? ec.message() : error));
}

// Signs exactly the bytes that were written and puts the signature beside the table under the same
// name plus ".sig". Encoding the table afresh for signing could break that match.
void WriteSignedTable(const fs::path& file, const std::vector<uint8_t>& bytes, const ContentSigner& signer) {
    WriteOut(file, bytes);
    const auto sig = signer.Sign(bytes);
    WriteOut(fs::path(file.string() + ".sig"), sig);
}

// The key is the leading bytes of the path's SHA-1 digest, as many as Key holds. Shortening raises
// the chance of two paths sharing a key, which WriteAll checks for.
PathHashTable::Key KeyOf(std::string_view path) {
    const auto digest = runtime::Sha1(path);
    PathHashTable::Key k{};
    std::copy_n(digest.begin(), k.size(), k.begin());
    return k;
}

// Precondition: the text is valid hex for at least as many bytes as Value holds. The result of the
// decoding is not tested; callers pass the output of ContentHash or FolderHash.
PathHashTable::Value ValueOfHex(const std::string& hex) {
    auto bytes = runtime::FromHex(hex);
    PathHashTable::Value v{};
    std::copy_n(bytes->begin(), v.size(), v.begin());
    return v;
}

// The state of a single build. An instance is good for one Run, since the steps append to the
// members and the result is moved out at the end.
class BuildRun {
public:
    explicit BuildRun(const BuildOptions& o) : options_(o) {}

    BuildResult Run() {
        // Option checks come before any file is read. The diff name is optional, but building
        // against a previous table requires one, because the changes are published under that
        // name.
        if (!IsSafeTableName(options_.baseName))
            throw ContentError("base table name \"" + options_.baseName + "\" is not a plain file name");
        if (!options_.diffName.empty() && !IsSafeTableName(options_.diffName))
            throw ContentError("diff table name \"" + options_.diffName + "\" is not a plain file name");
        if (!options_.previousTable.empty() && options_.diffName.empty())
            throw ContentError("a previous base table needs a diff name");
        const ContentSigner signer = ContentSigner::Load(options_.keyDir);
        ReadSpec();
        CollectAssets();
        AddDllManifest();
        PlanBundles();
        ResolveDependencies();
        WriteAll(signer);
        return std::move(result_);
    }

private:
    // Reads content.json into the members. Nothing is resolved to a bundle name yet, because the
    // package directories may come after "bundles" in the file.
    void ReadSpec() {
        const fs::path specFile = options_.contentDir / "content.json";
        auto text = runtime::AtomicFile::ReadText(specFile);
        if (!text) throw ContentError("no content.json in " + options_.contentDir.string());
        auto spec = runtime::ParseJson(*text);
        if (!spec || !spec->is_object()) throw ContentError(specFile.string() + ": not a JSON object");
        std::vector<std::string> packageDirs = BundleNaming::DefaultPackageDirs();
        for (const auto& [k, v] : spec->items()) {
            if (k == "packageDirs") {
                if (!v.is_array()) throw ContentError("content.json: \"packageDirs\" is an array of folders");
                // A given list replaces the defaults instead of extending them. An empty array
                // therefore leaves no shared bundles, and each asset gets one of its own.
                packageDirs.clear();
                for (const auto& d : v) {
                    if (!d.is_string() || !AssetPath::IsValid(d.get<std::string>()))
                        throw ContentError("content.json: \"packageDirs\" is an array of folders");
                    packageDirs.push_back(d.get<std::string>());
                }
            } else if (k == "bundles") {
                if (!v.is_object())
                    throw ContentError("content.json: \"bundles\" is an object keyed by folder or asset path");
                for (const auto& [key, s] : v.items())
                    settings_.emplace_back(key, ParseSettings(s, "content.json bundles[\"" + key + "\"]"));
            } else if (k == "dll") {
                if (!v.is_object()) throw ContentError("content.json: \"dll\" is an object with \"aot\" and \"hot\"");
                for (const auto& [dk, dv] : v.items()) {
                    if (dk == "aot")
                        aot_ = StringList(dv, "content.json dll.aot");
                    else if (dk == "hot")
                        hot_ = StringList(dv, "content.json dll.hot");
                    else
                        throw ContentError("content.json: unknown dll member \"" + dk + "\"");
                }
                // Set by the mere presence of "dll", so an empty object still produces a DLL
                // manifest, with two empty lists.
                hasDll_ = true;
            } else {
                throw ContentError("content.json: unknown member \"" + k + "\"");
            }
        }
        // Done after the loop so that the defaults also take effect when "packageDirs" is absent.
        // PlanBundles and ResolveDependencies depend on this value.
        naming_ = BundleNaming(std::move(packageDirs));
    }

    // The way into the asset list for files and generated assets alike: valid path, valid content,
    // unique logical path. The last rule catches "Main.prefab" next to "Main.prefab.json", which
    // both end up as "Main.prefab".
    void Add(SourceAsset a) {
        if (!AssetPath::IsValid(a.path))
            throw ContentError(a.source + ": \"" + a.path + "\" is not a valid asset path");
        CheckJson(a);
        for (const auto& other : assets_)
            if (other.path == a.path) throw ContentError(other.source + " and " + a.source + " are both " + a.path);
        assets_.push_back(std::move(a));
    }

    void CollectAssets() {
        const fs::path root = options_.contentDir / "Assets";
        std::error_code ec;
        std::vector<fs::path> files;
        // A missing "Assets" folder is not an error; the content may then come from the extra
        // files alone.
        if (fs::is_directory(root, ec)) {
            for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
                 it.increment(ec)) {
                if (ec) throw ContentError("cannot list " + root.string() + ": " + ec.message());
                // Names beginning with a dot are skipped. For a directory, descent has to be
                // switched off as well, or the files below it would still be listed.
                if (it->path().filename().string().starts_with(".")) {
                    if (it->is_directory(ec)) it.disable_recursion_pending();
                    continue;
                }
                if (it->is_regular_file(ec)) files.push_back(it->path());
            }
        }
        // Directory iteration has no specified order. Sorting makes the processing order, and with
        // it the first error reported, repeatable.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            SourceAsset a;
            a.source = f.string();
            a.bytes = ReadFile(f);
            Classify(a, "Assets/" + fs::relative(f, root).generic_string());
            Add(std::move(a));
        }
        for (const auto& [logical, file] : options_.extraFiles) {
            SourceAsset a;
            a.source = file.string();
            a.bytes = ReadFile(file);
            Classify(a, logical);
            // The kind comes from the logical path, not from the file on disk. If Classify
            // shortened the path, the caller gave a ".json" form, and the asset would be stored
            // under another path than the one asked for.
            if (a.path != logical)
                throw ContentError("--file " + logical + ": give the logical path without \".json\"");
            Add(std::move(a));
        }
        // Sorted again, now by logical path: dropping ".json" and adding the extra files can both
        // disturb the earlier order. Assets enter their bundles in this order, so it affects the
        // bytes and hashes of the output.
        std::sort(assets_.begin(), assets_.end(),
                  [](const SourceAsset& x, const SourceAsset& y) { return x.path < y.path; });
    }

    // Generates the asset that lists the DLL names from content.json. Each listed file must
    // already be among the assets, so this runs after CollectAssets. Content that brings its own
    // file at the manifest's path fails as a duplicate in Add.
    void AddDllManifest() {
        if (!hasDll_) return;
        auto check = [&](const std::vector<std::string>& names, const std::string& dir) {
            for (const auto& n : names)
                if (!FindAsset(dir + n))
                    throw ContentError("content.json dll names " + n + " but there is no " + dir + n);
        };
        check(aot_, kAotDir);
        check(hot_, kHotDir);
        Json manifest = Json::object();
        manifest["type"] = "CompatibilityDLLManifest";
        manifest["AotDllNames"] = aot_;
        manifest["HotDllNames"] = hot_;
        SourceAsset a;
        a.source = "content.json (dll)";
        a.kind = AssetKind::Data;
        a.path = kDllManifestPath;
        a.bytes = ToBytes(manifest.dump(2) + "\n");
        Add(std::move(a));
        // Add appends at the end, so the order by path has to be restored before PlanBundles takes
        // pointers to the elements.
        std::sort(assets_.begin(), assets_.end(),
                  [](const SourceAsset& x, const SourceAsset& y) { return x.path < y.path; });
    }

    // Exact, case-sensitive lookup by logical path. The pointer is valid only until the list grows
    // or is sorted again.
    const SourceAsset* FindAsset(std::string_view path) const {
        for (const auto& a : assets_)
            if (a.path == path) return &a;
        return nullptr;
    }

    std::string BundleNameOf(const std::string& url, const std::string& who) const {
        auto name = naming_.GetAssetBundleName(url);
        if (!name)
            throw ContentError(
                who + ": " + url +
                " contains a package folder without beginning with it, so the client cannot name its bundle");
        return *name;
    }

    void PlanBundles() {
        for (const auto& a : assets_) {
            if (a.text) {
                // Text tables get no bundle and no entry in bundleOfAsset; WriteAll publishes them
                // as separate files.
                texts_.push_back(&a);
                continue;
            }
            const std::string name = BundleNameOf(a.path, a.source);
            // Creates the plan on the first asset with this name. Assets of one package directory
            // all get the same name and so meet here, and a plan always has at least one asset.
            BundlePlan& plan = bundles_[name];
            plan.name = name;
            // File names must be unique within a bundle even across sub-folders, because
            // references inside it may use the short name. "Base/A/Icon.prefab" and
            // "Base/B/Icon.prefab" would make "Icon.prefab" ambiguous.
            for (const SourceAsset* other : plan.assets) {
                if (AssetPath::FileName(other->path) == AssetPath::FileName(a.path))
                    throw ContentError("bundle " + name + ": " + other->path + " and " + a.path +
                                       " have the same file name \"" + std::string(AssetPath::FileName(a.path)) + "\"");
            }
            plan.assets.push_back(&a);
            result_.bundleOfAsset[a.path] = name;
        }
        for (auto& [name, plan] : bundles_) {
            // A bundle is either all scenes or has none. This can be judged only after the first
            // loop has put every asset in its bundle.
            const bool anyScene = std::any_of(plan.assets.begin(), plan.assets.end(),
                                              [](auto* a) { return a->kind == AssetKind::Scene; });
            const bool allScenes = std::all_of(plan.assets.begin(), plan.assets.end(),
                                               [](auto* a) { return a->kind == AssetKind::Scene; });
            if (anyScene && !allScenes)
                throw ContentError("bundle " + name + " mixes scenes with other assets (" + plan.assets.front()->path +
                                   ")");
            plan.scene = anyScene;
        }
        for (const auto& [key, settings] : settings_) {
            // The key may be a package directory or an asset path; both go through the same
            // naming. With the default directories, "Assets/Bundle/Base" and the path of an asset
            // below it give the same bundle.
            const std::string name = BundleNameOf(key, "content.json bundles");
            auto it = bundles_.find(name);
            if (it == bundles_.end())
                throw ContentError("content.json bundles[\"" + key + "\"]: no asset is in that bundle");
            // Replaces the settings as a whole. If two keys lead to one bundle, the later entry
            // counts and nothing is merged.
            it->second.settings = settings;
        }
    }

    // Fills directDeps from two sources: the "$asset" references found in the JSON assets, and the
    // dependencies listed in content.json. Each name added is that of a planned bundle, which
    // AllDependencies relies on.
    void ResolveDependencies() {
        for (auto& [name, plan] : bundles_) {
            for (const SourceAsset* a : plan.assets) {
                if (!a->json) continue;
                std::vector<std::string> refs;
                CollectRefs(*a->json, refs);
                for (const auto& ref : refs) {
                    if (const SourceAsset* target = FindAsset(ref)) {
                        if (target->text)
                            throw ContentError(a->source + " refers to " + ref +
                                               ", a text table, which no bundle holds");
                        // The lookup cannot fail: the target is a known asset and no text table,
                        // and PlanBundles recorded a bundle for each of those.
                        const std::string& targetBundle = result_.bundleOfAsset.at(ref);
                        if (targetBundle != name) plan.directDeps.insert(targetBundle);
                        continue;
                    }
                    // Short names resolve inside the same bundle only.
                    const bool local = std::any_of(plan.assets.begin(), plan.assets.end(), [&](const SourceAsset* x) {
                        // A match by file name or stem needs no dependency, since the target
                        // travels in the same bundle. For example, "Main.prefab" finds
                        // "Assets/Bundle/Base/Main.prefab" from another asset of that bundle, but
                        // not from outside it.
                        return AssetPath::FileName(x->path) == ref || AssetPath::Stem(x->path) == ref;
                    });
                    if (!local)
                        throw ContentError(a->source + " refers to " + ref + ", which is no asset of this content");
                }
            }
            for (const auto& dep : plan.settings.dependencies) {
                const std::string depName = BundleNameOf(dep, "content.json bundles");
                if (!bundles_.count(depName))
                    throw ContentError("content.json: dependency " + dep + " is in no bundle");
                if (depName != name) plan.directDeps.insert(depName);
            }
        }
    }

    // Every bundle a bundle needs, dependencies of dependencies first.
    std::vector<std::string> AllDependencies(const std::string& name) const {
        std::vector<std::string> order;
        // Starting with the bundle itself keeps it out of its own list and, together with the
        // insert test below, ends the walk on cycles. If A needs B and B needs A, A's list is just
        // B.
        std::set<std::string> seen{name};
        std::function<void(const std::string&)> visit = [&](const std::string& n) {
            for (const auto& d : bundles_.at(n).directDeps) {
                if (!seen.insert(d).second) continue;
                visit(d);
                // Added after the visit, so that what d needs comes first. If A needs B and B
                // needs C, the walk enters B, then C, and the order is C, B.
                order.push_back(d);
            }
        };
        visit(name);
        return order;
    }

    // A finished file held in memory until all files are known. The folder is "Bundle" or
    // "Configs".
    struct OutFile {
        std::string folder;
        std::string name;
        std::vector<uint8_t> bytes;
    };

    // Packs everything in memory, checks sizes and path hashes, and only then touches the output
    // folder. The order is forced by the data: the manifest needs the bundle sizes, and the tree
    // paths need the content hashes of all files in a folder.
    void WriteAll(const ContentSigner& signer) {
        std::vector<OutFile> out;
        Json bundlesSummary = Json::object();
        Json manifest = Json::object();
        manifest["type"] = "AssetManifest";
        manifest["BundleKeys"] = Json::array();
        manifest["BundleValues"] = Json::array();
        manifest["ConfigKeys"] = Json::array();
        for (const auto& [name, plan] : bundles_) {
            engine::BundleWriter writer(name);
            writer.SetScene(plan.scene);
            for (const SourceAsset* a : plan.assets) {
                std::string meta;
                // Only data assets carry metadata, namely their type; the other kinds pass an
                // empty string.
                if (a->kind == AssetKind::Data) meta = Json{{"type", *runtime::GetString(*a->json, "type")}}.dump();
                try {
                    writer.Add(a->path, a->kind, a->bytes, meta);
                } catch (const std::invalid_argument& e) {
                    // Turned into a ContentError so that the message names the source file that
                    // the writer refused.
                    throw ContentError(a->source + ": " + e.what());
                }
            }
            auto bytes = writer.Finish();
            const auto deps = AllDependencies(name);
            manifest["BundleKeys"].push_back(name);
            manifest["BundleValues"].push_back(Json{{"Dependencies", deps},
                                                    {"Size", static_cast<int64_t>((bytes.size() + 1023) / 1024)},
                                                    {"LoadLevel", plan.settings.loadLevel},
                                                    {"LodType", plan.settings.lodType}});
            Json assets = Json::array();
            for (const SourceAsset* a : plan.assets) assets.push_back(a->path);
            bundlesSummary[name] = Json{{"assets", assets}, {"dependencies", deps}, {"scene", plan.scene}};
            out.push_back({"Bundle", name, std::move(bytes)});
        }
        Json configsSummary = Json::object();
        for (const SourceAsset* t : texts_) {
            // The name ends in ".csv" even for a ".txt" source. The original path stays available
            // as "key" in the summary.
            const std::string name = BundleNaming::TextFileName(t->path);
            for (const auto& f : out)
                if (f.name == name) throw ContentError(t->source + ": its text file name " + name + " is taken");
            manifest["ConfigKeys"].push_back(name);
            configsSummary[name] = Json{{"key", t->path}};
            out.push_back({"Configs", name, t->bytes});
        }
        // The manifest lives in a bundle of its own, under a fixed name.
        result_.manifestBundle = BundleNaming::ManifestBundleName();
        {
            // Built last because its content lists the bundles and text files gathered above. It
            // has no entry in its own key list.
            engine::BundleWriter writer(result_.manifestBundle);
            writer.Add(kManifestAssetPath, AssetKind::Data, ToBytes(manifest.dump(2) + "\n"),
                       Json{{"type", "AssetManifest"}}.dump());
            out.push_back({"Bundle", result_.manifestBundle, writer.Finish()});
        }

        // The client takes no file above 64 MiB (a bundle no more than its manifest size allows).
        constexpr size_t kMaxFileBytes = 64u * 1024u * 1024u;
        // Checked before anything is written or removed, so an oversized file leaves the output
        // folder as it was. The message lists the assets of a bundle; text files and the manifest
        // bundle have no entry in the summary to take them from.
        for (const auto& f : out) {
            if (f.bytes.size() > kMaxFileBytes)
                throw ContentError(f.folder + "/" + f.name + " is " + std::to_string(f.bytes.size()) +
                                   " bytes, above the 64 MiB a client downloads" +
                                   (bundlesSummary.contains(f.name)
                                        ? " (bundle of " + bundlesSummary[f.name]["assets"].dump() + ")"
                                        : ""));
        }

        // Content hashes, folder listings and the table.
        PathHashTable table;
        std::map<PathHashTable::Key, std::string> keyOwner;
        // Adds one path to the table. Two different paths with the same shortened key would
        // overwrite each other there, so the owner of each key is remembered and a clash ends the
        // build.
        auto record = [&](const std::string& path, const std::string& hash) {
            const auto key = KeyOf(path);
            if (auto it = keyOwner.find(key); it != keyOwner.end() && it->second != path)
                throw ContentError("path hash collision between " + it->second + " and " + path);
            keyOwner[key] = path;
            table.Set(key, ValueOfHex(hash));
        };
        std::map<std::string, std::map<std::string, std::string>> folders;  // "Bundle/43" -> name -> hash
        for (const auto& f : out) {
            BuiltFile b;
            b.folder = f.folder;
            b.name = f.name;
            b.relativePath = BundleNaming::RelativePath(f.folder, f.name);
            b.contentHash = ContentBuilder::ContentHash(f.bytes);
            b.size = f.bytes.size();
            // Groups files by folder and sub-folder. The inner map is sorted by name, which gives
            // FolderHash a stable listing.
            folders[f.folder + "/" + BundleNaming::SubFolder(f.name)][f.name] = b.contentHash;
            record(b.relativePath, b.contentHash);
            result_.files.push_back(std::move(b));
        }
        std::map<std::string, std::string> folderHash;
        // Folders get table entries too, under paths such as "Bundle/43". Their hashes can be
        // computed only now, with each listing complete.
        for (const auto& [dir, listing] : folders) {
            folderHash[dir] = ContentBuilder::FolderHash(listing);
            record(dir, folderHash[dir]);
        }

        const fs::path streaming = options_.outDir / "StreamingAssets";
        std::error_code ec;
        // A fresh build owns the tree; a diff build adds to what is already published.
        if (options_.previousTable.empty()) fs::remove_all(streaming, ec);
        for (size_t i = 0; i < out.size(); ++i) {
            // Relies on result_.files having been filled from out in the same order, so that index
            // i means the same file in both.
            const BuiltFile& b = result_.files[i];
            const std::string dir = b.folder + "/" + BundleNaming::SubFolder(b.name);
            // Each file is stored twice: under the hash of its own content and under the hash of
            // its folder's listing. A change to one file thus gives its whole folder a new tree
            // path, while the unchanged neighbours keep their "file" paths.
            WriteOut(streaming / "file" / b.contentHash / b.name, out[i].bytes);
            WriteOut(streaming / "tree" / folderHash[dir] / b.name, out[i].bytes);
        }

        const auto current = table.Encode();
        std::string basePath = "StreamingAssets/index/" + options_.baseName;
        std::optional<std::string> diffPath;
        if (!options_.previousTable.empty()) {
            // Read before the base table is written below, because the previous table may be that
            // very file.
            const auto previousBytes = ReadFile(options_.previousTable);
            auto previous = PathHashTable::Decode(previousBytes);
            if (!previous) throw ContentError(options_.previousTable.string() + " is not a path-hash table");
            // The previous table is published byte for byte as the base, so the diff refers to
            // exactly this content. The state of the new build appears only in the diff.
            WriteSignedTable(options_.outDir / basePath, previousBytes, signer);
            diffPath = "StreamingAssets/diff/" + options_.baseName + "-" + options_.diffName;
            WriteSignedTable(options_.outDir / *diffPath, table.DiffAgainst(*previous).Encode(), signer);
        } else {
            WriteSignedTable(options_.outDir / basePath, current, signer);
            if (!options_.diffName.empty()) {
                diffPath = "StreamingAssets/diff/" + options_.baseName + "-" + options_.diffName;
                // Without a previous table the new table is itself the base, so there is nothing
                // to differ from. The diff is published as an empty file with its signature.
                WriteSignedTable(options_.outDir / *diffPath, {}, signer);
            }
        }

        Json files = Json::object();
        // Lists the published files by relative path, with the URL of the copy stored by content
        // hash; the "tree" copies are not mentioned.
        for (const auto& b : result_.files) {
            files[b.relativePath] = Json{{"contentHash", b.contentHash},
                                         {"pathHash", zantrel::HashUtil::ComputeSHA1Hash(b.relativePath)},
                                         {"url", "StreamingAssets/file/" + b.contentHash + "/" + b.name},
                                         {"size", b.size}};
        }
        Json summary = Json::object();
        summary["baseTable"] = basePath;
        // Null when no diff was published, so the member is present in either case.
        summary["diffTable"] = diffPath ? Json(*diffPath) : Json(nullptr);
        summary["publicKey"] = signer.publicKeyHex();
        summary["manifest"] = result_.manifestBundle;
        summary["bundles"] = bundlesSummary;
        summary["configs"] = configsSummary;
        summary["files"] = files;
        summary["assets"] = result_.bundleOfAsset;
        // The summary goes beside StreamingAssets, not into it, and is written last, after all
        // published files and tables.
        WriteOut(options_.outDir / "content-build.json", runtime::AsBytes(summary.dump(2) + "\n"));
        result_.summary = std::move(summary);
    }

    // A reference, not a copy: the options must outlive this object. Build creates and runs it
    // within one expression.
    const BuildOptions& options_;
    BundleNaming naming_;
    // Kept as pairs in reading order, since the keys become bundle names only in PlanBundles.
    std::vector<std::pair<std::string, BundleSettings>> settings_;
    bool hasDll_ = false;
    std::vector<std::string> aot_;
    std::vector<std::string> hot_;
    // Owns all assets. From PlanBundles on, texts_ and the bundle plans point into this vector, so
    // it must no longer grow, shrink or be sorted.
    std::vector<SourceAsset> assets_;
    std::vector<const SourceAsset*> texts_;
    // Sorted by bundle name, which fixes the order of manifest entries and output files from one
    // run to the next.
    std::map<std::string, BundlePlan> bundles_;
    BuildResult result_;
};

}  // namespace

std::string ContentBuilder::ContentHash(const std::vector<uint8_t>& bytes) {
    const auto digest = runtime::Sha256(bytes);
    // Keeps the first 10 of the 32 digest bytes, which gives a name of 20 hex digits. ValueOfHex
    // decodes the same text for the table.
    return runtime::ToHex(std::span<const uint8_t>(digest.data(), 10));
}

std::string ContentBuilder::FolderHash(const std::map<std::string, std::string>& contentHashByName) {
    std::string listing;
    // One line per file, name and hash separated by a tab, in the map's name order. Adding,
    // removing, renaming or changing a file alters the listing and so the folder's hash.
    for (const auto& [name, hash] : contentHashByName) listing += name + "\t" + hash + "\n";
    const auto digest = runtime::Sha256(listing);
    return runtime::ToHex(std::span<const uint8_t>(digest.data(), 10));
}

BuildResult ContentBuilder::Build(const BuildOptions& options) { return BuildRun(options).Run(); }

}  // namespace content
