// Materials and textures that every copy of a kind of object shares, made once per engine
// and released with it, so no look (nor the GPU cache keyed by it) outlives its engine.
#pragma once

#include <functional>
#include <map>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

class SharedLooks final : public EngineSystem {
public:
    // The running engine's looks (made on first use).
    static SharedLooks& Current() { return Engine::Current()->GetSystem<SharedLooks>(); }

    // The look stored under `key` (a name that lives as long as the program, such as a
    // literal), made by `make` the first time. A lookup allocates nothing.
    const MaterialPtr& Material(std::string_view key, const std::function<MaterialPtr()>& make) {
        auto it = materials_.find(key);
        if (it == materials_.end()) it = materials_.emplace(key, make()).first;
        return it->second;
    }
    const TextureHandle& Texture(std::string_view key, const std::function<TextureHandle()>& make) {
        auto it = textures_.find(key);
        if (it == textures_.end()) it = textures_.emplace(key, make()).first;
        return it->second;
    }

private:
    std::map<std::string_view, MaterialPtr, std::less<>> materials_;
    std::map<std::string_view, TextureHandle, std::less<>> textures_;
};
