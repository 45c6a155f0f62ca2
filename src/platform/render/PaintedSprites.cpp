/*
 * Looks the key up in one program-wide map and paints only on a miss.
 */
#include "platform/render/PaintedSprites.h"

#include <unordered_map>

namespace PaintedSprites {
namespace {
std::unordered_map<std::string, SpriteRef>& Kept() {
    static std::unordered_map<std::string, SpriteRef> kept;
    return kept;
}
}  // namespace

SpriteRef Get(const std::string& key, const std::function<SpriteRef()>& paint) {
    auto& kept = Kept();
    if (auto it = kept.find(key); it != kept.end()) return it->second;
    // Painted before anything is inserted, so a painter may itself call Get for other keys.
    SpriteRef sprite = paint ? paint() : nullptr;
    if (sprite) kept.emplace(key, sprite);
    return sprite;
}

}  // namespace PaintedSprites
