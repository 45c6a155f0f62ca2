// The GL renderer's copies of what the scene draws: meshes, textures and the cameras'
// render surfaces, made on first use, refreshed when their source changes, let go unused.
#include <cstddef>

#include "platform/core/Log.h"
#include "platform/render/GLRendererImpl.h"
#include "platform/render/Texture2D.h"

namespace {

// Unused GL meshes and textures are let go this often (in frames).
constexpr std::uint64_t kSweepFrames = 300;
// Marks a surface that cannot be drawn into, so the error is logged once.
constexpr std::uint64_t kBadTarget = ~std::uint64_t{0};

}  // namespace

using namespace render_detail;

// Points the instance attributes of the bound vertex array at the record `firstInstance`, so a
// draw can start partway into the shared buffer; GL 3.3 has no draw call that takes a first
// instance. A record is 132 bytes, so for record 10 the base is 1320 and its colour, 64 bytes in,
// is at 1384. The instance buffer must be bound to GL_ARRAY_BUFFER.
void GLRenderer::Impl::SetInstanceAttributes(size_t firstInstance) {
    const GLsizei stride = sizeof(Instance);
    const size_t base = firstInstance * sizeof(Instance);
    auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    // A matrix attribute takes one location per column: the 4x4 model uses 3 to 6, and the 3x3
    // normal matrix below uses 9 to 11, each column 12 bytes after the last.
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + sizeof(float) * 4 * i));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
    for (int i = 0; i < 3; ++i)
        glVertexAttribPointer(9 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normal) + sizeof(float) * 3 * i));
}

// Finds or uploads the GL copy of a mesh, or returns null when it has nothing to draw or is not
// valid. The pointer refers into the cache and holds until the entry is erased by Sweep or Free;
// adding other meshes does not move it.
const GpuMesh* GLRenderer::Impl::MeshFor(const MeshPtr& mesh) {
    auto it = meshes.find(mesh.get());
    // The key is only an address, which a new mesh may get after the old one is freed. The weak
    // pointer tells them apart: once the old mesh is gone, lock() gives null, which does not equal
    // `mesh`.
    if (it != meshes.end() && it->second.source.lock() == mesh) {
        it->second.lastFrame = frame;
        return &it->second;
    }
    std::string why;
    if (mesh->vertices.empty() || mesh->triangles.empty() || !mesh->IsValid(&why)) {
        static bool warned = false;
        if (!warned && !why.empty()) Debug::LogError("GLRenderer: " + why + "; not drawn");
        warned = true;
        return nullptr;
    }
    GpuMesh g;
    if (it != meshes.end()) {
        // Same address, another mesh: the old one is gone.
        g = it->second;
    } else {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.source = mesh;
    g.lastFrame = frame;
    g.indexCount = static_cast<GLsizei>(mesh->triangles.size());
    const size_t n = mesh->vertices.size();
    // Eight floats a vertex: position, normal, uv. They start at zero, so a mesh without uvs
    // samples its texture at (0, 0).
    std::vector<float> data(n * 8, 0.f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &data[i * 8];
        v[0] = mesh->vertices[i].x, v[1] = mesh->vertices[i].y, v[2] = mesh->vertices[i].z;
        // A mesh without normals is lit as if every vertex faced up.
        const Vector3 normal = mesh->normals.empty() ? Vec3::up : mesh->normals[i];
        v[3] = normal.x, v[4] = normal.y, v[5] = normal.z;
        if (!mesh->uv.empty()) v[6] = mesh->uv[i].x, v[7] = mesh->uv[i].y;
    }
    // From here to the unbinding below, the vertex array records the attribute pointers and the
    // index buffer, so a draw has only to bind the array.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(6 * sizeof(float)));
    // The index buffer binding belongs to the vertex array, so it has to be made while that array
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(std::uint32_t)),
                 mesh->triangles.data(), GL_STATIC_DRAW);
    // Per-instance data comes from the shared instance buffer, one record per object.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint loc = 3; loc <= 11; ++loc) {
        glEnableVertexAttribArray(loc);
        // Divisor 1 moves on to the next record once per instance instead of once per vertex.
        glVertexAttribDivisor(loc, 1);
    }
    SetInstanceAttributes(0);
    // Unbound so that a later index buffer binding cannot change this mesh's array.
    glBindVertexArray(0);
    // Replaces the stale record when the address was reused; its GL names live on in the new one.
    auto [pos, inserted] = meshes.insert_or_assign(mesh.get(), g);
    return &pos->second;
}

GLuint GLRenderer::Impl::TextureFor(const TextureHandle& texture) {
    return TextureFor(texture.get());
}

// Returns the GL texture to sample. A picture without pixels of its own may be a camera's render
// surface, and then its colour texture is used; failing that, the white texel, so the caller
// always has something to bind.
GLuint GLRenderer::Impl::TextureFor(const UITexture* texture) {
    TexturePixels* px = Texture2D::PixelsOf(texture);
    if (!px) {
        auto target = targets.find(texture);
        return target != targets.end() ? target->second.color : white;
    }
    auto it = textures.find(texture);
    if (it == textures.end()) {
        GpuTexture g;
        glGenTextures(1, &g.name);
        it = textures.emplace(texture, g).first;
    }
    GpuTexture& g = it->second;
    // Marks the texture as in use, which keeps Sweep from dropping it.
    g.lastFrame = frame;
    // The cache holds no reference: a new picture at a freed one's address has another id.
    if (g.version != px->version || g.pixelsId != px->id) {
        g.version = px->version;
        g.pixelsId = px->id;
        glBindTexture(GL_TEXTURE_2D, g.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Allocates the storage anew instead of filling the old, so a changed picture may also
        // have another size.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px->width, px->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     px->rgba.data());
        // Neither filter reads mipmaps, as only level 0 is uploaded.
        const GLint filter = px->pointFilter ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // Texture coordinates outside 0..1 tile the picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    return g.name;
}

// Runs on frames 300, 600 and so on. Meshes go once their source is gone, however recently drawn;
// targets and textures go by how long they were idle.
void GLRenderer::Impl::Sweep() {
    if (frame % kSweepFrames != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        // A mesh that is still alive keeps its GL copy even if it has not been drawn for long.
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // Erasing ends the old iterator, so the loop goes on from the one erase returns.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets.begin(); it != targets.end();) {
        // On frame 600 a surface last drawn on frame 299 goes, as 599 is below 600; one last drawn
        // on frame 300 stays until the next sweep at the earliest.
        if (it->second.lastFrame + kSweepFrames < frame) {
            DeleteTarget(it->second);
            it = targets.erase(it);
        } else {
            ++it;
        }
    }
    // Textures not drawn for a while are dropped (texts that changed, skins no longer shown).
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.lastFrame + kSweepFrames < frame) {
            glDeleteTextures(1, &it->second.name);
            // If the picture is shown again, TextureFor finds no entry and uploads it afresh.
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Finds or makes the framebuffer for a camera's picture; null means the camera cannot draw. The
// texture must not be null, which Frame checks first. Making one changes the bound framebuffer, so
// the caller binds the result itself.
const GpuTarget* GLRenderer::Impl::TargetFor(const TextureHandle& texture) {
    const int w = texture->width, h = texture->height;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) {
        // The mark on the texture keeps a wrong size from being logged every frame. It is
        // overwritten with the real GL name once the surface can be drawn.
        if (texture->rendererId != kBadTarget) {
            Debug::LogError("GLRenderer: render surface \"" + texture->name + "\" of " + std::to_string(w) +
                            " x " + std::to_string(h) + " pixels cannot be drawn into");
            texture->rendererId = kBadTarget;
        }
        return nullptr;
    }
    auto it = targets.find(texture.get());
    // The picture was resized: the old surface is dropped and the code below makes one of the new
    // size.
    if (it != targets.end() && (it->second.width != w || it->second.height != h)) {
        DeleteTarget(it->second);
        targets.erase(it);
        it = targets.end();
    }
    if (it == targets.end()) {
        GpuTarget t;
        t.width = w;
        t.height = h;
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        // Null reserves storage only; the contents are undefined until a camera clears or draws
        // them.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamped, so smooth filtering at an edge does not mix in pixels from the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Debug::LogError("GLRenderer: render surface \"" + texture->name + "\" cannot be drawn into");
            // Nothing is put in the cache, so the half-made objects must be deleted here or their
            // names would be lost.
            DeleteTarget(t);
            texture->rendererId = kBadTarget;
            return nullptr;
        }
        it = targets.emplace(texture.get(), t).first;
    }
    it->second.lastFrame = frame;
    // What the interface looks for: this picture has been drawn by the renderer.
    texture->rendererId = it->second.color;
    return &it->second;
}

// Skips names that are 0 and resets the record, so it takes a partly made target and a second call
// does nothing.
void GLRenderer::Impl::DeleteTarget(GpuTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}
