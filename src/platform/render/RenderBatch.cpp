#include "platform/render/RenderBatch.h"

#include <algorithm>
#include <numeric>

void RenderBatcher::Build() {
    const int n = static_cast<int>(items_.size());
    order_.resize(static_cast<size_t>(n));
    std::iota(order_.begin(), order_.end(), 0);
    // Opaque first, grouped by queue, then mesh and texture; see-through after, by queue
    // and then back to front. Ties keep the order of adding, so a frame looks like the last.
    std::stable_sort(order_.begin(), order_.end(), [this](int ia, int ib) {
        const DrawItem& a = items_[static_cast<size_t>(ia)];
        const DrawItem& b = items_[static_cast<size_t>(ib)];
        const bool ta = IsTransparent(a), tb = IsTransparent(b);
        if (ta != tb) return !ta;
        if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
        if (ta) return a.depth > b.depth;
        if (a.lit != b.lit) return a.lit;
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        return std::less<const UITexture*>()(a.texture, b.texture);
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
