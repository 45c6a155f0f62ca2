/*
 * Owns the pixels behind texture handles. Create makes cleared pixels at once, while Deferred
 * stores a size and a painter that PixelsOf runs when the pixels are first asked for. Each block
 * is listed in a locked registry while it lives, and Registered checks a texture's native slot
 * against that list before casting it. Code that needs pixels goes through PixelsOf, since the
 * rgba of an unpainted deferred block is empty.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/Color32.h"

namespace {
// Every live pixel block, so a `native` slot is read as pixels only when it is one: the
// slot is untyped and other layers (video) may keep their own things there.
struct Registry {
    std::mutex mutex;
    std::unordered_set<const void*> live;
};
Registry& Live() {
    static Registry r;
    return r;
}
constexpr int kLargest = 4096;
// Ids stay unique across threads, so a new block at a reused address still differs from the old
// one.
std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

// Allocates by the clamped members, not the arguments: w = 0, h = 5000 gives 1 x 4096 pixels,
// 16384 bytes.
TexturePixels::TexturePixels(int w, int h) : TexturePixels(w, h, Unpainted{}) {
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

TexturePixels::TexturePixels(int w, int h, Unpainted)
    : width(std::clamp(w, 1, kLargest)), height(std::clamp(h, 1, kLargest)), id(NextId()) {
    std::lock_guard lock(Live().mutex);
    Live().live.insert(this);
}

TexturePixels::~TexturePixels() {
    std::lock_guard lock(Live().mutex);
    Live().live.erase(this);
}

void TexturePixels::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const Color32 b = Color32::FromColor(c);
    // Rows follow one another without padding: at width 10, pixel (3, 2) starts at byte (2 * 10 +
    // 3) * 4 = 92.
    std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = b.r;
    p[1] = b.g;
    p[2] = b.b;
    p[3] = b.a;
}

// Coordinates outside read the nearest edge pixel, where SetPixel ignores them: x = -3 reads
// column 0.
Color TexturePixels::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Color32(p[0], p[1], p[2], p[3]);
}

void TexturePixels::Fill(Color c) {
    const Color32 b = Color32::FromColor(c);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = b.r;
        rgba[i + 1] = b.g;
        rgba[i + 2] = b.b;
        rgba[i + 3] = b.a;
    }
    ++version;
}

namespace Texture2D {

namespace {
TextureHandle Holding(std::string name, std::shared_ptr<TexturePixels> pixels) {
    auto t = std::make_shared<UITexture>();
    t->name = std::move(name);
    t->width = pixels->width;
    t->height = pixels->height;
    t->native = std::move(pixels);
    return t;
}
}  // namespace

TextureHandle Create(std::string name, int w, int h) {
    return Holding(std::move(name), std::make_shared<TexturePixels>(w, h));
}

TextureHandle Deferred(std::string name, int w, int h, std::function<TextureHandle()> paint) {
    // No pixels until they are painted: a deferred picture that is never shown costs nothing.
    auto pixels = std::make_shared<TexturePixels>(w, h, TexturePixels::Unpainted{});
    pixels->deferred = std::move(paint);
    return Holding(std::move(name), std::move(pixels));
}

// The size and painter count only in the first call for a key; later calls get the stored handle
// whatever they pass.
TextureHandle Shared(const std::string& key, int w, int h, std::function<TextureHandle()> paint) {
    static std::unordered_map<std::string, TextureHandle> shared;
    if (auto it = shared.find(key); it != shared.end()) return it->second;
    return shared.emplace(key, Deferred(key, w, h, std::move(paint))).first->second;
}

namespace {
TexturePixels* Registered(const UITexture* texture) {
    if (!texture || !texture->native) return nullptr;
    const void* p = texture->native.get();
    // The lock covers only the lookup; afterwards the texture's own hold on native has to keep the
    // block alive.
    std::lock_guard lock(Live().mutex);
    if (!Live().live.contains(p)) return nullptr;
    return static_cast<TexturePixels*>(texture->native.get());
}

// Fills the existing block in place and keeps its promised size, so handles already given out show
// the painted picture.
void PaintDeferred(TexturePixels& px) {
    // Taken out first: the painter may read other deferred pictures, never this one again.
    std::function<TextureHandle()> paint = std::move(px.deferred);
    px.deferred = nullptr;
    const TextureHandle painted = paint ? paint() : nullptr;
    const TexturePixels* from = Registered(painted.get());
    // The painter may return a picture that is itself deferred; it is painted first so its rgba
    // can be copied.
    if (from && from->deferred) from = PixelsOf(painted);
    if (from && from->width == px.width && from->height == px.height) {
        px.rgba = from->rgba;
    } else {
        px.rgba.assign(static_cast<size_t>(px.width) * static_cast<size_t>(px.height) * 4, 0);
        // Another size than promised: sampled to fit, nearest texel. Nothing painted: clear.
        if (from && from->width > 0 && from->height > 0)
            for (int y = 0; y < px.height; ++y)
                for (int x = 0; x < px.width; ++x) {
                    // Integer scaling stays in range because x < px.width. From 4 columns to 8, x
                    // = 5 reads column 5 * 4 / 8 = 2.
                    const int sx = x * from->width / px.width, sy = y * from->height / px.height;
                    const std::uint8_t* s = &from->rgba[(static_cast<size_t>(sy) * from->width + sx) * 4];
                    std::copy(s, s + 4, &px.rgba[(static_cast<size_t>(y) * px.width + x) * 4]);
                }
    }
    if (from) px.pointFilter = from->pointFilter;
    ++px.version;
}
}  // namespace

// Only asks and never starts the painting, unlike PixelsOf.
bool IsPainted(const TextureHandle& t) {
    const TexturePixels* px = Registered(t.get());
    return px && !px->deferred;
}

TexturePixels* PixelsOf(const UITexture* texture) {
    TexturePixels* px = Registered(texture);
    // Registered has released the registry lock by now, which the painter needs: making a texture
    // takes the same non-recursive mutex.
    if (px && px->deferred) PaintDeferred(*px);
    return px;
}

}  // namespace Texture2D
