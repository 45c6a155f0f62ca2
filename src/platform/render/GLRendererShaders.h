// The sources of the GL renderer's three programs, written in what GLSL 3.30 core and
// GLSL ES 3.00 share; CompileProgram puts the dialect's #version line in front.
#pragma once

namespace render_detail {

// Lit meshes, one instance record per object.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Particles and the interface alike: positions already in the space the matrix maps from.
extern const char* const kColouredVertex;
// Round specks with a soft rim.
extern const char* const kParticleFragment;
// The interface and trails: the vertex colour times the texture.
extern const char* const kUiFragment;

}  // namespace render_detail
