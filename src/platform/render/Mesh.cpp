/*
 * Derives bounds and normals for meshes, checks their arrays for consistency, and builds the five
 * stock shapes. Each shape is assembled in a Builder, which keeps positions, normals and texture
 * coordinates in step and settles the winding, then Finish computes the bounds and hands out a
 * shared read-only mesh. Spheres and capsules both come from LatheRows, differing in their rows
 * and height. Bounds are stored rather than computed on request, so they must be recalculated
 * after the vertices change.
 */
#include "platform/render/Mesh.h"

#include <array>
#include <cmath>

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Centre and full size: corners (-1, 0, 0) and (3, 2, 0) give centre (1, 1, 0) and size (4, 2,
    // 0).
    bounds_ = Bounds((lo + hi) * 0.5f, hi - lo);
}

// Sums the face normals at each vertex and normalises at the end, so vertices shared between
// triangles shade smoothly, while duplicated ones keep a hard edge. Leftover indices that do not
// fill a triangle are ignored.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.f));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        // A triangle with an index past the vertices is skipped whole, before it can read or write
        // out of range.
        if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) continue;
        // Unnormalised: larger faces weigh more.
        const Vector3 face = glm::cross(vertices[i1] - vertices[i0], vertices[i2] - vertices[i0]);
        normals[i0] += face;
        normals[i1] += face;
        normals[i2] += face;
    }
    for (Vector3& n : normals) n = VecMath::Normalized(n);
}

// Reports the first problem found; the error pointer may be null. Normals and texture coordinates
// may be left empty, but if present need one entry per vertex.
bool Mesh::IsValid(std::string* error) const {
    auto fail = [&](const std::string& what) {
        if (error) *error = "mesh \"" + name + "\": " + what;
        return false;
    };
    if (!normals.empty() && normals.size() != vertices.size())
        return fail(std::to_string(normals.size()) + " normals for " + std::to_string(vertices.size()) + " vertices");
    if (!uv.empty() && uv.size() != vertices.size())
        return fail(std::to_string(uv.size()) + " uvs for " + std::to_string(vertices.size()) + " vertices");
    if (triangles.size() % 3 != 0) return fail(std::to_string(triangles.size()) + " indices is not whole triangles");
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= vertices.size())
            return fail("index " + std::to_string(triangles[i]) + " at " + std::to_string(i) + " is past " +
                        std::to_string(vertices.size()) + " vertices");
    return true;
}

namespace {

// Builds vertex by vertex; triangles are turned to face the way their vertex normals do,
// so the shapes below need not track winding themselves.
struct Builder {
    Mesh mesh;

    explicit Builder(std::string name) { mesh.name = std::move(name); }

    // Appends to all three arrays together, so the returned index is valid in each of them.
    std::uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& t) {
        mesh.vertices.push_back(p);
        mesh.normals.push_back(n);
        mesh.uv.push_back(t);
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = mesh.vertices;
        const auto& n = mesh.normals;
        const Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        // Swapping two corners reverses the face. For (0,0,0), (1,0,0), (0,0,1) the cross product
        // points down; with normals pointing up the dot product is negative, so the last two are
        // exchanged and the face points up. RecalculateNormals uses the same cross product order
        // and so agrees with this winding.
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.f) std::swap(b, c);
        mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    }
    // Corners must be given in order around the quad, since it is split along the diagonal from a
    // to c.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Moves the mesh out, so the builder is spent after this call.
    MeshPtr Finish() {
        mesh.RecalculateBounds();
        return std::make_shared<const Mesh>(std::move(mesh));
    }
};

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // pole to pole; even, so a capsule splits at the equator

// Rows of a sphere of radius 0.5 from the top pole down; each row is a polar angle and the
// height it is moved by (a capsule moves its upper half up and its lower half down).
struct Row {
    // Angle from the top pole in radians: 0 at the top, half of pi at the equator, pi at the
    // bottom.
    float theta;
    float lift;
};

// Sweeps the rows around the y axis into a closed surface. The height is that of the whole shape
// and only scales the vertical texture coordinate: a capsule's top at y = 1 with height 2 gives 1
// / 2 + 0.5 = 1, and its bottom gives 0.
void LatheRows(Builder& b, const std::vector<Row>& rows, float height) {
    const int columns = kSegments + 1;  // the seam is doubled for its texture coordinates
    std::vector<std::uint32_t> index;
    for (const Row& row : rows) {
        for (int j = 0; j < columns; ++j) {
            const float phi = 2.f * Mathf::PI * static_cast<float>(j) / kSegments;
            // The unit direction serves as normal and, halved, as position. The lift moves only
            // the position, so a capsule's caps shade like a sphere's.
            const Vector3 n(std::sin(row.theta) * std::cos(phi), std::cos(row.theta),
                            std::sin(row.theta) * std::sin(phi));
            const Vector3 p = n * 0.5f + Vector3(0.f, row.lift, 0.f);
            index.push_back(b.Vertex(p, n, {static_cast<float>(j) / kSegments, p.y / height + 0.5f}));
        }
    }
    const int last = static_cast<int>(rows.size()) - 1;
    for (int i = 0; i < last; ++i) {
        for (int j = 0; j < kSegments; ++j) {
            // In each cell a and bb lie on the upper row, with d below a and c below bb. In the
            // first band a and bb coincide at the pole, in the last one c and d do.
            const std::uint32_t a = index[i * columns + j], bb = index[i * columns + j + 1];
            const std::uint32_t c = index[(i + 1) * columns + j + 1], d = index[(i + 1) * columns + j];
            // The rows at the poles collapse to a point: one triangle per column there.
            if (i == 0) {
                b.Triangle(a, c, d);
            } else if (i == last - 1) {
                b.Triangle(a, bb, d);
            } else {
                b.Quad(a, bb, c, d);
            }
        }
    }
}

MeshPtr BuildCube() {
    Builder b("Cube");
    const std::array<Vector3, 6> normals = {Vec3::right, Vec3::left, Vec3::up, Vec3::down, Vec3::forward, Vec3::back};
    for (const Vector3& n : normals) {
        // Two axes across the face.
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vec3::right : glm::cross(Vec3::up, n);
        const Vector3 v = glm::cross(n, u);
        const Vector3 c = n * 0.5f;
        const std::uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0.f, 0.f});
        const std::uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1.f, 0.f});
        const std::uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1.f, 1.f});
        const std::uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0.f, 1.f});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Finish();
}

MeshPtr BuildSphere() {
    Builder b("Sphere");
    std::vector<Row> rows;
    // Both poles are included, so 16 bands need 17 rows of 25 vertices, 425 in all.
    for (int i = 0; i <= kRings; ++i) rows.push_back({Mathf::PI * static_cast<float>(i) / kRings, 0.f});
    LatheRows(b, rows, 1.f);
    return b.Finish();
}

MeshPtr BuildCapsule() {
    Builder b("Capsule");
    std::vector<Row> rows;
    // The equator row is made twice, once lifted by 0.5 and once lowered by 0.5. The band between
    // the two becomes the straight side, one unit long, and the whole capsule is 2 high with
    // radius 0.5.
    for (int i = 0; i <= kRings / 2; ++i) rows.push_back({Mathf::PI * static_cast<float>(i) / kRings, 0.5f});
    for (int i = kRings / 2; i <= kRings; ++i) rows.push_back({Mathf::PI * static_cast<float>(i) / kRings, -0.5f});
    LatheRows(b, rows, 2.f);
    return b.Finish();
}

// Radius 0.5, with y from -1 to 1. The side and the caps do not share vertices, because their
// normals differ at the rim and sharing would round off the edge.
MeshPtr BuildCylinder() {
    Builder b("Cylinder");
    // The side: a top and a bottom ring facing outward.
    std::vector<std::uint32_t> top, bottom;
    for (int j = 0; j <= kSegments; ++j) {
        const float phi = 2.f * Mathf::PI * static_cast<float>(j) / kSegments;
        const Vector3 n(std::cos(phi), 0.f, std::sin(phi));
        const float s = static_cast<float>(j) / kSegments;
        top.push_back(b.Vertex(n * 0.5f + Vector3(0.f, 1.f, 0.f), n, {s, 1.f}));
        bottom.push_back(b.Vertex(n * 0.5f - Vector3(0.f, 1.f, 0.f), n, {s, 0.f}));
    }
    for (int j = 0; j < kSegments; ++j) b.Quad(top[j], top[j + 1], bottom[j + 1], bottom[j]);
    // The caps: fans around their centres, with their own flat normals.
    for (float y : {1.f, -1.f}) {
        // The same vector is both the cap's normal and its centre point, as the caps lie at a
        // height of exactly 1 and -1.
        const Vector3 n(0.f, y, 0.f);
        const std::uint32_t centre = b.Vertex(n, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> ring;
        for (int j = 0; j <= kSegments; ++j) {
            const float phi = 2.f * Mathf::PI * static_cast<float>(j) / kSegments;
            const Vector2 xz(std::cos(phi) * 0.5f, std::sin(phi) * 0.5f);
            ring.push_back(b.Vertex({xz.x, y, xz.y}, n, {xz.x + 0.5f, xz.y + 0.5f}));
        }
        // Both caps run around in the same direction although they face opposite ways; Triangle
        // turns the one that would face inward.
        for (int j = 0; j < kSegments; ++j) b.Triangle(centre, ring[j], ring[j + 1]);
    }
    return b.Finish();
}

MeshPtr BuildPlane() {
    Builder b("Plane");
    // Ten quads a side need 11 by 11 vertices, one unit apart, spanning -5 to 5 on x and z.
    constexpr int kQuads = 10;
    for (int z = 0; z <= kQuads; ++z)
        for (int x = 0; x <= kQuads; ++x)
            b.Vertex({static_cast<float>(x) - 5.f, 0.f, static_cast<float>(z) - 5.f}, Vec3::up,
                     {static_cast<float>(x) / kQuads, static_cast<float>(z) / kQuads});
    // Follows the order the vertices were added in, x fastest: x = 2, z = 1 is index 13.
    auto at = [](int x, int z) { return static_cast<std::uint32_t>(z * (kQuads + 1) + x); };
    for (int z = 0; z < kQuads; ++z)
        for (int x = 0; x < kQuads; ++x) b.Quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
    return b.Finish();
}

}  // namespace

// Built once per run on first use; every renderer shares them.
MeshPtr Mesh::Cube() {
    // A function-local static is initialised on the first call, even when several threads arrive
    // together. The mesh lives until the program ends and is const because all its users share it.
    static const MeshPtr mesh = BuildCube();
    return mesh;
}
MeshPtr Mesh::Sphere() {
    static const MeshPtr mesh = BuildSphere();
    return mesh;
}
MeshPtr Mesh::Capsule() {
    static const MeshPtr mesh = BuildCapsule();
    return mesh;
}
MeshPtr Mesh::Cylinder() {
    static const MeshPtr mesh = BuildCylinder();
    return mesh;
}
MeshPtr Mesh::Plane() {
    static const MeshPtr mesh = BuildPlane();
    return mesh;
}
