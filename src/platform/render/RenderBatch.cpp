#include "platform/render/RenderBatch.h"

#include <algorithm>
#include <numeric>

bool OutsideView(const Matrix4x4& clipFromLocal, const Bounds& b) {
    // Counts, per clip plane, the corners beyond it; all eight beyond one plane is out.
    int beyond[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner =
            b.center + Vector3(i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                               i & 4 ? b.extents.z : -b.extents.z);
        const Vector4 c = clipFromLocal * Vector4(corner, 1.f);
        beyond[0] += c.x < -c.w;
        beyond[1] += c.x > c.w;
        beyond[2] += c.y < -c.w;
        beyond[3] += c.y > c.w;
        beyond[4] += c.z < -c.w;
        beyond[5] += c.z > c.w;
    }
    for (int n : beyond)
        if (n == 8) return true;
    return false;
}

void RenderBatcher::Build() {
    const int n = static_cast<int>(items_.size());
    order_.resize(static_cast<size_t>(n));
    std::iota(order_.begin(), order_.end(), 0);
    // Opaque first, grouped by queue, then mesh and texture; see-through after, by queue
    // and then back to front. Ties keep the order of adding, so a frame looks like the
    // last; the index breaks them, so the sort needs no buffer (stable_sort would take one).
    std::sort(order_.begin(), order_.end(), [this](int ia, int ib) {
        const DrawItem& a = items_[static_cast<size_t>(ia)];
        const DrawItem& b = items_[static_cast<size_t>(ib)];
        const bool ta = IsTransparent(a), tb = IsTransparent(b);
        if (ta != tb) return !ta;
        if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
        if (ta && a.depth != b.depth) return a.depth > b.depth;
        if (a.lit != b.lit) return a.lit;
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        if (a.texture != b.texture) return std::less<const UITexture*>()(a.texture, b.texture);
        return ia < ib;
    });
    ordered_.clear();
    batches_.clear();
    for (int i : order_) {
        const DrawItem& item = items_[static_cast<size_t>(i)];
        const bool transparent = IsTransparent(item);
        const int index = static_cast<int>(ordered_.size());
        ordered_.push_back(item);
        if (!batches_.empty()) {
            DrawBatch& last = batches_.back();
            if (last.mesh == item.mesh && last.texture == item.texture && last.transparent == transparent &&
                last.lit == item.lit &&
                ordered_[static_cast<size_t>(last.first)].renderQueue == item.renderQueue) {
                ++last.count;
                continue;
            }
        }
        batches_.push_back({item.mesh, item.texture, transparent, item.lit, index, 1});
    }
}
