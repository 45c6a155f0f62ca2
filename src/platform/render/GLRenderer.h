// Draws the running engine's scene with OpenGL 3.3 core (shaders kept to what OpenGL
// ES 3.0 also runs): every enabled camera by depth, cleared to its background, the mesh
// renderers lit by the first directional light, particles as camera-facing quads and
// trails as ribbons facing the camera, then the interface on top. A camera with a
// targetTexture draws into that picture instead (a render surface), first, so raw
// images show it in the same frame. It needs a current GL context (the Window makes
// one) and does nothing until Initialize succeeded, so headless runs never touch GL.
//
// What a material shows: "_BaseColor" (else "mainColor", else "_Color"; mid grey when
// none is set, white under a texture), "_EmissionColor" added on top, and the main
// texture ("_BaseMap") when it has pixels (Texture2D). The shader name "Unlit" skips
// the light. The window (and its GL context) must outlive the engine holding this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/GLShader.h"

class Camera;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshRenderers = 0;  // mesh renderers drawn (summed over cameras)
    int culled = 0;         // mesh renderers left out as wholly outside a camera's view
    int particles = 0;
    int trails = 0;
    int uiVertices = 0;
};

class GLRenderer : public EngineSystem {
public:
    GLRenderer();
    ~GLRenderer() override;

    // Drawing comes after every other system has moved things for the frame.
    int order() const override { return 10000; }
    void Render() override;

    // Makes the programs and buffers in the current context. False, with `error`
    // saying what failed, when the context cannot run them.
    bool Initialize(ShaderDialect dialect, std::string& error);
    bool ready() const;
    // Frees the GL objects while the context is still current (also done on destruction).
    void Shutdown();

    // False: the engine's Render hook draws nothing and the owner calls DrawFrame
    // itself (a screenshot run draws only the frame it saves).
    bool drawEveryFrame = true;
    // Draws the frame into the current target at the size of Screen.
    void DrawFrame();

    // Waits until everything drawn so far is on the target (benchmarks time whole frames).
    void Finish();

    // Draws into an offscreen picture of w x h pixels instead of the window from now on.
    bool UseOffscreenTarget(int w, int h, std::string& error);
    // The pixels last drawn into the current target, top row first, 4 bytes a pixel.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

    const RenderStats& stats() const;
    // "vendor / renderer / version" of the context, for the log.
    std::string DescribeContext() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
