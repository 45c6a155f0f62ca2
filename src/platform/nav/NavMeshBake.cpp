// Recast pipeline for one solo tile: rasterise the boxes, keep what a humanoid can stand
// on, carve the obstacles' footprints, erode by the agent radius, then polygonise.
#include "platform/nav/NavMeshBake.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Keeps Recast's first error so the bake can say why it failed.
class BakeContext : public rcContext {
public:
    // The log must stay enabled, because rcContext passes messages on to doLog only then; the
    // timers alone are switched off.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string firstError;

protected:
    // The first error is kept because later ones are usually its consequences. The fail lambda in
    // BakeNavMesh appends it to the name of the step that gave up.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(len));
    }
};

// Recast objects come from rcAlloc functions and have to go back through the matching rcFree
// function, so each unique_ptr below carries its own deleter. That way the early returns in
// BakeNavMesh release whatever has been built so far.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Faces of a box by corner index (bit 0: +x, bit 1: +y, bit 2: +z).
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Appends the box's 12 triangles wound so that Recast sees their normals pointing out of
// the box (its slope test reads the winding), whatever the handedness of the transform.
void AppendBox(const NavBakeBox& box, std::vector<float>& verts, std::vector<int>& tris) {
    // Indices are absolute within the shared vertex array, so a box's triangles start counting at
    // the number of vertices already there: the second box begins at 8.
    const int base = static_cast<int>(verts.size() / 3);
    Vector3 centre(0.f);
    for (const Vector3& c : box.corners) {
        verts.insert(verts.end(), {c.x, c.y, c.z});
        centre += c * 0.125f;
    }
    // Emits one triangle, swapping two corners when its normal points toward the box centre. On an
    // axis-aligned box of side 2, the top's corners 2, 3, 7 give a normal with y = -4 while the
    // face lies above the centre, so they go out as 2, 7, 3. Unswapped, that floor would look like
    // a ceiling to the slope test.
    auto emit = [&](int a, int b, int c) {
        const Vector3& A = box.corners[a];
        const Vector3& B = box.corners[b];
        const Vector3& C = box.corners[c];
        const Vector3 n = glm::cross(B - A, C - A);
        const Vector3 out = (A + B + C) / 3.f - centre;
        if (glm::dot(n, out) < 0.f) std::swap(b, c);
        tris.insert(tris.end(), {base + a, base + b, base + c});
    };
    for (const auto& f : kFaces) {
        emit(f[0], f[1], f[2]);
        emit(f[0], f[2], f[3]);
    }
}

// Convex hull of the box's corners seen from above (monotone chain, counter-clockwise
// in x, z), grown by `grow` so every cell the box touches has its centre inside: Recast
// marks a cell by its centre, and a box edge through a row of centres would otherwise
// be kept on one side and dropped on the other.
std::vector<float> Footprint(const NavBakeBox& box, float grow) {
    // Height is dropped here, so an upright box gives four distinct points, each twice. The hull
    // loops discard the duplicates because their cross product is 0.
    std::vector<Vector2> pts;
    for (const Vector3& c : box.corners) pts.emplace_back(c.x, c.z);
    std::sort(pts.begin(), pts.end(),
              [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const Vector2& o, const Vector2& a, const Vector2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> hull(pts.size() * 2);
    size_t k = 0;
    // Lower half of the hull, in order of rising x. A point that makes no left turn is popped, and
    // the small tolerance also drops points that are collinear but for float error.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 1e-7f) --k;
        hull[k++] = pts[i];
    }
    // Upper half, walking back. The bound t stops the popping from eating into the finished lower
    // half. The walk ends on the starting point again, which is why the resize below drops the
    // last entry.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 1e-7f) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    std::vector<float> out;
    const size_t n = hull.size();
    // Corners that fall on one line or point have no area from above. The empty result tells the
    // caller to skip the box.
    if (n < 3) return out;
    for (size_t i = 0; i < n; ++i) {
        const Vector2& prev = hull[(i + n - 1) % n];
        const Vector2& cur = hull[i];
        const Vector2& next = hull[(i + 1) % n];
        // Outward normals of the two edges meeting here (counter-clockwise hull).
        const Vector2 e1 = glm::normalize(cur - prev), e2 = glm::normalize(next - cur);
        const Vector2 n1(e1.y, -e1.x), n2(e2.y, -e2.x);
        // Pushing a corner along the bisector by grow / cos(half the turn) moves both edges out by
        // exactly grow. At a right angle the cosine is 0.707, so a grow of 0.1 gives a reach of
        // 0.141. Sharper corners are capped at twice grow, so they don't shoot out into long
        // spikes.
        const Vector2 miter = glm::normalize(n1 + n2);
        const float reach = std::min(grow / std::max(glm::dot(miter, n1), 0.25f), grow * 2.f);
        const Vector2 p = cur + miter * reach;
        out.insert(out.end(), {p.x, 0.f, p.y});
    }
    return out;
}

// Reports the first setting that fails. An empty message is what counts as a pass, so error must
// arrive empty.
bool CheckSettings(const NavMeshBuildSettings& s, std::string& error) {
    // A plain comparison would let infinity through, hence isfinite. The slope test further down
    // is written as a negated range so that NaN fails it too.
    auto positive = [](float v) { return std::isfinite(v) && v > 0.f; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.f; };
    if (!positive(s.cellSize))
        error = "cell size must be above 0, got " + std::to_string(s.cellSize);
    else if (!positive(s.cellHeight))
        error = "cell height must be above 0, got " + std::to_string(s.cellHeight);
    else if (!positive(s.agentHeight))
        error = "agent height must be above 0, got " + std::to_string(s.agentHeight);
    else if (!nonNegative(s.agentRadius))
        error = "agent radius must be 0 or more, got " + std::to_string(s.agentRadius);
    else if (!nonNegative(s.agentMaxClimb))
        error = "agent climb must be 0 or more, got " + std::to_string(s.agentMaxClimb);
    else if (!(s.agentMaxSlope > 0.f && s.agentMaxSlope < 90.f))
        error = "agent slope must lie between 0 and 90 degrees, got " + std::to_string(s.agentMaxSlope);
    else if (!nonNegative(s.minRegionArea))
        error = "minimum region area must be 0 or more";
    else if (s.maxGridCells < 16)
        error = "the grid limit must be at least 16 cells";
    // Recast keeps span heights in 13 bits and clearances in 8.
    else if (s.agentHeight / s.cellHeight > 250.f)
        error = "agent height is too many cell heights tall";
    return error.empty();
}

}  // namespace

bool BakeNavMesh(const std::vector<NavBakeBox>& boxes, const NavMeshBuildSettings& s, NavBakeOutput& out,
                 std::string& error) {
    // Cleared before the first check, so that the early returns below leave no half-filled result.
    out = {};
    if (!CheckSettings(s, error)) return false;

    // Starting from opposite infinities lets the first corner set both bounds. Obstacles widen
    // them as well, so the grid covers walls that stand outside the floor.
    Vector3 lo(INFINITY), hi(-INFINITY);
    int walkables = 0;
    for (const NavBakeBox& b : boxes) {
        for (const Vector3& c : b.corners) {
            if (!Finite(c)) {
                error = "a NavMeshSource box has a corner that is not a finite point";
                return false;
            }
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        if (b.walkable) ++walkables;
    }
    // This has to come before the grid is computed: with no boxes the bounds are still infinite.
    if (walkables == 0) {
        error = "no walkable NavMeshSource to build on";
        return false;
    }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Sizes in cells are rounded to the cautious side: headroom up, climb down. With cells 0.15
    // high, a height of 2 becomes 14 cells and a climb of 0.4 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    // The small subtraction keeps float error from costing a whole cell: a quotient of 3.00001
    // stays 3 instead of becoming 4. A radius of 0 still comes out as 0.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - 1e-4f));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 0.8f;
    // Recast counts region areas in cells, so the world area is divided by the area of one cell: 2
    // square units at a cell size of 0.25 is 32 cells. The merge limit below is a fixed 400 cells,
    // whatever the cell size.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = 20 * 20;
    // Detour polygons hold at most six vertices, and dtCreateNavMeshData refuses a larger value.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    // The grid is anchored on whole cells of the world, with a margin that leaves room
    // for the ledge filter.
    cfg.bmin[0] = std::floor(lo.x / cfg.cs) * cfg.cs - 2.f * cfg.cs;
    // Heights are rounded up to whole cells above bmin; sitting bmin a hair above a whole
    // cell keeps float error from lifting a floor at a round height by a full cell.
    cfg.bmin[1] = std::floor(lo.y / cfg.ch) * cfg.ch - cfg.ch + cfg.ch * 0.01f;
    cfg.bmin[2] = std::floor(lo.z / cfg.cs) * cfg.cs - 2.f * cfg.cs;
    // The upper bounds mirror the lower ones. With cells of 0.25, an x range of 0.3 to 0.9 becomes
    // a grid from -0.25 to 1.5, which is 7 cells.
    cfg.bmax[0] = std::ceil(hi.x / cfg.cs) * cfg.cs + 2.f * cfg.cs;
    cfg.bmax[1] = hi.y + s.agentHeight;
    cfg.bmax[2] = std::ceil(hi.z / cfg.cs) * cfg.cs + 2.f * cfg.cs;
    // The margins count toward the limit: a level 100 units wide, lying on whole cells of 0.25,
    // needs 404. Checking here rejects an oversized level before the heightfield is allocated.
    const double cellsX = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs;
    const double cellsZ = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs;
    if (cellsX > s.maxGridCells || cellsZ > s.maxGridCells) {
        error = "the level spans " + std::to_string(static_cast<int>(cellsX)) + " x " +
                std::to_string(static_cast<int>(cellsZ)) + " cells, more than the limit of " +
                std::to_string(s.maxGridCells) + " a side";
        return false;
    }
    // Stays under the 8191 cells that a 13-bit span height can hold. With cells 0.1 high this
    // allows about 800 units.
    if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch > 8000.f) {
        error = "the level is too tall for the cell height";
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    BakeContext ctx;
    // Returns false so that a failing step can report and leave in one statement.
    auto fail = [&](const char* step) {
        error = std::string(step) + " failed";
        if (!ctx.firstError.empty()) error += ": " + ctx.firstError;
        return false;
    };

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("allocating the heightfield");

    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    verts.reserve(boxes.size() * 24);
    tris.reserve(boxes.size() * 36);
    // Obstacles are rasterised along with the floors but keep the null area, so they are solid
    // without being walkable. The areas array grows in step with the triangles, 12 per box, and
    // first points at this box's share.
    for (const NavBakeBox& b : boxes) {
        const size_t first = tris.size() / 3;
        AppendBox(b, verts, tris);
        areas.resize(tris.size() / 3, RC_NULL_AREA);
        if (b.walkable) {
            // Only faces flat enough to stand on (the top of a floor) become walkable.
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(),
                                    static_cast<int>(verts.size() / 3), tris.data() + first * 3, 12,
                                    areas.data() + first);
        }
    }
    // The climb passed here is a merge threshold: where two span tops lie that close together, the
    // walkable area wins. A low obstacle can therefore vanish into its floor, and the carving
    // below doesn't rely on this step.
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return fail("rasterising the sources");

    // The order matters. The first filter makes low steps above walkable floor walkable too; the
    // next two then take away spans beside a drop and spans without headroom, including ones the
    // first has just added.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compacting the heightfield");
    // The compact field has its own copy of the spans, so the solid one can go before the later
    // steps allocate more.
    solid.reset();

    // Obstacles carve whatever floor lies under them, however low they are, and the
    // erosion that follows keeps the agent radius clear of their edges too.
    const float climb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    for (const NavBakeBox& b : boxes) {
        if (b.walkable) continue;
        std::vector<float> poly = Footprint(b, cfg.cs * 0.5f);
        // Nine floats are three vertices, the least that enclose an area.
        if (poly.size() < 9) continue;
        float ymin = INFINITY, ymax = -INFINITY;
        for (const Vector3& c : b.corners) {
            ymin = std::min(ymin, c.y);
            ymax = std::max(ymax, c.y);
        }
        // The height band keeps the carving on the obstacle's own storey. With a climb of 0.4 and
        // cells 0.1 high, a box from 0 to 1 clears floor heights from -0.5 to 1.1, so floor
        // slightly below the box goes too, while a storey far beneath stays.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(poly.size() / 3), ymin - climb - cfg.ch,
                             ymax + cfg.ch, RC_NULL_AREA, *chf);
    }

    // Detour plans for a point, so this shrinking is what gives paths their clearance from walls
    // and edges.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius");
    // rcBuildRegions grows its regions from these distances, so they must be computed after the
    // last change to the areas.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("building regions");

    std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("tracing contours");
    // Having nothing to walk on isn't a Recast error, so it gets a message of its own. The polygon
    // count is tested again below, since contours may still yield no polygons.
    if (cset->nconts == 0) {
        error = "no floor is left to walk on once walls and obstacles are carved out";
        return false;
    }

    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("building polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("building the detail mesh");
    if (pmesh->npolys == 0) {
        error = "no floor is left to walk on once walls and obstacles are carved out";
        return false;
    }
    // Detour indexes vertices with 16 bits and would refuse this tile; testing here gives a
    // clearer message.
    if (pmesh->nverts >= 0xffff) {
        error = "the level has too many polygon vertices for one tile";
        return false;
    }
    // Recast leaves the flags for the caller to fill in. Detour's default filter rejects polygons
    // whose flags are 0, so without this line queries would find nothing.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params;
    // Zeroing also means no off-mesh connections and tile position 0, 0.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    // The climb is given as the grid applied it, not as set: 0.4 with cells 0.15 high becomes 0.3.
    params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    // Polygon vertices are stored as cell counts from bmin, so the origin and both cell sizes must
    // be the ones the mesh was built with.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // The tile gets copies of the mesh arrays, so the Recast objects can be freed on return while
    // the caller keeps out.data.
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        out = {};
        error = "packing the Detour tile failed (too many polygons or vertices for one tile)";
        return false;
    }
    out.polygons = pmesh->npolys;
    return true;
}
