// The navigation system: bakes the mesh from the scene's sources, owns the Detour mesh,
// its query object and the crowd, and answers the game's mesh queries.
#include "platform/nav/NavMesh.h"

#include <recastnavigation/DetourAlloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshDetail.h"

// Detour can be built with 32-bit or 64-bit references. Both fit; anything wider would be cut when
// stored, so it stops the build here.
static_assert(sizeof(dtPolyRef) <= sizeof(std::uint64_t), "polygon references are kept in 64 bits");

namespace {

// The size of the node pool for one path search. A search that uses it up ends with the best
// partial route it has.
constexpr int kQueryNodes = 2048;
// Bounds both the polygons of a route and its corners. A longer route is cut at the far end, so it
// no longer reaches the target polygon and is reported as partial.
constexpr int kMaxPathPolys = 256;
// Half sizes, so the near box is 2 wide, 4 high and 2 deep.
constexpr float kNearExtents[3] = {1.f, 2.f, 1.f};
constexpr float kFarExtents[3] = {10.f, 5.f, 10.f};

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Takes a snapshot of the source's box in world space. Each corner goes through the full matrix,
// so rotation and uneven scale are kept. The bits of the index choose the signs for x, y and z:
// corner 5 is binary 101 and lies at +x, -y, +z.
NavBakeBox BoxOf(const NavMeshSource& source) {
    NavBakeBox box;
    box.walkable = source.kind == NavMeshSourceKind::Walkable;
    const Matrix4x4 m = source.transform().localToWorldMatrix();
    const Vector3 half = source.size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local = source.center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                      (i & 4) ? half.z : -half.z);
        box.corners[i] = Vector3(m * Vector4(local, 1.f));
    }
    return box;
}

}  // namespace

// ---------------------------------------------------------------- NavMeshSystemImpl: mesh and queries

NavMeshSystemImpl::NavMeshSystemImpl() {
    // Detour passes a polygon when it shares a flag with the include mask and none with the
    // exclude mask. This admits every polygon that has at least one flag set.
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
}

NavMeshSystemImpl::~NavMeshSystemImpl() {
    // Agents still listed lose their link rather than keep a pointer to a dead system.
    for (NavMeshAgent* a : agents) {
        a->nav_ = nullptr;
        a->slot_ = -1;
        a->crowdIndex_ = -1;
    }
    agents.clear();
    // The crowd and the query both refer to the mesh, so the mesh is freed last. DropMesh keeps
    // the same order.
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// Agents stay listed but lose their place in the crowd that is about to be freed. One that still
// has a destination gets its Move request back, so the journey can start again on the next mesh.
void NavMeshSystemImpl::DropMesh() {
    for (NavMeshAgent* a : agents) {
        a->crowdIndex_ = -1;
        a->hasActive_ = false;
        a->arrived_ = false;
        if (a->hasDestination_) a->request_ = NavMeshAgent::Request::Move;
    }
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    crowdCapacity = 0;
    onMesh = 0;
    polygons = 0;
    ++generation;
}

// Takes ownership of data whatever the result. The old mesh is dropped first, so after a failure
// there is no mesh at all.
bool NavMeshSystemImpl::SetMesh(unsigned char* data, int size, int polygonCount) {
    DropMesh();
    dtNavMesh* nav = dtAllocNavMesh();
    if (!nav || dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
        if (nav) dtFreeNavMesh(nav);
        // Until init succeeds the data still belongs to this function. Afterwards
        // DT_TILE_FREE_DATA makes the mesh free it, so the later error paths must not free it
        // again.
        dtFree(data);
        return false;
    }
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    if (!q || dtStatusFailed(q->init(nav, kQueryNodes))) {
        dtFreeNavMeshQuery(q);
        dtFreeNavMesh(nav);
        return false;
    }
    mesh = nav;
    query = q;
    polygons = polygonCount;
    // Doubles from 64 until every listed agent fits: 65 agents give 128.
    int capacity = 64;
    while (capacity < static_cast<int>(agents.size())) capacity *= 2;
    // The mesh and query are already stored in the members by now, so DropMesh can free them if
    // the crowd fails.
    if (!RecreateCrowd(capacity)) {
        DropMesh();
        return false;
    }
    for (NavMeshAgent* a : agents) Join(*a);
    return true;
}

void NavMeshSystemImpl::ConfigureCrowd(dtCrowd& c) {
    // One avoidance setup for everyone: adaptive sampling of middling quality, enough for
    // a handful of monsters meeting in a doorway.
    dtObstacleAvoidanceParams p = *c.getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    c.setObstacleAvoidanceParams(0, &p);
    // The same flags as the filter used for path queries, so agents and queries agree on which
    // polygons can be crossed.
    dtQueryFilter* f = c.getEditableFilter(0);
    f->setIncludeFlags(0xffff);
    f->setExcludeFlags(0);
}

bool NavMeshSystemImpl::Nearest(const Vector3& p, const float* halfExtents, dtPolyRef& ref,
                                Vector3& out) const {
    ref = 0;
    if (!query || !Finite(p)) return false;
    float pt[3];
    // Detour reads three floats from &p.x, so Vector3 must keep x, y and z next to each other.
    // Finding nothing in the box is a success with ref 0, hence both tests below.
    const dtStatus st = query->findNearestPoly(&p.x, halfExtents, &filter, &ref, pt);
    if (dtStatusFailed(st) || ref == 0) return false;
    out = Vector3(pt[0], pt[1], pt[2]);
    return true;
}

// The small box is tried first; the wide one is searched only when nothing lies close by.
bool NavMeshSystemImpl::Place(const Vector3& p, dtPolyRef& ref, Vector3& out) const {
    return Nearest(p, kNearExtents, ref, out) || Nearest(p, kFarExtents, ref, out);
}

bool NavMeshSystemImpl::Sample(const Vector3& p, NavMeshHit& hit, float maxDistance) const {
    hit = {};
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (!query || !(maxDistance > 0.f) || !Finite(p)) return false;
    // Keeps the search box finite when the caller passes infinity.
    const float r = std::min(maxDistance, 1e4f);
    const float extents[3] = {r, r, r};
    dtPolyRef ref = 0;
    Vector3 q;
    if (!Nearest(p, extents, ref, q)) return false;
    const float d = VecMath::Distance(p, q);
    // The search box reaches further at its corners than the distance allows. With a limit of 2, a
    // point off by 1.5 on each axis is inside the box but about 2.6 away, and is refused.
    if (d > maxDistance) return false;
    hit.position = q;
    hit.distance = d;
    hit.hit = true;
    return true;
}

// Works in two steps: findPath gives the chain of polygons, then findStraightPath pulls it tight
// into corner points. Both ends are first moved onto the mesh, so the corners may start and end a
// little away from the given points.
bool NavMeshSystemImpl::Path(const Vector3& source, const Vector3& target, NavMeshPath& path) const {
    path.ClearCorners();
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!Place(source, startRef, start) || !Place(target, endRef, end)) return false;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    if (dtStatusFailed(
            query->findPath(startRef, endRef, &start.x, &end.x, &filter, polys, &npolys, kMaxPathPolys)) ||
        npolys == 0)
        return false;
    Vector3 last = end;
    const bool complete = polys[npolys - 1] == endRef;
    // When the chain stops short of the target, the path ends at the point of its last polygon
    // that is closest to the target.
    if (!complete) query->closestPointOnPoly(polys[npolys - 1], &end.x, &last.x, nullptr);
    float straight[kMaxPathPolys * 3];
    int ncorners = 0;
    if (dtStatusFailed(query->findStraightPath(&start.x, &last.x, polys, npolys, straight, nullptr, nullptr,
                                               &ncorners, kMaxPathPolys)) ||
        ncorners == 0)
        return false;
    path.corners.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

// ---------------------------------------------------------------- NavMeshSystem

NavMeshSystem::NavMeshSystem() : impl_(std::make_unique<NavMeshSystemImpl>()) {}

NavMeshSystem::~NavMeshSystem() = default;

bool NavMeshSystem::Build() {
    // False means that having no sources is not passed over in silence: the bake still runs and
    // decides the outcome.
    return BuildFromLoadedScenes(false);
}

void NavMeshSystem::Clear() {
    impl_->DropMesh();
}

bool NavMeshSystem::hasNavMesh() const {
    return impl_->mesh != nullptr;
}

int NavMeshSystem::polygonCount() const {
    return impl_->polygons;
}

int NavMeshSystem::agentCount() const {
    return static_cast<int>(impl_->agents.size());
}

int NavMeshSystem::agentsOnNavMesh() const {
    return impl_->onMesh;
}

bool NavMeshSystem::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance) const {
    return impl_->Sample(sourcePosition, hit, maxDistance);
}

bool NavMeshSystem::CalculatePath(const Vector3& source, const Vector3& target, NavMeshPath& path) const {
    return impl_->Path(source, target, path);
}

void NavMeshSystem::Update(float dt) {
    // Built before the step, so waiting agents can use the new mesh in this same update.
    if (impl_->autoBuildPending && !impl_->mesh && !impl_->agents.empty()) BuildFromLoadedScenes(true);
    impl_->Step(dt);
}

void NavMeshSystem::SceneUnloading(Scene&) {
    // One mesh covers all loaded scenes, so it goes as a whole whichever scene is unloading.
    impl_->DropMesh();
}

void NavMeshSystem::SceneBuilt(Scene&) {
    BuildFromLoadedScenes(true);
}

bool NavMeshSystem::BuildFromLoadedScenes(bool quietWhenEmpty) {
    // Cleared before anything can fail, so a failed automatic build is not repeated on every
    // update.
    impl_->autoBuildPending = false;
    Engine* engine = Engine::Current();
    if (!engine) {
        Debug::LogError("NavMesh build failed: there is no running engine to collect sources from");
        return false;
    }
    std::vector<NavBakeBox> boxes;
    int walkables = 0;
    for (Scene* scene : engine->loadedScenes()) {
        for (const auto& obj : scene->objects()) {
            if (!obj->alive() || obj->destroyQueued() || !obj->activeInHierarchy()) continue;
            for (const auto& c : obj->components()) {
                auto* source = dynamic_cast<NavMeshSource*>(c.get());
                if (!source || !source->enabled()) continue;
                boxes.push_back(BoxOf(*source));
                if (boxes.back().walkable) ++walkables;
            }
        }
    }
    if (boxes.empty() && quietWhenEmpty) {
        // A scene without navigation (a menu) simply has no mesh.
        impl_->DropMesh();
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    NavBakeOutput out;
    std::string error;
    if (!BakeNavMesh(boxes, buildSettings, out, error)) {
        // The scene may have changed since the last bake, so the old mesh is not kept after a
        // failure.
        impl_->DropMesh();
        Debug::LogError("NavMesh build failed: " + error + "; agents stay idle");
        return false;
    }
    if (!impl_->SetMesh(out.data, out.size, out.polygons)) {
        Debug::LogError("NavMesh build failed: Detour could not load the baked tile; agents stay idle");
        return false;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char line[160];
    // Obstacles are what remains of the boxes: 12 boxes with 9 walkable are logged as 3 obstacles.
    std::snprintf(line, sizeof(line),
                  "NavMesh built: %d polygons from %d walkable and %d obstacle sources in %.1f ms",
                  out.polygons, walkables, static_cast<int>(boxes.size()) - walkables, ms);
    Debug::Log(line);
    return true;
}

// ---------------------------------------------------------------- NavMesh

namespace {
NavMeshSystem* CurrentSystem() {
    Engine* e = Engine::Current();
    return e ? e->FindSystem<NavMeshSystem>() : nullptr;
}
}  // namespace

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    // Reset before the checks, so a caller without a running system sees no stale hit.
    hit = {};
    NavMeshSystem* sys = CurrentSystem();
    // The mask is only compared with 0, which finds nothing; any other value searches the whole
    // mesh.
    if (!sys || areaMask == 0) return false;
    return sys->SamplePosition(sourcePosition, hit, maxDistance);
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    NavMeshSystem* sys = CurrentSystem();
    if (!sys || areaMask == 0) return false;
    return sys->CalculatePath(source, target, path);
}
