// The game's window on the desktop: an SDL2 window with an OpenGL 3.3 core context
// (or OpenGL ES 3.0), whose events feed the engine: mouse buttons and motion, touches
// as fingers, keys into Input; presses of the primary pointer into the UIEventSystem;
// size changes into Screen. Positions are turned to the engine's screen pixels (origin
// at the bottom-left corner, drawable pixels on high-density screens).
#pragma once

#include <memory>
#include <string>

#include "platform/render/GLShader.h"

struct WindowOptions {
    std::string title = "monster-game";
    // Portrait, as the game is laid out; the user may resize it.
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    // Not shown on the screen (screenshots and tests draw offscreen).
    bool hidden = false;
    bool vsync = true;
    // Which GL the context speaks; the renderer's shaders follow it.
    ShaderDialect dialect = ShaderDialect::GL330Core;
};

class Window {
public:
    // Null, with `error` saying why (no display, no GL 3.3), when no window can be had.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    // Whether a display is there to open windows on; `why` says what is missing.
    static bool DisplayAvailable(std::string& why);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands every waiting event to the engine. False once the user closed the window.
    bool PumpEvents();
    void SwapBuffers();

    // The drawable size in pixels.
    int width() const;
    int height() const;
    ShaderDialect dialect() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Parses "WxH" (as --size takes it): both from 1 to 16384. False for anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height);
