#include "Localization/InternalLocalization.h"

#include "Content/Resources.h"
#include "Content/TextAsset.h"
#include "Localization/TolvaCSV.h"
#include "Logger/Logger.h"
#include "ModuleRegister/IRegisterNativePlatformInfo.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Utf.h"

#include <fmt/format.h>

#include <filesystem>
#include <mutex>

namespace zantrel {

namespace {
std::mutex& ServiceMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<InternalLocalization>& ServiceSlot() {
    static std::shared_ptr<InternalLocalization> service;
    return service;
}

void RemoveAll(std::string& text, const std::string& part) {
    if (part.empty()) return;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}
}  // namespace

std::shared_ptr<InternalLocalization> InternalLocalization::Service() {
    std::lock_guard lock(ServiceMutex());
    auto& slot = ServiceSlot();
    if (!slot) slot = std::make_shared<InternalLocalization>();
    return slot;
}

void InternalLocalization::ResetService() {
    std::lock_guard lock(ServiceMutex());
    ServiceSlot().reset();
}

std::string InternalLocalization::Identifier() const { return ServiceIdentifier::Localization; }

void InternalLocalization::Setup() {
    NativePlatformInfo =
        ModuleRegister::Service().Get<IRegisterNativePlatformInfo>(ServiceIdentifier::NativePlatformInfo);
}

SystemLanguage InternalLocalization::CurrentLanguage() {
    if (dynamicChanged_) return current_;
    return NativePlatformInfo ? NativePlatformInfo->CurrentLanguage() : current_;
}

std::string InternalLocalization::LanguageCode(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            return "zh";
        case SystemLanguage::ChineseTraditional:
            return "zh-hant";
        default:
            return "en";
    }
}

std::string InternalLocalization::CurrentLanguageCode() { return LanguageCode(CurrentLanguage()); }

void InternalLocalization::SetCurrentLanguage(SystemLanguage language) {
    if (language == CurrentLanguage()) return;
    dynamicChanged_ = true;
    current_ = language;
    if (!onLanguageChange_.Empty()) onLanguageChange_.Invoke(CurrentLanguage());
}

std::string InternalLocalization::GetLocalizedString(const std::string& identifier) {
    if (identifier.empty()) return "";
    auto it = localizedStrings_.find(identifier + "#" + runtime::ToLowerInvariant(CurrentLanguageCode()));
    return it == localizedStrings_.end() ? identifier : it->second;
}

void InternalLocalization::LoadStringsFromResources(const std::string& fileName) {
    if (fileName.empty()) return;
    std::string path = "TSDK/Localization/" + fileName;
    RemoveAll(path, std::filesystem::path(path).extension().string());
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) {
        Logger::Warning("本地化文件不存在，请检查语言文件 " + fileName +
                        " 是否存在于 Resources/TSDK/Localization 目录下");
        return;
    }
    LoadStringsFromText(fileName, asset->text());
}

void InternalLocalization::LoadStringsFromText(const std::string& fileName, const std::string& text) {
    auto rows = TolvaCSV::LoadText(text, ',');
    if (rows.size() < 2) {
        Logger::Warning("本地化文件 " + fileName + " 解析失败，请检查文件格式");
        return;
    }
    std::vector<std::string> header;
    for (const auto& cell : rows.front()) header.push_back(runtime::ToLowerInvariant(runtime::Trim(cell)));
    if (header.size() < 2) {
        Logger::Warning("本地化文件 " + fileName + " 解析失败，列数必须大于 1");
        return;
    }
    std::size_t idColumn = header.size();
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == "identifier") {
            idColumn = i;
            break;
        }
    }
    if (idColumn == header.size()) {
        Logger::Warning("本地化文件 " + fileName + " 解析失败，缺少 Identifier 列");
        return;
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (row.size() > header.size()) {
            Logger::Error(
                fmt::format("本地化文件 {} 解析失败，{}", fileName,
                            fmt::format("第 {} 行有 {} 列，多于表头的 {} 列", r + 1, row.size(), header.size())));
            return;
        }
        std::string id;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i == idColumn)
                id = row[i];
            else
                localizedStrings_[id + "#" + header[i]] = row[i];
        }
    }
}

}  // namespace zantrel
