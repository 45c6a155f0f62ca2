#include "content/GameScenes.h"

#include "platform/core/Core.h"

namespace content {

void RegisterGameScenes() {
    SceneManager::RegisterScene(BootScene, [](Scene&) {
        GameObject* root = GameObject::Create("Boot");
        DontDestroyOnLoad(root);
        Debug::Log("Boot scene loaded");
    });
}

}  // namespace content
