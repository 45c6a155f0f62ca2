// Pictures as the interface passes them around. The interface never looks inside:
// a renderer uploads them and keeps its id here; the video player writes into the one
// it is given. Both are shared handles, so a sprite assigned to many images is one picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Rect.h"

struct UITexture {
    std::string name;  // for logs and the inspector
    int width = 0;
    int height = 0;
    // Owned by whoever draws or fills the texture: 0 until the renderer has uploaded it.
    std::uint64_t rendererId = 0;
    std::shared_ptr<void> native;
};
using TextureHandle = std::shared_ptr<UITexture>;

struct Sprite {
    std::string name;
    TextureHandle texture;
    // The sprite's part of the texture in pixels; empty means the whole texture.
    Rect textureRect;

    // Natural size in pixels, (0, 0) when nothing says.
    Vector2 size() const {
        if (textureRect.width > 0.f && textureRect.height > 0.f) return textureRect.size();
        if (texture) return {static_cast<float>(texture->width), static_cast<float>(texture->height)};
        return {0.f, 0.f};
    }
    // The sprite's part of the texture in 0..1 texture coordinates.
    Rect uvRect() const {
        if (!texture || texture->width <= 0 || texture->height <= 0 || textureRect.width <= 0.f ||
            textureRect.height <= 0.f)
            return {0.f, 0.f, 1.f, 1.f};
        const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
        return {textureRect.x / w, textureRect.y / h, textureRect.width / w, textureRect.height / h};
    }
};
// Images hold sprites by handle; two images show the same picture when the handles are equal.
using SpriteRef = std::shared_ptr<const Sprite>;

inline SpriteRef MakeSprite(std::string name, TextureHandle texture = nullptr, Rect textureRect = {}) {
    return std::make_shared<const Sprite>(Sprite{std::move(name), std::move(texture), textureRect});
}
