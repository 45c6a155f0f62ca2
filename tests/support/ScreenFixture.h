// The tests that read the screen back: a hidden window on the private Xvfb display, the
// engine of `Base` (GameFixture or a fixture built on it) with Screen at the window's size,
// and the GL renderer drawing into an offscreen target only when Draw() asks for a frame.
// Tests skip when there is no Xvfb to start.
//
// With the environment variable named by `shotsVariable` set to a folder, Save() also
// writes the last frame there as a PNG (that is how the pictures in docs/ are made).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/render/PixelMatch.h"
#include "../platform/render/ScreenshotDisplay.h"
#include "content/GameConfig.h"
#include "lobby/DebriefScreens.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/window/Window.h"
#include "support/GameFixture.h"

template <typename Base = GameFixture>
class ScreenFixtureOn : public Base {
protected:
    // The docs' screenshots are taken at 540 x 960, the game's default window.
    explicit ScreenFixtureOn(const char* shotsVariable = nullptr, int width = 540, int height = 960)
        : width_(width), height_(height), shotsVariable_(shotsVariable) {}

    void SetUp() override {
        std::string why;
        if (!ScreenshotDisplay::Shared(why)) GTEST_SKIP() << why;
        WindowOptions wo;
        wo.width = width_;
        wo.height = height_;
        wo.hidden = true;
        wo.vsync = false;
        wo.dialect = Dialect();
        window = Window::Open(wo, why);
        ASSERT_TRUE(window) << why;
        Base::SetUp();
        Debug::SetConsole(false);
        Screen::SetSize(width_, height_);
        renderer = &this->engine->template GetSystem<GLRenderer>();
        ASSERT_TRUE(renderer->Initialize(window->dialect(), why)) << why;
        ASSERT_TRUE(renderer->UseOffscreenTarget(width_, height_, why)) << why;
        renderer->drawEveryFrame = false;
    }
    void TearDown() override {
        // Every test doubles as a check that the renderer uses GL without errors.
        EXPECT_FALSE(logs.Contains("GL reports error"));
        if (this->engine) Base::TearDown();
        window.reset();
        Screen::Reset();
    }
    // A fixture's own SetUp goes on only where this one left a window and a renderer.
    static bool Ready() { return !::testing::Test::IsSkipped() && !::testing::Test::HasFatalFailure(); }

    // The shaders the window's context runs.
    virtual ShaderDialect Dialect() const { return ShaderDialect::GL330Core; }

    // Draws one frame and reads it back into `pixels`.
    void Draw() {
        renderer->DrawFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
        ASSERT_EQ(w, width_);
        ASSERT_EQ(h, height_);
    }
    // In screen pixels: origin at the lower-left corner, as WorldToScreenPoint and
    // RectTransform::ScreenRect give them; points off the screen read its nearest edge.
    Rgb At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, width_ - 1);
        const int py = std::clamp(height_ - 1 - static_cast<int>(y), 0, height_ - 1);
        const size_t i =
            (static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // A point at fractions of a rectangle, or of an interface object's rectangle.
    Rgb In(const Rect& r, float fx, float fy) const { return At(r.x + r.width * fx, r.y + r.height * fy); }
    Rgb In(GameObject& obj, float fx, float fy) const { return In(RectOf(obj), fx, fy); }
    static Rect RectOf(GameObject& obj) { return RectTransform::Of(obj)->ScreenRect(); }
    // The child at `path` under `root`; a failure naming the path, and `root`, when it is missing.
    static GameObject& Child(GameObject& root, const std::string& path) {
        Transform* t = root.transform().Find(path);
        EXPECT_TRUE(t) << path;
        return t ? t->gameObject() : root;
    }
    // The rectangle of the button named `name` on a screen; a failure naming it when it is missing.
    static Rect ButtonRect(GameObject& panel, const char* name) {
        Button* b = DebriefScreens::FindButton(panel, name);
        EXPECT_TRUE(b) << name;
        return b ? RectOf(b->gameObject()) : Rect{};
    }

    // Writes the last frame as `name` into the folder the shots variable names, if it is set.
    void Save(const std::string& name) {
        const char* folder = shotsVariable_ ? std::getenv(shotsVariable_) : nullptr;
        if (!folder || !*folder) return;
        std::string error;
        const std::string path = (std::filesystem::path(folder) / name).string();
        EXPECT_TRUE(Screenshot::WritePng(path, width_, height_, pixels, error)) << error;
    }

    // The systems a level runs on, and the game controller held back from its start, which
    // would load the first level: the test loads the scene it draws.
    GameData* MakeHeldGameData() {
        this->engine->template GetSystem<PhysicsWorld>();
        this->engine->template GetSystem<NavMeshSystem>();
        GameData* game = this->MakeGameData();
        game->SetEnabled(false);
        return game;
    }

    // The text of a shipped level file, as the game reads it.
    static std::string ShippedLevelText(const std::string& scene) {
        std::ifstream in(content::AssetsFolder() + "/levels/" + scene + ".txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    LogCapture logs;
    std::unique_ptr<Window> window;
    GLRenderer* renderer = nullptr;
    std::vector<std::uint8_t> pixels;

private:
    int width_;
    int height_;
    const char* shotsVariable_;
};

using ScreenFixture = ScreenFixtureOn<GameFixture>;
