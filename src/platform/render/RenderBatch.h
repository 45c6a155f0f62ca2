// How a frame's meshes become draw calls, apart from GL so it can be tested alone.
// Opaque objects sharing a mesh and a texture draw as one instanced call whatever
// their colours (colours travel per instance), so the walls of a room or fifty
// enemies cost a handful of calls. See-through objects draw after them, farthest
// first, merging only neighbours in that order that share mesh and texture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

class Mesh;
struct UITexture;

struct DrawItem {
    const Mesh* mesh = nullptr;
    // Null draws untextured (white).
    const UITexture* texture = nullptr;
    Matrix4x4 model{1.f};
    Color color = Color::White();
    Color emission = Color::Clear();
    // The material's render queue: 3000 and above, or a colour that is not opaque, blends.
    int renderQueue = 2000;
    // Distance from the camera along its view axis, for ordering see-through objects.
    float depth = 0.f;
    // Lit by the scene's light, or drawn in its flat colour.
    bool lit = true;
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const UITexture* texture = nullptr;
    bool transparent = false;
    bool lit = true;
    // Instances first .. first + count - 1 of the planner's ordered list.
    int first = 0;
    int count = 0;
};

// Whether a box (in its object's space) lies wholly outside the view, `clipFromLocal`
// being projection x view x model. Conservative: a box near a corner of the view may be
// kept though unseen, a seen one is never dropped.
bool OutsideView(const Matrix4x4& clipFromLocal, const Bounds& localBounds);

class RenderBatcher {
public:
    static constexpr int TransparentQueue = 3000;
    static bool IsTransparent(const DrawItem& item) {
        return item.renderQueue >= TransparentQueue || item.color.a < 0.999f;
    }

    void Clear() {
        items_.clear();
        ordered_.clear();
        batches_.clear();
    }
    void Add(const DrawItem& item) { items_.push_back(item); }
    // Orders the items and groups them into batches; call once after the last Add.
    void Build();

    const std::vector<DrawItem>& items() const { return items_; }
    // The items in drawing order, as the batches index them.
    const std::vector<DrawItem>& ordered() const { return ordered_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }

private:
    // Reused between frames: a steady scene allocates nothing.
    std::vector<DrawItem> items_;
    std::vector<DrawItem> ordered_;
    std::vector<DrawBatch> batches_;
    std::vector<int> order_;
};
