// Bakes navigation-mesh tile data from world-space boxes with Recast (internal to nav).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

// A source box in world space. Corner i has bit 0 set for +x, bit 1 for +y, bit 2 for +z
// (in the box's own frame).
struct NavBakeBox {
    Vector3 corners[8];
    bool walkable = true;
};

struct NavBakeOutput {
    unsigned char* data = nullptr;  // Detour tile data, allocated with dtAlloc
    int size = 0;
    int polygons = 0;
};

// On failure returns false and says why in error; out holds nothing then.
bool BakeNavMesh(const std::vector<NavBakeBox>& boxes, const NavMeshBuildSettings& settings,
                 NavBakeOutput& out, std::string& error);
