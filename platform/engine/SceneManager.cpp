#include "SceneManager.h"

#include "World.h"

namespace engine {

void SceneManager::RegisterScene(std::string name, Builder builder) {
    World::Require("SceneManager::RegisterScene").registerScene(std::move(name), std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) {
    return World::Require("SceneManager::IsRegistered").isRegistered(name);
}

std::vector<std::string> SceneManager::RegisteredScenes() {
    return World::Require("SceneManager::RegisteredScenes").registeredScenes();
}

void SceneManager::LoadScene(std::string_view name) { World::Require("SceneManager::LoadScene").loadScene(name); }

std::shared_ptr<Scene> SceneManager::GetActiveScene() {
    return World::Require("SceneManager::GetActiveScene").activeScene();
}

std::shared_ptr<Scene> SceneManager::GetDontDestroyOnLoadScene() {
    return World::Require("SceneManager::GetDontDestroyOnLoadScene").keptScene();
}

Signal<const std::shared_ptr<Scene>&>& SceneManager::sceneLoaded() {
    return World::Require("SceneManager::sceneLoaded").sceneLoaded();
}

}  // namespace engine
