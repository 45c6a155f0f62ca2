// Pictures whose pixels live in memory: generated skins, rendered texts, video frames.
// The pixels ride in the texture handle's `native` slot, so whoever holds the handle
// (a material, an image) holds the picture; a renderer uploads them again whenever
// `version` moves on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Texture.h"

struct TexturePixels {
    int width = 0;
    int height = 0;
    // Four bytes a pixel (red, green, blue, alpha), rows from the bottom up as GL reads them.
    std::vector<std::uint8_t> rgba;
    // Bumped by whoever changes the pixels; a renderer compares it with what it uploaded.
    std::uint64_t version = 1;
    // Nearest-texel sampling (crisp patterns) instead of smooth.
    bool pointFilter = false;
    // Unique for the run: a renderer's cache tells a new picture from an old one at the same address.
    const std::uint64_t id;
    // A picture not painted yet (see Texture2D::Deferred): painted, and cleared, by the first
    // PixelsOf. Until then `rgba` is empty.
    std::function<TextureHandle()> deferred;

    TexturePixels(int w, int h);
    // With no pixels yet (`rgba` empty), for a picture painted later.
    struct Unpainted {};
    TexturePixels(int w, int h, Unpainted);
    ~TexturePixels();
    TexturePixels(const TexturePixels&) = delete;
    TexturePixels& operator=(const TexturePixels&) = delete;

    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void Fill(Color c);
};

namespace Texture2D {

// A texture of w x h pixels, all clear; sizes are kept within 1..4096.
TextureHandle Create(std::string name, int w, int h);
// A texture of w x h pixels that is painted only when its pixels are first read: by a
// renderer uploading it, a screenshot, a test looking at it. A headless run, or a screen that
// is built but never drawn, never pays for the painting. `paint` makes the picture (a texture
// made by Create, normally of the same size; another size is sampled to fit).
TextureHandle Deferred(std::string name, int w, int h, std::function<TextureHandle()> paint);
// The Deferred texture for `key`, made the first time it is asked for and shared for the
// run: pictures painted in code are painted at most once, however often a scene is built.
// A key names everything the picture depends on; nobody changes a shared picture's pixels.
// Main thread only.
TextureHandle Shared(const std::string& key, int w, int h, std::function<TextureHandle()> paint);
// Whether a texture made by Deferred is still waiting to be painted.
bool IsPainted(const TextureHandle& t);

// The in-memory pixels of a texture made by Create or Deferred (painting a deferred one
// first); null for any other texture (one that has no pixels, or whose `native` slot holds
// something else).
TexturePixels* PixelsOf(const UITexture* texture);
inline TexturePixels* PixelsOf(const TextureHandle& t) {
    return PixelsOf(t.get());
}

}  // namespace Texture2D
