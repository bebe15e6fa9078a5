/*
 * Derives published names from path hashes. An asset path is first tested against the package
 * directories, which decides whether the directory or the path itself is hashed; the sub-folder is
 * then cut from the finished name.
 */
#include "BundleNaming.h"

#include "Scripts/Utils/HashUtil.h"
#include "Utf.h"

namespace content {

using zantrel::HashUtil;

BundleNaming::BundleNaming(std::vector<std::string> packageDirs) : packageDirs_(std::move(packageDirs)) {}

std::vector<std::string> BundleNaming::DefaultPackageDirs() {
    return {"Assets/Bundle/Configs/AI", "Assets/Bundle/Base", "Assets/Bundle/Dll/AotDll", "Assets/Bundle/Dll/HotDll"};
}

bool BundleNaming::IsInPackageBundle(std::string_view url) const {
    for (const auto& dir : packageDirs_)
        if (url.find(dir) != std::string_view::npos) return true;
    return false;
}

std::optional<std::string> BundleNaming::GetPackageBundlePath(std::string_view url) const {
    // List order decides when two directories both match. The comparison is by characters, not
    // path segments, so "Assets/Bundle/BaseExtra/A.prefab" also begins with "Assets/Bundle/Base".
    for (const auto& dir : packageDirs_)
        if (url.size() >= dir.size() && runtime::EqualsIgnoreCaseAscii(url.substr(0, dir.size()), dir)) return dir;
    return std::nullopt;
}

std::optional<std::string> BundleNaming::GetAssetBundleName(std::string_view url) const {
    // This case-sensitive test comes first, so "assets/bundle/base/A.prefab" gets a bundle of its
    // own although GetPackageBundlePath would match it.
    if (!IsInPackageBundle(url)) return HashUtil::GetSHA1HashForDic(url) + ".bundle";
    auto dir = GetPackageBundlePath(url);
    if (!dir) return std::nullopt;
    // The directory is hashed as spelled in the list, so the URL's case cannot split a bundle.
    return HashUtil::GetSHA1HashForDic(*dir) + ".bundle";
}

std::string BundleNaming::ManifestBundleName() {
    return HashUtil::GetSHA1HashForDic("AssetManifest.asset") + ".manifest";
}

std::string BundleNaming::TextFileName(std::string_view key) { return HashUtil::GetSHA1HashForDic(key) + ".csv"; }

std::string BundleNaming::SubFolder(std::string_view fileName) {
    // Two characters as the client counts them (UTF-16 units).
    if (runtime::Utf16Length(fileName) < 2) return "00";
    return runtime::ToLowerInvariant(runtime::Utf16Substring(fileName, 0, 2));
}

std::string BundleNaming::RelativePath(std::string_view folder, std::string_view fileName) {
    return std::string(folder) + "/" + SubFolder(fileName) + "/" + std::string(fileName);
}

}  // namespace content
