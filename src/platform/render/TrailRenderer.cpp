#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Time.h"

void TrailRenderer::Sample(double now) {
    const double life = std::max(time, 0.f);
    // Points are laid in time order, so the expired ones are a prefix.
    auto alive =
        std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time < life; });
    points_.erase(points_.begin(), alive);
    if (!emitting) return;
    const Vector3 here = transform().position();
    if (points_.empty() || glm::distance(points_.back().position, here) >= std::max(minVertexDistance, 1e-4f))
        points_.push_back({here, now});
}

void TrailRenderer::OnEnable() {
    // A trail shown again starts where the object is, not where it was hidden.
    points_.clear();
    if (Engine* e = Engine::Current()) e->GetSystem<TrailSystem>().Add(this);
}

void TrailRenderer::OnDisable() {
    points_.clear();
    if (Engine* e = Engine::Current())
        if (auto* s = e->FindSystem<TrailSystem>()) s->Remove(this);
}

void TrailSystem::LateUpdate(float) {
    for (TrailRenderer* t : trails_) t->Sample(Time::time());
}

void TrailSystem::Add(TrailRenderer* t) {
    if (std::find(trails_.begin(), trails_.end(), t) == trails_.end()) trails_.push_back(t);
}

void TrailSystem::Remove(TrailRenderer* t) {
    std::erase(trails_, t);
}
