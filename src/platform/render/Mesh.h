// Triangle meshes as a renderer uploads them: positions, normals, texture coordinates
// and indices. The game's art is procedural, so the primitives are built here.
//
// Front faces wind clockwise as seen from outside (the engine's space is left-handed:
// x right, y up, z forward), i.e. cross(b - a, c - a) points out of the surface. A GL
// renderer, whose view matrix flips z, draws them with glFrontFace(GL_CW).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

class Mesh;
// Meshes are shared: many renderers draw one mesh. The primitives are never changed.
using MeshPtr = std::shared_ptr<const Mesh>;

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    // Three indices per triangle.
    std::vector<std::uint32_t> triangles;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals: the area-weighted sum of the faces around each vertex.
    void RecalculateNormals();
    // Whether the arrays fit together: one normal and one uv per vertex (or none),
    // whole triangles, every index in range. `error` says what does not.
    bool IsValid(std::string* error = nullptr) const;

    // Unity's primitives in size and placement, centred on the origin:
    // a 1 x 1 x 1 cube;
    static MeshPtr Cube();
    // a sphere of radius 0.5;
    static MeshPtr Sphere();
    // a capsule 2 high (y) with radius 0.5;
    static MeshPtr Capsule();
    // a cylinder 2 high (y) with radius 0.5, capped;
    static MeshPtr Cylinder();
    // a 10 x 10 plane on x-z facing up, 10 x 10 quads.
    static MeshPtr Plane();

private:
    Bounds bounds_;
};
