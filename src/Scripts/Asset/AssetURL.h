/*
 * Gives the asset layer one table of project folders, with helpers that turn a bare name into a
 * full prefab path and helpers that tell whether a url falls in a package directory. The folders
 * nest, so one url can lie under several constants, and the package helpers settle on the first
 * match in table order. Nothing here checks that an asset exists.
 */
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zantrel {

// Asset folders, path builders and the package directories whose assets share one bundle.
// Thread-safe (constants and pure functions, except GetLocalUrl, which asks the engine).
class AssetURL {
public:
    AssetURL() = delete;

    // Unlike the folders below, this is a path in the built-in resources, so it has neither the
    // "Assets/" prefix nor an extension.
    static constexpr const char* GameLanuchInfo = "Base/UIGameLanuchInfo";
    static constexpr const char* Base = "Assets/Bundle/Base";
    // Main, UIRoot and GameWorldLayer lie below Base, so GetPackageBundlePath answers Base for all
    // three.
    static constexpr const char* Main = "Assets/Bundle/Base/Main";
    static constexpr const char* UIRoot = "Assets/Bundle/Base/UIRoot";
    static constexpr const char* GameWorldLayer = "Assets/Bundle/Base/GameWorldLayer";
    static constexpr const char* UI = "Assets/Bundle/UI";
    static constexpr const char* UIAtlas = "Assets/Bundle/UI/Atlas";
    static constexpr const char* UITexture = "Assets/Bundle/UI/Textures";
    static constexpr const char* Audio = "Assets/Audio/Source";
    static constexpr const char* Shader = "Assets/Shader";
    static constexpr const char* AIBehavior = "Assets/Bundle/GamePlay/AIBehavior";
    static constexpr const char* GamePlay = "Assets/Bundle/GamePlay";
    static constexpr const char* Effect = "Assets/Bundle/GamePlay/Effects";
    static constexpr const char* Anim = "Assets/Bundle/GamePlay/Anim";
    static constexpr const char* Scenes = "Assets/Scenes/Runtime";
    // Lies inside Effect, so GetUIEffect("Hit") and GetEffect("UI/Hit") build the same path.
    static constexpr const char* UIEffect = "Assets/Bundle/GamePlay/Effects/UI";
    static constexpr const char* Ability = "Assets/Bundle/GamePlay/Ability";
    static constexpr const char* Config = "Assets/Bundle/Configs";
    static constexpr const char* EventEventDirectorConfig = "Assets/Bundle/Configs/EventDirector/Events";
    // A subfolder of Config and the only config folder in the package table; other configs are not
    // matched by it.
    static constexpr const char* AISO = "Assets/Bundle/Configs/AI";
    static constexpr const char* ScenesConfigs = "Assets/Bundle/Configs/Scene";
    static constexpr const char* RenderPipelineConfigs = "Assets/Bundle/Configs/Graphic/RenderPipeline";
    static constexpr const char* AbilityCSV = "Assets/Bundle/Configs/Ability";
    // Ends with a slash, unlike the other folders, so a name is appended to it directly.
    static constexpr const char* AbilitySO = "Assets/Editor/AbilityEditor/";
    static constexpr const char* AotDll = "Assets/Bundle/Dll/AotDll";
    static constexpr const char* HotDll = "Assets/Bundle/Dll/HotDll";

    // In this order.
    static constexpr std::array<const char*, 4> inPackageBundleURL = {AISO, Base, AotDll, HotDll};

    // GetAudio1P("Step") gives "Assets/Audio/Source/1P/Step.prefab"; the other audio builders
    // differ only in the subfolder.
    static std::string GetAudio1P(std::string_view name);
    static std::string GetAudio3P(std::string_view name);
    static std::string GetAudioUI(std::string_view name);
    static std::string GetAudioMusic(std::string_view name);
    static std::string GetEffect(std::string_view name);
    static std::string GetUIEffect(std::string_view name);
    static std::string GetAbilityEffect(std::string_view name);

    // The url contains one of the package directories (ordinal, case-sensitive).
    static bool IsInPackageBundle(std::string_view url);
    // The first package directory the url begins with, ignoring case; empty when none.
    static std::string GetPackageBundlePath(std::string_view url);

    // The persistent data folder.
    static std::string GetLocalUrl();
};

}  // namespace zantrel
