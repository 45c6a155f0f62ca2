// What the GL renderer draws, read back pixel by pixel under a private Xvfb display on
// Mesa's software renderer: the room's background, objects in their material colours at
// their projected points, interface images and texts at their rectangles, and the
// game's own --screenshot run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "ScreenshotDisplay.h"
#include "app/App.h"
#include "content/LevelBuilder.h"
#include "content/LevelFile.h"
#include "enemies/OverlayPrefabs.h"
#include "enemies/TargetPointer.h"
#include "level/RoomControll.h"
#include "platform/physics/Physics.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Render.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextureGenerator.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/UIRenderer.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/UI.h"
#include "platform/window/Window.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

// A hidden window, an engine with the game's data and the renderer drawing offscreen.
class ScreenshotTest : public ScreenFixture {
protected:
    ScreenshotTest() : ScreenFixture(nullptr, kWidth, kHeight) {}

    // The tag marks it as the main camera. Its transform stays at the default, so tests put what
    // it should see at positive z and use the returned pointer to turn scene points into pixels to
    // probe.
    Camera* MakeCamera(const Color& background) {
        auto* go = GameObject::Create("Main Camera");
        go->tag = Camera::MainCameraTag;
        auto* cam = go->AddComponent<Camera>();
        cam->backgroundColor = background;
        return cam;
    }
    MeshRenderer* MakeObject(const char* name, MeshPtr mesh, const Vector3& at, MaterialPtr material) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        return go->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }
    // A white label centred in its rectangle, `size` big (as its object's default leaves it
    // when none is given), on a canvas of its own.
    Text* MakeLabel(const char* words, int fontSize, FontStyle style, const Vector2* size = nullptr) {
        GameObject* canvasObj = GameObject::Create("Canvas");
        canvasObj->AddComponent<Canvas>();
        GameObject* label = GameObject::Create("Label", &canvasObj->transform());
        // Without a size the caller sets the rectangle itself; the wrapping test does so on each
        // turn of its loop.
        if (size) RectTransform::Of(*label)->SetSizeDelta(*size);
        auto* text = label->AddComponent<Text>();
        text->text = words;
        text->fontSize = fontSize;
        text->fontStyle = style;
        text->alignment = TextAnchor::MiddleCenter;
        text->color = Color::White();
        return text;
    }
};

TEST_F(ScreenshotTest, LevelCornersShowTheRoomsBackgroundColour) {
    MakeHeldGameData();
    const char* text =
        "name: Hello\n"
        "grid:\n"
        "#######\n"
        "#*.e.*#\n"
        "#.~.b.#\n"
        "#..e..#\n"
        "#..P..#\n"
        "###D###\n";
    ASSERT_TRUE(LoadTextLevel("Hello", text));
    engine->StepFrames(3);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // A default Camera gives the colour to differ from: equal values would mean that loading the
    // level left the background as it was, and the corner checks below would prove little.
    EXPECT_FALSE(cam->backgroundColor == Camera().backgroundColor)
        << "the room's colour set gave no background";
    Draw();
    const Rgb background = ToRgb(cam->backgroundColor);
    EXPECT_TRUE(Near(background, At(1, 1), 1)) << "lower-left corner";
    EXPECT_TRUE(Near(background, At(kWidth - 2, kHeight - 2), 1)) << "upper-right corner";
    // The room itself is drawn over the middle of the view.
    EXPECT_FALSE(Near(background, At(kWidth / 2.f, kHeight / 2.f), 10)) << "the room is not drawn";
    EXPECT_LT(renderer->stats().drawCalls, 40) << "a small room and its screen draw in a few dozen calls";
}

// One material under one light, with the colour its cube must show. A null property leaves the
// material as created, and value is then not read.
struct ColourCase {
    const char* name;
    // Where the light shines to (Euler angles of its object); no light when null.
    const Vector3* lightEuler;
    // What the material sets.
    const char* property;
    Color value;
    const char* shader;
    // The colour the cube's face toward the camera shows.
    Color expected;
};

const Vector3 kShiningForward{0.f, 0.f, 0.f};  // the light travels +z, onto the faces the camera sees
const Vector3 kShiningBack{0.f, 180.f, 0.f};   // the light travels -z: the seen faces get ambient only

std::ostream& operator<<(std::ostream& os, const ColourCase& c) {
    return os << c.name;
}

class ObjectColourTest : public ScreenshotTest, public ::testing::WithParamInterface<ColourCase> {};

// The Lit expectations can be worked out by hand. With the light turned away the base colour is
// scaled by 0.45: 0.8, 0.6, 0.4 become 0.36, 0.27, 0.18. With it shining onto the face the factor
// is 1.1: 0.5, 0.4, 0.2 become 0.55, 0.44, 0.22. Emission is added to the mid grey, so green is
// 0.5 + 0.3 = 0.8. With no light at all the base colour is expected unscaled.
INSTANTIATE_TEST_SUITE_P(
    Materials, ObjectColourTest,
    ::testing::Values(ColourCase{"BaseColourUnlitByNoLight", nullptr, "_BaseColor", Color(0.9f, 0.2f, 0.1f),
                                 "Lit", Color(0.9f, 0.2f, 0.1f)},
                      ColourCase{"MainColourAsWaterSetsIt", nullptr, "mainColor", Color(0.2f, 0.4f, 0.9f),
                                 "Lit", Color(0.2f, 0.4f, 0.9f)},
                      ColourCase{"NoColourIsMidGrey", nullptr, nullptr, Color(), "Lit",
                                 Color(0.5f, 0.5f, 0.5f)},
                      ColourCase{"EmissionAddsOnTop", nullptr, "_EmissionColor", Color(0.f, 0.3f, 0.f), "Lit",
                                 Color(0.5f, 0.8f, 0.5f)},
                      ColourCase{"LightOnTheSeenFaceBrightensIt", &kShiningForward, "_BaseColor",
                                 Color(0.5f, 0.4f, 0.2f), "Lit", Color(0.55f, 0.44f, 0.22f)},
                      ColourCase{"LightFromBehindLeavesAmbient", &kShiningBack, "_BaseColor",
                                 Color(0.8f, 0.6f, 0.4f), "Lit", Color(0.36f, 0.27f, 0.18f)},
                      ColourCase{"UnlitShaderIgnoresTheLight", &kShiningBack, "_BaseColor",
                                 Color(0.8f, 0.6f, 0.4f), "Unlit", Color(0.8f, 0.6f, 0.4f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ObjectColourTest, CubeShowsItsColourAtItsProjectedPoint) {
    const ColourCase& c = GetParam();
    Camera* cam = MakeCamera(Color::Black());
    if (c.lightEuler) {
        auto* light = GameObject::Create("Sun");
        light->transform().SetEulerAngles(*c.lightEuler);
        light->AddComponent<Light>();
    }
    MaterialPtr m = Material::Create("Look", c.shader);
    if (c.property) m->SetColor(c.property, c.value);
    // The cube's centre is projected, yet the pixel shows its near face: the line from the camera
    // at the origin meets the plane z = 9.5 at (1.425, -0.95), inside the face's 1 to 2 by -1.5 to
    // -0.5.
    const Vector3 at(1.5f, -1.f, 10.f);
    MakeObject("Cube", Mesh::Cube(), at, m);
    engine->StepFrames(1);
    Draw();
    const Vector3 screen = cam->WorldToScreenPoint(at);
    // A point behind the camera has no meaningful pixel, so a positive depth is required before x
    // and y are used.
    ASSERT_GT(screen.z, 0.f);
    EXPECT_TRUE(Near(ToRgb(c.expected), At(screen.x, screen.y), 3));
    EXPECT_TRUE(Near({0, 0, 0}, At(screen.x + kWidth / 4.f, screen.y), 0))
        << "beside the cube: the background";
}

// The probes look along three different lines. The one to the red cube's centre passes under the
// water; the one to the water passes above the red cube, at y = 0.625 where that cube's front
// stands at z = 7.5 and reaches only to 0.5.
TEST_F(ScreenshotTest, NearerObjectCoversTheFartherOneAndSeeThroughWaterBlends) {
    Camera* cam = MakeCamera(Color::Black());
    MaterialPtr red = Material::Create("Red", "Unlit");
    red->SetColor(Material::ColorProperty, Color::Red());
    MaterialPtr blue = Material::Create("Blue", "Unlit");
    blue->SetColor(Material::ColorProperty, Color::Blue());
    MaterialPtr water = Material::Create("Water", "Unlit");
    water->SetColor("mainColor", Color(0.f, 1.f, 0.f, 0.5f));
    // Added far first, so only the depth test can put red in front.
    MakeObject("Far", Mesh::Cube(), {0.f, 0.f, 12.f}, blue)->transform().SetLocalScale(Vector3(3.f));
    MakeObject("Near", Mesh::Cube(), {0.f, 0.f, 8.f}, red);
    MakeObject("Water", Mesh::Cube(), {0.f, 0.5f, 6.f}, water)->transform().SetLocalScale(Vector3(0.2f));
    engine->StepFrames(1);
    Draw();
    const Vector3 centre = cam->WorldToScreenPoint({0.f, 0.f, 8.f});
    EXPECT_TRUE(Near({255, 0, 0}, At(centre.x, centre.y), 2));
    // On the far cube's front face, z = 12 - 1.5 = 10.5, and inside its half width of 1.5. On the
    // way there the line is at x = 0.86 at the red cube's front, past its half width of 0.5, so
    // nothing hides the blue.
    const Vector3 farEdge = cam->WorldToScreenPoint({1.2f, 0.f, 10.5f});
    EXPECT_TRUE(Near({0, 0, 255}, At(farEdge.x, farEdge.y), 2));
    // Half green over the blue cube behind it.
    const Vector3 overBlue = cam->WorldToScreenPoint({0.f, 0.5f, 6.f});
    // Blue mixed half and half with green gives (0, 128, 127). That holds for one layer of water
    // only: if the cube's back face blended as well, the result would be near (0, 191, 64).
    EXPECT_TRUE(Near({0, 128, 127}, At(overBlue.x, overBlue.y), 3));
}

TEST_F(ScreenshotTest, GeneratedSkinShowsItsMarks) {
    Camera* cam = MakeCamera(Color::Black());
    MaterialPtr skin = Material::Create("Skin", "Unlit");
    // The base shade 0.8 is 204 of 255, and marks 45% darker are 204 * 0.55 = 112. The colour is
    // grey, so reading the red channel alone is enough.
    skin->SetMainTexture(TextureGenerator::Generate(TexturePattern::Stripes, Color(0.8f, 0.8f, 0.8f), 64));
    MakeObject("Striped", Mesh::Cube(), {0.f, 0.f, 3.f}, skin);
    engine->StepFrames(1);
    Draw();
    // Across the face: the base shade and the marks' darker one both appear, nothing else.
    std::set<int> shades;
    // The cube at z = 3 has its front face at z = 2.5. Both ends of the scanned row lie in that
    // plane, 0.1 short of the cube's edges, which keeps background pixels out.
    const Vector3 a = cam->WorldToScreenPoint({-0.4f, 0.f, 2.5f}),
                  b = cam->WorldToScreenPoint({0.4f, 0.f, 2.5f});
    for (float x = a.x; x <= b.x; x += 1.f) shades.insert(At(x, a.y).r);
    const int brightest = *shades.rbegin(), darkest = *shades.begin();
    EXPECT_NEAR(brightest, 204, 3);
    EXPECT_NEAR(darkest, 112, 4) << "the stripes are 45% darker";
}

TEST_F(ScreenshotTest, ParticlesShowAsRoundSpecksFacingTheCamera) {
    Camera* cam = MakeCamera(Color::Black());
    GameObject* fx = GameObject::Create("Sparks");
    fx->transform().SetPosition({1.f, 0.5f, 6.f});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->loop = false;
    // With no speed, no spawn radius and no emission over time, the five particles sit on one
    // point, and a lifetime of 10 seconds outlasts the single frame, so both their number and
    // their place are known.
    ps->startSpeed = 0.f;
    ps->startSize = 1.f;
    ps->startLifetime = 10.f;
    ps->startColor = Color(1.f, 0.f, 1.f);
    ps->shape.radius = 0.f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->emission.rateOverTime = 0.f;
    ps->Emit(5);
    engine->StepFrames(1);
    Draw();
    EXPECT_EQ(renderer->stats().particles, 5);
    const Vector3 at = cam->WorldToScreenPoint({1.f, 0.5f, 6.f});
    EXPECT_TRUE(Near({255, 0, 255}, At(at.x, at.y), 2));
    // A speck one unit across is round: its square's corner stays dark.
    const Vector3 corner = cam->WorldToScreenPoint({1.45f, 0.95f, 6.f});
    // The point is 0.45 off the centre on each axis: within the square's half side of 0.5, but
    // 0.64 away along the diagonal and so outside a circle of radius 0.5.
    EXPECT_TRUE(Near({0, 0, 0}, At(corner.x, corner.y), 2));
    ps->Clear();
    // Drawn again without stepping a frame, so Clear alone must take the particles off the
    // picture.
    Draw();
    EXPECT_TRUE(Near({0, 0, 0}, At(at.x, at.y), 0)) << "cleared particles are gone";
}

TEST_F(ScreenshotTest, CameraDrawsIntoItsRenderSurfaceThatARawImageShows) {
    // The surface's camera sees a red cube on blue; nothing else draws onto the screen.
    auto* camObj = GameObject::Create("Preview Camera");
    // Not tagged as the main camera: its targetTexture sends its view to the 64 by 64 surface and
    // leaves the screen without a camera, which the last check relies on.
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color::Blue();
    cam->targetTexture = std::make_shared<UITexture>(UITexture{"Preview", 64, 64, 0, nullptr});
    MaterialPtr red = Material::Create("Red", "Unlit");
    red->SetColor(Material::ColorProperty, Color::Red());
    MakeObject("Cube", Mesh::Cube(), {0.f, 0.f, 3.f}, red);
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    GameObject* view = GameObject::Create("View", &canvasObj->transform());
    auto* rt = RectTransform::Of(*view);
    rt->SetSizeDelta({400.f, 400.f});
    // The image shares the camera's texture pointer, so the surface has to be filled before the
    // interface is drawn within the same Draw call.
    view->AddComponent<RawImage>()->texture = cam->targetTexture;
    engine->StepFrames(1);
    Draw();
    const Rect r = rt->ScreenRect();
    EXPECT_TRUE(Near({255, 0, 0}, At(r.center().x, r.center().y), 2))
        << "the cube in the middle of the picture";
    EXPECT_TRUE(Near({0, 0, 255}, At(r.x + 3.f, r.y + 3.f), 2))
        << "the surface camera's background at its corner";
    EXPECT_TRUE(Near({0, 0, 0}, At(2.f, 2.f), 0)) << "the screen itself has no camera";
}

// The same drawing through an OpenGL ES 3.0 context and the "#version 300 es" shaders,
// as a phone would run them.
class EsScreenshotTest : public ScreenshotTest {
protected:
    ShaderDialect Dialect() const override { return ShaderDialect::GLES300; }
};

TEST_F(EsScreenshotTest, EsShadersDrawLitMeshesAndTheInterface) {
    // Checked first, since a desktop context could pass the pixel checks below without the ES
    // shaders ever running.
    EXPECT_NE(renderer->DescribeContext().find("OpenGL ES"), std::string::npos)
        << renderer->DescribeContext();
    Camera* cam = MakeCamera(Color(0.1f, 0.2f, 0.3f));
    auto* light = GameObject::Create("Sun");
    light->transform().SetEulerAngles(kShiningBack);
    light->AddComponent<Light>();
    MaterialPtr m = Material::Create("Look");
    m->SetColor(Material::ColorProperty, Color(0.8f, 0.6f, 0.4f));
    // The same place, light and base colour as in the LightFromBehindLeavesAmbient case, so the
    // same 0.45 share of the colour is expected.
    MakeObject("Cube", Mesh::Cube(), {1.5f, -1.f, 10.f}, m);
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    GameObject* bar = GameObject::Create("Bar", &canvasObj->transform());
    auto* rt = RectTransform::Of(*bar);
    rt->SetSizeDelta({300.f, 100.f});
    rt->SetAnchoredPosition({0.f, 600.f});
    bar->AddComponent<Image>()->color = Color(1.f, 1.f, 0.f);
    engine->StepFrames(1);
    Draw();
    const Vector3 at = cam->WorldToScreenPoint({1.5f, -1.f, 10.f});
    EXPECT_TRUE(Near(ToRgb(Color(0.36f, 0.27f, 0.18f)), At(at.x, at.y), 3));
    EXPECT_TRUE(Near(ToRgb(Color(0.1f, 0.2f, 0.3f)), At(1.f, 1.f), 1));
    const Vector2 c = rt->ScreenRect().center();
    EXPECT_TRUE(Near({255, 255, 0}, At(c.x, c.y), 1));
}

// Fifty enemies in their room: the draw calls a frame takes stay far below the 150
// a phone affords, because parts sharing a mesh draw instanced.
TEST_F(ScreenshotTest, LevelOfFiftyEnemiesDrawsInFewCalls) {
    MakeHeldGameData();
    std::string text = "name: Fifty\ngrid:\n#######################\n";
    // Each band adds three rows, the middle one with ten e cells, so five bands give the fifty
    // enemies counted below. All rows are 23 characters wide.
    for (int band = 0; band < 5; ++band)
        text += "#.*.......*.......*...#\n#.e.e.e.e.e.e.e.e.e.e.#\n#.....................#\n";
    text += "#.........#P#.........#\n#######################\n";
    ASSERT_TRUE(LoadTextLevel("Fifty", text));
    engine->StepFrames(2);
    ASSERT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 50u);
    Draw();
    const RenderStats& stats = renderer->stats();
    // Culled renderers are added to the drawn ones, so the sum counts the room's parts whether or
    // not the camera sees them.
    EXPECT_GE(stats.meshRenderers + stats.culled, 150) << "every enemy's parts, the walls and the floor";
    EXPECT_GT(stats.meshRenderers, 50) << "what the camera sees is drawn";
    EXPECT_LT(stats.drawCalls, 150);
    // The room's parts in a handful of instanced calls, the screen's pictures and captions
    // in a few more.
    EXPECT_LE(stats.drawCalls, 30);
}

// One image setup and one pixel to probe. When covered is false the probe must show the black
// screen, as in the unfilled part of a bar.
struct ImageCase {
    const char* name;
    ImageType type;
    float fill;
    float groupAlpha;
    // Probes as fractions of the image's rectangle, and whether each shows the image.
    Vector2 probe;
    bool covered;
};

std::ostream& operator<<(std::ostream& os, const ImageCase& c) {
    return os << c.name;
}

class ImageColourTest : public ScreenshotTest, public ::testing::WithParamInterface<ImageCase> {};

INSTANTIATE_TEST_SUITE_P(
    Images, ImageColourTest,
    ::testing::Values(
        ImageCase{"WholeImageAtItsCentre", ImageType::Simple, 1.f, 1.f, {0.5f, 0.5f}, true},
        ImageCase{"HalfFilledBarShowsItsLeftQuarter", ImageType::Filled, 0.5f, 1.f, {0.25f, 0.5f}, true},
        ImageCase{"HalfFilledBarLeavesItsRightQuarter", ImageType::Filled, 0.5f, 1.f, {0.75f, 0.5f}, false},
        ImageCase{"FadedGroupHalvesTheColour", ImageType::Simple, 1.f, 0.5f, {0.5f, 0.5f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ImageColourTest, ImageColourLiesOnItsRectangle) {
    const ImageCase& c = GetParam();
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    GameObject* bar = GameObject::Create("Bar", &canvasObj->transform());
    auto* rt = RectTransform::Of(*bar);
    rt->SetSizeDelta({600.f, 200.f});
    rt->SetAnchoredPosition({-100.f, 300.f});
    auto* image = bar->AddComponent<Image>();
    image->color = Color(0.2f, 0.8f, 0.4f);
    image->type = c.type;
    image->fillMethod = FillMethod::Horizontal;
    image->SetFillAmount(c.fill);
    if (c.groupAlpha < 1.f) bar->AddComponent<CanvasGroup>()->SetAlpha(c.groupAlpha);
    engine->StepFrames(1);
    Draw();
    const Rect r = rt->ScreenRect();
    const Vector2 p(r.x + r.width * c.probe.x, r.y + r.height * c.probe.y);
    // No camera is made, so the image lies on black and fading scales its colour: at 0.5, (0.2,
    // 0.8, 0.4) becomes (0.1, 0.4, 0.2), about (26, 102, 51) in bytes.
    const Color expected =
        c.covered ? Color(0.2f * c.groupAlpha, 0.8f * c.groupAlpha, 0.4f * c.groupAlpha) : Color::Black();
    EXPECT_TRUE(Near(ToRgb(expected), At(p.x, p.y), 2)) << "at " << p.x << ", " << p.y;
    EXPECT_TRUE(Near({0, 0, 0}, At(r.xMax() + 5.f, r.center().y), 0)) << "right of the rectangle";
}

TEST_F(ScreenshotTest, SpriteImageShowsItsShapeTintedByItsColour) {
    // Half blue rather than black, so a clear corner can be told from one painted black; 0.5 comes
    // out as 128.
    MakeCamera(Color(0.f, 0.f, 0.5f));
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    GameObject* icon = GameObject::Create("Icon", &canvasObj->transform());
    auto* rt = RectTransform::Of(*icon);
    rt->SetSizeDelta({400.f, 400.f});
    auto* image = icon->AddComponent<Image>();
    // The checks expect the shape to be white where it is solid, so that the tint comes through as
    // pure red, and transparent in its corners.
    image->sprite = MakeSprite("Dot", TextureGenerator::Shape(SpriteShape::Circle, 64));
    image->color = Color(1.f, 0.f, 0.f);
    engine->StepFrames(1);
    Draw();
    const Rect r = rt->ScreenRect();
    EXPECT_TRUE(Near({255, 0, 0}, At(r.center().x, r.center().y), 2)) << "inside the circle: the tint";
    EXPECT_TRUE(Near({0, 0, 128}, At(r.x + 3.f, r.y + 3.f), 1)) << "the square's corner is clear";
}

TEST_F(ScreenshotTest, TextDrawsGlyphsInsideItsRectangleOnly) {
    const Vector2 size{900.f, 300.f};
    RectTransform* rt = RectTransform::Of(MakeLabel("WIN", 150, FontStyle::Bold, &size)->gameObject());
    engine->StepFrames(1);
    // Each test runs in a process of its own: no text has been drawn, so the library is not loaded.
    EXPECT_FALSE(UIRenderer::TextLibraryOpened());
    Draw();
    const Rect r = rt->ScreenRect();
    int lit = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool bright = At(static_cast<float>(x), static_cast<float>(y)).r > 128;
            if (!bright) continue;
            if (r.Contains({static_cast<float>(x), static_cast<float>(y)})) {
                ++lit;
            } else {
                ++outside;
            }
        }
    // The skip stands after the first library check and the pixel scan, so even without a font the
    // test shows that stepping a frame does not open the text library.
    if (FindUIFonts().regular.empty()) GTEST_SKIP() << "no DejaVu font installed";
    EXPECT_TRUE(UIRenderer::TextLibraryOpened());
    EXPECT_GT(lit, 200) << "the letters cover part of the rectangle";
    EXPECT_LT(lit, static_cast<int>(r.width * r.height * 0.8f)) << "glyphs, not a filled box";
    EXPECT_EQ(outside, 0);
}

TEST_F(ScreenshotTest, OutlinedItalicTextShowsItsRimAroundTheGlyphs) {
    if (FindUIFonts().regular.empty()) GTEST_SKIP() << "no DejaVu font installed";
    const Vector2 size{900.f, 300.f};
    Text* text = MakeLabel("FAIL", 150, FontStyle::BoldAndItalic, &size);
    RectTransform* rt = RectTransform::Of(text->gameObject());
    text->outlineColor = Color::Red();
    text->outlineWidth = 8.f;
    engine->StepFrames(1);
    Draw();
    const Rect r = rt->ScreenRect();
    int white = 0, red = 0;
    for (float y = r.y; y < r.yMax(); y += 1.f)
        for (float x = r.x; x < r.xMax(); x += 1.f) {
            const Rgb p = At(x, y);
            // Mixed pixels count as neither: a smoothed edge between white and red, say (255, 128,
            // 128), fails both conditions, so each total holds only clear letter or rim colour.
            if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
            if (p.r > 200 && p.g < 60 && p.b < 60) ++red;
        }
    EXPECT_GT(white, 200) << "the letters";
    EXPECT_GT(red, 100) << "the rim around them, behind the letters";
}

// A wrapped, outlined text: its rim breaks its lines where the letters do, so no part of the
// rim stands away from the letters, whatever the width the text wraps at.
TEST_F(ScreenshotTest, WrappedOutlinedTextKeepsItsRimOnItsLetters) {
    if (FindUIFonts().regular.empty()) GTEST_SKIP() << "no DejaVu font installed";
    Text* text = MakeLabel("CLAIM YOUR GOLD NOW", 90, FontStyle::Bold);
    RectTransform* rt = RectTransform::Of(text->gameObject());
    text->outlineColor = Color::Red();
    text->outlineWidth = 12.f;
    // Twelve widths, 560 to 1000 in steps of 40, shift where the lines break. The same label is
    // resized each time, so each turn needs its own StepFrames and Draw before its pixels are
    // read.
    for (float width = 560.f; width <= 1000.f; width += 40.f) {
        SCOPED_TRACE("wrapped at " + std::to_string(static_cast<int>(width)));
        rt->SetSizeDelta({width, 700.f});
        engine->StepFrames(1);
        Draw();
        const Rect r = rt->ScreenRect();
        // Rows holding letters, and rows holding rim: every rim row lies within the outline's
        // reach of a letter row.
        std::vector<bool> letters, rim;
        for (float y = r.y; y < r.yMax(); y += 1.f) {
            bool w = false, red = false;
            for (float x = r.x; x < r.xMax(); x += 1.f) {
                const Rgb p = At(x, y);
                w = w || (p.r > 200 && p.g > 200 && p.b > 200);
                red = red || (p.r > 200 && p.g < 60 && p.b < 60);
            }
            letters.push_back(w);
            rim.push_back(red);
        }
        // The rectangle is 700 units high, so r.height / 700 is the number of pixels per unit. At
        // 175 pixels high the outline of 12 units is 12 * 0.25 = 3 pixels, and with 2 rows of
        // slack the reach is 5.
        const int reach = static_cast<int>(std::ceil(12.f * r.height / 700.f)) + 2;
        int stray = 0;
        for (int i = 0; i < static_cast<int>(rim.size()); ++i) {
            if (!rim[i]) continue;
            bool near = false;
            // The window is clamped to the list: with a reach of 5, a rim at row 2 looks at rows 0
            // to 7. A rim line that broke apart from its letters would find none there and count
            // as stray.
            for (int k = std::max(0, i - reach);
                 k <= std::min(static_cast<int>(letters.size()) - 1, i + reach); ++k)
                near = near || letters[k];
            stray += near ? 0 : 1;
        }
        EXPECT_EQ(stray, 0);
    }
}

TEST_F(ScreenshotTest, WorldSpaceCanvasDrawsWhereItStandsInTheScene) {
    Camera* cam = MakeCamera(Color::Black());
    // A bar over an enemy's head: interface units scaled down to scene units.
    // Built as a template is, so the canvas wakes already in the scene's space.
    RectTransform* rt = nullptr;
    {
        BuildScope scope;
        GameObject* barObj = GameObject::Create("HealthUI");
        rt = RectTransform::Of(*barObj);
        // The scale of 0.01 set below turns 200 by 100 units into 2 by 1 in the scene. Centred at
        // x = -1 the bar spans x from -2 to 0, so the probes at -0.1 and 0.1 fall just inside and
        // just outside its right end.
        rt->SetSizeDelta({200.f, 100.f});
        barObj->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        barObj->transform().SetLocalScale(Vector3(0.01f));
        barObj->transform().SetPosition({-1.f, 1.f, 6.f});
        barObj->AddComponent<Image>()->color = Color(1.f, 0.5f, 0.f);
    }
    // The scope has ended by here, so the canvas wakes with its mode, scale and place already set.
    engine->StepFrames(1);
    Draw();
    const Vector3 centre = cam->WorldToScreenPoint({-1.f, 1.f, 6.f});
    EXPECT_TRUE(Near({255, 128, 0}, At(centre.x, centre.y), 2));
    // Two scene units wide: its right end is at x = 0, one unit from the centre.
    const Vector3 inside = cam->WorldToScreenPoint({-0.1f, 1.f, 6.f});
    const Vector3 outside = cam->WorldToScreenPoint({0.1f, 1.f, 6.f});
    EXPECT_TRUE(Near({255, 128, 0}, At(inside.x, inside.y), 2));
    EXPECT_TRUE(Near({0, 0, 0}, At(outside.x, outside.y), 0));
}

TEST_F(ScreenshotTest, TrailFollowsItsObjectAndFadesAfterItsTime) {
    Camera* cam = MakeCamera(Color::Black());
    GameObject* runner = GameObject::Create("Runner");
    runner->transform().SetPosition({-2.f, 0.f, 8.f});
    auto* trail = runner->AddComponent<TrailRenderer>();
    // Longer than the run across, which takes a third of a second, so the whole path is still
    // there at the first Draw; shorter than the full second that passes before the next one.
    trail->time = 0.5f;
    trail->startWidth = trail->endWidth = 0.5f;
    trail->startColor = trail->endColor = Color(0.f, 1.f, 1.f);
    // Across the view in a third of a second, then standing still.
    for (int i = 1; i <= 20; ++i) {
        // Twenty steps of 0.2 carry the object from x = -2 to x = 2, past the probes at -1.5, 0
        // and 1.5.
        runner->transform().SetPosition({-2.f + 0.2f * static_cast<float>(i), 0.f, 8.f});
        engine->StepFrames(1);
    }
    Draw();
    EXPECT_EQ(renderer->stats().trails, 1);
    for (float x : {-1.5f, 0.f, 1.5f}) {
        const Vector3 p = cam->WorldToScreenPoint({x, 0.f, 8.f});
        EXPECT_TRUE(Near({0, 255, 255}, At(p.x, p.y), 2)) << "along the path at x = " << x;
    }
    // The ribbon reaches 0.25 to either side of the path at y = 0, so a point at 0.6 is clear of
    // it.
    const Vector3 beside = cam->WorldToScreenPoint({0.f, 0.6f, 8.f});
    EXPECT_TRUE(Near({0, 0, 0}, At(beside.x, beside.y), 0)) << "the ribbon is half a unit wide";
    engine->RunFor(1.0);
    Draw();
    const Vector3 old = cam->WorldToScreenPoint({-1.5f, 0.f, 8.f});
    EXPECT_TRUE(Near({0, 0, 0}, At(old.x, old.y), 0)) << "points older than the trail's time are gone";
    // The object stood still for that second, so one point at its present place may remain.
    EXPECT_TRUE(trail->points().size() <= 1u);
}

// The executable's own screenshot run, start to end.
class ScreenshotRunTest : public ::testing::Test {};

TEST_F(ScreenshotRunTest, ScreenshotOfTheFirstLevelIsWrittenAtItsSize) {
    std::string why;
    // RunApp sets up its own window and renderer, so DISPLAY must name a running server before the
    // call.
    if (!ScreenshotDisplay::Shared(why)) GTEST_SKIP() << why;
    TempDir dir;
    AppOptions o;
    o.screenshot = dir.file("level.png");
    o.seconds = 1.0;
    o.seed = 3;
    o.seedGiven = true;
    o.width = 180;
    o.height = 320;
    o.logLevel = "error";
    o.dataDir = dir.path().string();
    ASSERT_EQ(RunApp(o), 0);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(Screenshot::ReadPng(o.screenshot, w, h, rgba, why)) << why;
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 320);
    std::set<std::uint32_t> colours;
    // Each pixel is four bytes. Red, green and blue are packed into one number, so (1, 2, 3)
    // becomes 0x010203, and alpha is left out so that it cannot add to the count of colours.
    for (size_t i = 0; i < rgba.size(); i += 4)
        colours.insert((std::uint32_t{rgba[i]} << 16) | (std::uint32_t{rgba[i + 1]} << 8) | rgba[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "a lit room, not a cleared screen";
    const std::uint32_t corner = (std::uint32_t{rgba[0]} << 16) | (std::uint32_t{rgba[1]} << 8) | rgba[2];
    EXPECT_NE(corner, 0u) << "the corner clears to the room's background, not black";
}

TEST_F(ScreenshotRunTest, SameSeedDrawsTheSameFrameAndTheWindowedGameRuns) {
    std::string why;
    if (!ScreenshotDisplay::Shared(why)) GTEST_SKIP() << why;
    // Runs the game once and hands back its picture. A failed ASSERT leaves only the lambda and
    // the test goes on; after a failed run the buffer is still empty, which the colour count
    // reports. Each run has a data directory of its own, so the second cannot pick up what the
    // first stored.
    auto shoot = [&](const std::string& name, std::vector<std::uint8_t>& rgba) {
        TempDir dir;
        AppOptions o;
        o.screenshot = dir.file(name);
        o.autoplay = 1;
        o.seconds = 3.0;
        o.seed = 11;
        o.seedGiven = true;
        o.width = 180;
        o.height = 320;
        o.logLevel = "error";
        o.dataDir = dir.path().string();
        testing::internal::CaptureStdout();
        ASSERT_EQ(RunApp(o), 0);
        testing::internal::GetCapturedStdout();
        int w = 0, h = 0;
        ASSERT_TRUE(Screenshot::ReadPng(o.screenshot, w, h, rgba, why)) << why;
    };
    std::vector<std::uint8_t> first, second;
    shoot("a.png", first);
    shoot("b.png", second);
    std::set<std::uint32_t> colours;
    // Written as i + 2 < size because size - 2 would wrap round to a huge number for an empty
    // buffer.
    for (size_t i = 0; i + 2 < first.size(); i += 4)
        colours.insert((std::uint32_t{first[i]} << 16) | (std::uint32_t{first[i + 1]} << 8) | first[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "a room mid-fight, not an empty frame";
    // Compared byte by byte, alpha included: the same seed, length and autoplay must give the same
    // frame. The colour count above keeps two blank pictures from passing.
    EXPECT_EQ(first, second) << "the bot's run on the fixed step draws alike";

    // Without --headless the game opens its window and runs in real time.
    TempDir dir;
    AppOptions o;
    o.seconds = 0.3;
    o.width = 180;
    o.height = 320;
    o.dataDir = dir.path().string();
    // SDL's dummy driver is a sound output that needs no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Created before RunApp, so that it sees the lines logged while the window and the sound
    // output are opened.
    LogCapture logs;
    EXPECT_EQ(RunApp(o), 0);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(logs.Contains("GLRenderer: drawing with"));
    EXPECT_FALSE(logs.Contains("running headless"));
    EXPECT_TRUE(logs.Contains("Audio: sound output open")) << "a player at the window hears the game";
}

TEST_F(ScreenshotRunTest, ScreenshotWithoutADisplayFailsWithAClearMessage) {
    const char* saved = std::getenv("DISPLAY");
    // The values are copied because unsetenv may leave the pointers from getenv dangling.
    // Afterwards saved and savedWayland serve only to tell whether each variable was set.
    const std::string display = saved ? saved : "";
    const char* savedWayland = std::getenv("WAYLAND_DISPLAY");
    const std::string wayland = savedWayland ? savedWayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    TempDir dir;
    AppOptions o;
    o.screenshot = dir.file("none.png");
    o.seconds = 0.5;
    o.logLevel = "error";
    o.dataDir = dir.path().string();
    ::testing::internal::CaptureStderr();
    const int code = RunApp(o);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Restored before the checks, so nothing after this point runs in the changed environment; a
    // variable that was unset stays unset.
    if (saved) setenv("DISPLAY", display.c_str(), 1);
    if (savedWayland) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("needs a display"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(o.screenshot));
}

}  // namespace

namespace {

// Level play as the screen shows it: the monster walks into water and the fail panel
// covers the room; an enemy behind the camera gets its arrow at the screen's edge.
class PlayScreenshotTest : public ScreenshotTest {
protected:
    void SetUp() override {
        ScreenshotTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so
        // without this test the game data would be made even when the fixture is not ready.
        if (!Ready()) return;
        MakeHeldGameData();
    }
    // Red must lead both green and blue by more than 40: (120, 70, 60) passes, (120, 90, 60) does
    // not, nor does any grey. A margin instead of one fixed colour allows for different shades of
    // red.
    static bool Reddish(const Rgb& c) { return c.r > c.g + 40 && c.r > c.b + 40; }
};

TEST_F(PlayScreenshotTest, FailPanelCoversTheRoomAfterTheMonsterWalksIntoWater) {
    content::LevelDef def;
    std::string error;
    // The ~ row fills all three cells between the walls, so going straight ahead from P leads into
    // it with no way round.
    ASSERT_TRUE(content::ParseLevel("grid:\n#####\n#*e*#\n#~~~#\n#.P.#\n#####\n", "pool.txt", def, error))
        << error;
    // The builder holds def by reference and runs during the load on the next line, while def is
    // still alive.
    SceneManager::RegisterScene("Pool", [&](Scene&) { content::BuildLevel(def); });
    ASSERT_TRUE(engine->LoadSceneNow("Pool"));
    engine->StepFrames(2);
    Draw();
    const Rgb before = At(kWidth / 2.f, kHeight * 0.8f);
    EXPECT_FALSE(Reddish(before)) << "the room shows before the fall";

    auto* stick = FindObjectOfType<FloatingJoystick>();
    ASSERT_NE(stick, nullptr);
    stick->SetDeflection({0.f, 1.f});  // straight ahead, into the pool
    engine->RunFor(2.0);
    RoomControll* room = GameData::ins->roomControll.get();
    ASSERT_TRUE(room && room->isGameOver);
    EXPECT_EQ(room->lostTo, "Water");
    ASSERT_TRUE(room->gameOverUI->activeSelf());
    // The probes that follow are at x = 6 and heights 96, 240 and 384, close to the left edge.
    Draw();
    // Beside the panel's card, its backdrop covers the room.
    for (float y : {0.2f, 0.5f, 0.8f})
        EXPECT_TRUE(Reddish(At(6.f, kHeight * y))) << "the fail panel at height " << y;
}

TEST_F(PlayScreenshotTest, EnemyBehindTheCameraGetsAnArrowAtTheMirroredEdge) {
    Camera* cam = MakeCamera(Color::Hex(0x203040));
    cam->transform().SetPosition({0.f, 15.f, -10.f});
    cam->transform().SetEulerAngles({58.f, 0.f, 0.f});
    // Monster and Enemy get no mesh, so apart from the arrow only the background is drawn, and its
    // (32, 48, 64) is not Reddish. The last check relies on this.
    GameObject* monster = GameObject::Create("Monster");
    monster->tag = "Player";
    monster->transform().SetPosition({0.f, -1.f, 10.f});
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    // Behind the camera and to its right: no projection of it lies on the screen, yet its
    // arrow stands at the right edge, turned round.
    GameObject* enemy = GameObject::Create("Enemy");
    enemy->transform().SetPosition({12.f, -1.f, -20.f});
    GameObject* arrowObj = Instantiate(OverlayPrefabs::TargetPointerTemplate(), &canvas->transform());
    auto* arrow = arrowObj->GetComponent<TargetPointer>();
    arrow->SetTarget(enemy, TargetPointer::ArrowSpecial::Enemy);
    engine->StepFrames(2);
    Draw();
    RectTransform* rt = RectTransform::Of(arrow->icoArrow->gameObject());
    const Rect r = rt->ScreenRect();
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    EXPECT_GT(cx, kWidth * 0.75f) << "the arrow stands at the right edge";
    EXPECT_GE(r.y, 0.f);
    EXPECT_TRUE(Reddish(At(cx, cy))) << "the enemy arrow is drawn in its red";
    EXPECT_FALSE(Reddish(At(kWidth * 0.5f, kHeight * 0.5f))) << "and nowhere else";
}

}  // namespace
