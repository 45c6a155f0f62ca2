/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into engine input,
 * interface pointer presses, screen size changes and pause calls. Window::Open builds an Impl step
 * by step, and Impl's destructor releases whatever had been made if a step fails. PumpEvents then
 * drains the queue, converting positions to screen pixels with a bottom-left origin. Those
 * conversions use the drawable size that Resized last stored, so a size event affects the
 * positions handled after it. Mouse and touch take separate paths, and both can press the
 * interface's pointer.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIEventSystem.h"

namespace {

// Maps by scancode, which names a key's physical place rather than its letter: on an AZERTY
// keyboard the key in the W position still gives KeyCode::W, so movement keys keep their layout.
KeyCode KeyFor(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_W:
            return KeyCode::W;
        case SDL_SCANCODE_A:
            return KeyCode::A;
        case SDL_SCANCODE_S:
            return KeyCode::S;
        case SDL_SCANCODE_D:
            return KeyCode::D;
        case SDL_SCANCODE_Q:
            return KeyCode::Q;
        case SDL_SCANCODE_E:
            return KeyCode::E;
        case SDL_SCANCODE_R:
            return KeyCode::R;
        case SDL_SCANCODE_M:
            return KeyCode::M;
        case SDL_SCANCODE_P:
            return KeyCode::P;
        case SDL_SCANCODE_O:
            return KeyCode::O;
        case SDL_SCANCODE_I:
            return KeyCode::I;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        // A phone's back button reads as Escape, as the game's scenes expect.
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::BackQuote;
        case SDL_SCANCODE_F1:
            return KeyCode::F1;
        case SDL_SCANCODE_F2:
            return KeyCode::F2;
        case SDL_SCANCODE_F3:
            return KeyCode::F3;
        case SDL_SCANCODE_F4:
            return KeyCode::F4;
        case SDL_SCANCODE_F5:
            return KeyCode::F5;
        case SDL_SCANCODE_F12:
            return KeyCode::F12;
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_1:
            return KeyCode::Alpha1;
        case SDL_SCANCODE_2:
            return KeyCode::Alpha2;
        case SDL_SCANCODE_3:
            return KeyCode::Alpha3;
        case SDL_SCANCODE_4:
            return KeyCode::Alpha4;
        case SDL_SCANCODE_5:
            return KeyCode::Alpha5;
        case SDL_SCANCODE_6:
            return KeyCode::Alpha6;
        case SDL_SCANCODE_7:
            return KeyCode::Alpha7;
        case SDL_SCANCODE_8:
            return KeyCode::Alpha8;
        case SDL_SCANCODE_9:
            return KeyCode::Alpha9;
        // PumpEvents drops None, so a key missing from this table never reaches Input. A new key
        // needs its case here first.
        default:
            return KeyCode::None;
    }
}

// SDL numbers buttons 1 left, 2 middle, 3 right; the engine 0 left, 1 right, 2 middle.
int ButtonFor(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // Side buttons land here; PumpEvents skips a negative button altogether, including its
            // mouse move.
            return -1;
    }
}

// Null while no engine is current, so each caller tests the result before it sends a pointer press
// or release.
UIEventSystem* Events() {
    Engine* e = Engine::Current();
    return e ? &e->GetSystem<UIEventSystem>() : nullptr;
}

}  // namespace

// Owns the SDL objects and the touch state. Open creates it only after SDL's video has started, so
// the destructor's SDL_QuitSubSystem matches a successful start.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ShaderDialect dialect = ShaderDialect::GL330Core;
    // The drawable's size in pixels, which on a high-DPI display can be larger than the window's
    // size in window units. Stays 0 until Resized first reads a usable size.
    int width = 0, height = 0;
    // SDL's finger ids are large and arbitrary; the game sees small ones, reused.
    std::map<SDL_FingerID, int> fingers;
    // The finger that acts as the interface's pointer (the first down), or none.
    bool primaryFingerDown = false;
    // Means something only while primaryFingerDown is true; 0 is not a marker for "no finger".
    SDL_FingerID primaryFinger = 0;

    // The order matters: the context goes before the window it was made for, and both before the
    // video subsystem. The null tests cover an Open that failed halfway.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Window coordinates (top-left origin, window units) to screen pixels (bottom-left).
    Vector2 ToScreen(float x, float y) const {
        // Starting at 1 and clamping with max keeps the divisions below from dividing by zero.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const float sx = static_cast<float>(width) / static_cast<float>(std::max(ww, 1));
        const float sy = static_cast<float>(height) / static_cast<float>(std::max(wh, 1));
        // Scales to pixels, then flips y. With an 800 x 600 window on a 1600 x 1200 drawable, the
        // point (100, 50) becomes (200, 1200 - 100) = (200, 1100).
        return {x * sx, static_cast<float>(height) - y * sy};
    }
    // SDL gives finger positions as fractions of the window, so the window's size is not needed:
    // on a 1600 x 1200 drawable, (0.25, 0.1) becomes (400, 1080).
    Vector2 FingerToScreen(float nx, float ny) const {
        return {nx * static_cast<float>(width), static_cast<float>(height) - ny * static_cast<float>(height)};
    }
    // Gives the small index held for an SDL finger. An unknown finger gets a new one if `add` is
    // set, otherwise -1, so a stray motion or release never creates an entry.
    int FingerIndex(SDL_FingerID id, bool add) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        if (!add) return -1;
        int index = 0;
        // Tries 0, 1, 2 and so on until no held finger has the number. With 0 and 2 in use, 0 is
        // taken and 1 is free, so the result is 1. The break leaves before ++index, which keeps
        // the free number.
        for (bool taken = true; taken; ++index) {
            taken = false;
            for (auto& [sdl, small] : fingers)
                if (small == index) taken = true;
            if (!taken) break;
        }
        fingers.emplace(id, index);
        return index;
    }

    // Asks SDL for the drawable's size instead of using the event's numbers, which are in window
    // units, and passes it on to Screen so that both agree.
    void Resized() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        if (w < 1 || h < 1) return;  // minimised: keep the last layout
        width = w;
        height = h;
        Screen::SetSize(w, h);
    }

    void OnFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
        const Vector2 p = FingerToScreen(f.x, f.y);
        if (type == SDL_FINGERDOWN) {
            const int id = FingerIndex(f.fingerId, true);
            Input::InjectTouch(id, TouchPhase::Began, p);
            // Only one finger drives the interface. A second finger is still sent as a touch, and
            // it does not take over when the first lifts; the next finger to go down does.
            if (!primaryFingerDown) {
                primaryFingerDown = true;
                primaryFinger = f.fingerId;
                if (UIEventSystem* ui = Events()) ui->PointerDown(p, 0);
            }
        } else if (type == SDL_FINGERMOTION) {
            const int id = FingerIndex(f.fingerId, false);
            if (id >= 0) Input::InjectTouch(id, TouchPhase::Moved, p);
        } else {
            // The index is looked up before the erase, so Ended carries the same id as Began.
            // After the erase that number is free for the next finger.
            const int id = FingerIndex(f.fingerId, false);
            if (id >= 0) Input::InjectTouch(id, TouchPhase::Ended, p);
            fingers.erase(f.fingerId);
            if (primaryFingerDown && primaryFinger == f.fingerId) {
                primaryFingerDown = false;
                if (UIEventSystem* ui = Events()) ui->PointerUp(p, 0);
            }
        }
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Window::~Window() = default;

// Looks only at the environment and does not start SDL. A variable that is set but empty counts as
// missing, and SDL_VIDEODRIVER alone is enough, so a run can name a driver such as "dummy".
// Outside Linux the answer is always true.
bool Window::DisplayAvailable(std::string& why) {
#if defined(__linux__)
    // Without these SDL would try the console's own display devices, which a desktop
    // run never means; the answer is simply "no display".
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!x11 || !*x11) && (!wayland || !*wayland) && (!driver || !*driver)) {
        why =
            "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run under xvfb-run on a machine without "
            "one)";
        return false;
    }
#endif
    // Open passes its own `error` in here, so this also clears any old message before the later
    // steps.
    why.clear();
    return true;
}

// Returns null with `error` filled in on failure. The order is fixed: hints before the video
// starts, GL attributes before the window is created, and the context before anything that acts on
// it.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!DisplayAvailable(error)) return nullptr;
    if (options.width < 1 || options.height < 1) {
        error = "a window of " + std::to_string(options.width) + " x " + std::to_string(options.height) +
                " pixels cannot be opened";
        return nullptr;
    }
    // Touches arrive as touches only: the joystick would see a doubled press otherwise.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: SDL's video does not start: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->dialect = options.dialect;
    // SDL applies these attributes when it creates the window and the context, so setting them
    // later would not change this window.
    if (options.dialect == ShaderDialect::GLES300) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // The desktop kind of fullscreen keeps the display's current mode, so the resulting size can
    // differ from the one in the options. Resized reads the real one below.
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        error = std::string("the window does not open: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL ") +
                (options.dialect == ShaderDialect::GLES300 ? "ES 3.0" : "3.3 core") +
                " context: " + SDL_GetError();
        return nullptr;
    }
    // The swap interval applies to the current context, so this must come first. A refused
    // vertical sync is only logged and the window still opens.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0)
        Debug::LogWarning(std::string("Window: no vertical sync: ") + SDL_GetError());
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    impl->Resized();
    // Resized keeps the old values when the drawable reports no size, which here are still 0.
    // Width and height are always set together, so testing one is enough.
    if (impl->width < 1) {
        impl->width = options.width;
        impl->height = options.height;
    }
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Handles everything queued since the last call and returns false if a quit was among it. The quit
// does not end the loop, so input queued behind it is still delivered. The answer is not
// remembered: the caller has to act on that false.
bool Window::PumpEvents() {
    Impl& s = *impl_;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    // One resize can send both events; handling both is harmless because Resized
                    // reads the current size each time.
                    s.Resized();
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    if (Engine* engine = Engine::Current()) engine->SetApplicationPaused(true);
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    if (Engine* engine = Engine::Current()) engine->SetApplicationPaused(false);
                }
                break;
            // A phone sending the game to the background, and bringing it back.
            case SDL_APP_DIDENTERBACKGROUND:
                if (Engine* engine = Engine::Current()) engine->SetApplicationPaused(true);
                break;
            case SDL_APP_WILLENTERFOREGROUND:
                if (Engine* engine = Engine::Current()) engine->SetApplicationPaused(false);
                break;
            case SDL_MOUSEMOTION:
                // SDL marks mouse events it makes from touches with this id. OnFinger already
                // handles those touches, so letting them through would count one press twice.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::InjectMouseMove(
                    s.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                const int button = ButtonFor(e.button.button);
                if (button < 0) break;
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                const Vector2 p = s.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                // The position goes in before the button, so that Input has the place of the click
                // when the press arrives.
                Input::InjectMouseMove(p);
                Input::InjectMouseButton(button, down);
                // The left button is the interface's pointer.
                if (button == 0)
                    if (UIEventSystem* ui = Events())
                        down ? (void)ui->PointerDown(p, 0) : (void)ui->PointerUp(p, 0);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                s.OnFinger(e.tfinger, e.type);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key makes SDL repeat the key-down; skipping the repeats leaves one press
                // and one release per stroke.
                if (e.key.repeat) break;
                const KeyCode key = KeyFor(e.key.keysym.scancode);
                if (key != KeyCode::None) Input::InjectKey(key, e.type == SDL_KEYDOWN);
                break;
            }
            default:
                break;
        }
    }
    return open;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(impl_->window);
}
int Window::width() const {
    return impl_->width;
}
int Window::height() const {
    return impl_->height;
}
ShaderDialect Window::dialect() const {
    return impl_->dialect;
}

// Reads text such as "1280x720" or "1280X720". Both sides must be present, so "x720" and "1280x"
// are refused. Width and height are written only when both numbers are good; on failure the
// caller's values stay as they were.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& part, int& out) {
        // At most five digits keeps v at 99999 or below, so the sum cannot overflow an int before
        // the range test. Signs, spaces and a second "x" fail the digit test: "1x2x3" leaves "2x3"
        // for the height.
        if (part.empty() || part.size() > 5) return false;
        int v = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        // Both ends are allowed: 1 and 16384 pass, 0 and 16385 do not.
        if (v < 1 || v > 16384) return false;
        out = v;
        return true;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}
