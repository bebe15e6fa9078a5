#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The client's naming of bundles and cache files, mirrored so that what the builder writes is
// exactly what the client asks for:
// - assets below a package directory share the bundle "<path hash of the directory>.bundle";
//   every other asset has "<path hash of its path, extension included>.bundle";
// - the bundle manifest is "<path hash of "AssetManifest.asset">.manifest";
// - a text file is "<path hash of its path, extension included>.csv";
// - a file's relative path is "<folder>/<first two letters of its name, lower case>/<name>"
//   ("00" for names shorter than two), folder "Bundle" for bundles and "Configs" for texts.
class BundleNaming {
public:
    explicit BundleNaming(std::vector<std::string> packageDirs = DefaultPackageDirs());

    static std::vector<std::string> DefaultPackageDirs();

    // The URL contains one of the package directories (ordinal, case-sensitive).
    bool IsInPackageBundle(std::string_view url) const;
    // The first package directory the URL begins with, ignoring case.
    std::optional<std::string> GetPackageBundlePath(std::string_view url) const;
    // The bundle file name of an asset; nullopt for a URL that contains a package directory
    // without beginning with one (the client cannot name its bundle).
    std::optional<std::string> GetAssetBundleName(std::string_view url) const;

    static std::string ManifestBundleName();
    static std::string TextFileName(std::string_view key);
    static std::string SubFolder(std::string_view fileName);
    static std::string RelativePath(std::string_view folder, std::string_view fileName);

    const std::vector<std::string>& packageDirs() const { return packageDirs_; }

private:
    std::vector<std::string> packageDirs_;
};

}  // namespace content
