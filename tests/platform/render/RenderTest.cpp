// The drawable data a renderer walks: camera projections and their inverses, the main
// camera, materials by property name with per-renderer copies, the primitive meshes,
// lights and the world's lists of what is enabled.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

#include "platform/core/Core.h"
#include "platform/render/Render.h"
#include "platform/ui/Screen.h"

namespace {

// Compares per component with an absolute tolerance. The checks are EXPECTs, so a failing
// component does not stop the test and each wrong axis is reported with the same label.
void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// GoogleTest builds a new fixture for each test, so objects, cameras and screen size don't carry
// over from one test to the next.
class RenderTest : public ::testing::Test {
protected:
    // The expected pixels below rest on this portrait size: its centre is (540, 960) and its
    // aspect 0.5625.
    RenderTest() { Screen::SetSize(1080, 1920); }
    ~RenderTest() override { Screen::Reset(); }

    // Leaves the camera's lens fields and tag at their defaults. The projection cases therefore
    // need a default field of view of 60 degrees, and the main camera test needs a default tag
    // other than MainCamera.
    Camera* MakeCamera(const char* name, const Vector3& position = Vec3::zero,
                       const Quaternion& rotation = QuatMath::identity) {
        auto* go = GameObject::Create(name);
        go->transform().SetPositionAndRotation(position, rotation);
        return go->AddComponent<Camera>();
    }

    // As a member it is built before the fixture's constructor body and destroyed after the
    // destructor body, so the screen size is set and reset while the engine exists.
    Engine engine;
};

// ---- Camera projection ----

struct ProjectionCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Vector3 cameraPosition;
    // Degrees about x, y and z; positive x tips the view down, positive y turns it toward +x.
    Vector3 cameraEuler;
    Vector3 world;
    // Pixels count from the lower left corner with y upward; depth is in world units along the
    // camera's forward axis, not a 0 to 1 buffer value.
    Vector3 screen;  // expected: pixels and depth
};

// GoogleTest prints parameters through this; without it a failure would show the struct's raw
// bytes.
std::ostream& operator<<(std::ostream& os, const ProjectionCase& c) { return os << c.name; }

// RenderTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class CameraProjectionTest : public RenderTest, public ::testing::WithParamInterface<ProjectionCase> {};

// A 60-degree view on a 1080 x 1920 screen: at depth 10 the half-height is 10 tan 30.
const float kHalfH = 10.f * std::tan(30.f * Mathf::Deg2Rad);
// Half-height times aspect: about 5.774 * 0.5625 = 3.248 at depth 10.
const float kHalfW = kHalfH * 1080.f / 1920.f;

// The quarter case sits at -0.5 of the half-extents on both axes, so x = (1 - 0.5) / 2 * 1080 =
// 270 and y = 480. The moved camera sees depth 25 - 5 = 20. A yaw of 90 degrees takes forward from
// +z to +x and right from +x to -z, which is why -kHalfW in z lands on the right edge.
INSTANTIATE_TEST_SUITE_P(
    Points, CameraProjectionTest,
    ::testing::Values(
        ProjectionCase{"StraightAheadIsTheCentre", Vec3::zero, Vec3::zero, {0.f, 0.f, 10.f}, {540.f, 960.f, 10.f}},
        ProjectionCase{"TopOfTheViewIsTheTopEdge", Vec3::zero, Vec3::zero, {0.f, kHalfH, 10.f}, {540.f, 1920.f, 10.f}},
        ProjectionCase{"RightOfTheViewIsTheRightEdge", Vec3::zero, Vec3::zero, {kHalfW, 0.f, 10.f},
                       {1080.f, 960.f, 10.f}},
        ProjectionCase{"LowerLeftQuarter", Vec3::zero, Vec3::zero, {-kHalfW / 2, -kHalfH / 2, 10.f},
                       {270.f, 480.f, 10.f}},
        ProjectionCase{"MovedCameraStraightAhead", {3.f, 4.f, 5.f}, Vec3::zero, {3.f, 4.f, 25.f},
                       {540.f, 960.f, 20.f}},
        ProjectionCase{"TurnedToPlusXSeesPlusX", Vec3::zero, {0.f, 90.f, 0.f}, {7.f, 0.f, 0.f}, {540.f, 960.f, 7.f}},
        ProjectionCase{"TurnedToPlusXHasMinusZOnItsRight", Vec3::zero, {0.f, 90.f, 0.f}, {10.f, 0.f, -kHalfW},
                       {1080.f, 960.f, 10.f}},
        ProjectionCase{"LookingDownSeesTheFloorBelow", {0.f, 10.f, 0.f}, {90.f, 0.f, 0.f}, {0.f, 0.f, 0.f},
                       {540.f, 960.f, 10.f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CameraProjectionTest, WorldPointLandsOnTheScreen) {
    const ProjectionCase& c = GetParam();
    Camera* cam = MakeCamera("Camera", c.cameraPosition, QuatMath::Euler(c.cameraEuler));
    // The one tolerance covers both units: 0.05 of a pixel in x and y, 0.05 world units in depth.
    ExpectNear(c.screen, cam->WorldToScreenPoint(c.world), 0.05f, c.name);
}

TEST_P(CameraProjectionTest, ScreenPointWithDepthGoesBackToTheWorldPoint) {
    const ProjectionCase& c = GetParam();
    Camera* cam = MakeCamera("Camera", c.cameraPosition, QuatMath::Euler(c.cameraEuler));
    // The screen point's z carries the depth, without which the way back would give no single
    // point. A round trip alone could hide two matching errors; the test above pins the forward
    // half.
    ExpectNear(c.world, cam->ScreenToWorldPoint(cam->WorldToScreenPoint(c.world)), 1e-3f, c.name);
}

// What the renderer draws with must put a point where the game's queries say it is.
TEST_P(CameraProjectionTest, RendererMatricesAgreeWithTheQueries) {
    const ProjectionCase& c = GetParam();
    Camera* cam = MakeCamera("Camera", c.cameraPosition, QuatMath::Euler(c.cameraEuler));
    // Read right to left: world to camera space, then to clip space. The fourth component of 1
    // makes this a point, so the camera's translation applies.
    const Vector4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * Vector4(c.world, 1.f);
    // Stops before the divide: w is zero on the camera's plane and negative behind it, where the
    // divide would mirror the point.
    ASSERT_GT(clip.w, 0.f);
    const Vector3 ndc = Vector3(clip) / clip.w;
    const Vector3 viewport = cam->WorldToViewportPoint(c.world);
    // Normalised coordinates run from -1 to 1 and the viewport from 0 to 1, so -0.5 becomes 0.25,
    // which is pixel 270 of 1080.
    EXPECT_NEAR((ndc.x + 1.f) * 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR((ndc.y + 1.f) * 0.5f, viewport.y, 1e-4f);
    // Strictly inside GL's -1 to 1 depth range, so the point lies between the near and far planes
    // and would not be clipped.
    EXPECT_GT(ndc.z, -1.f);
    EXPECT_LT(ndc.z, 1.f);
}

TEST_F(RenderTest, PointBehindTheCameraHasNegativeDepth) {
    Camera* cam = MakeCamera("Camera", {0.f, 0.f, 5.f});
    const Vector3 behind = cam->WorldToScreenPoint({0.f, 0.f, 1.f});
    // The camera stands at z = 5 and looks along +z, so the depth is 1 - 5 = -4. The sign is how a
    // caller tells a point behind from one ahead.
    EXPECT_FLOAT_EQ(-4.f, behind.z);
    // On the camera's own plane the depth is 0 and the point is still a number.
    const Vector3 beside = cam->WorldToScreenPoint({1.f, 0.f, 5.f});
    EXPECT_FLOAT_EQ(0.f, beside.z);
    // A perspective divide by a depth of 0 would give infinity or NaN here, so the conversion has
    // to handle that depth itself.
    EXPECT_TRUE(std::isfinite(beside.x));
}

TEST_F(RenderTest, CameraPixelsFollowTheScreenViewportAndTarget) {
    Camera* cam = MakeCamera("Camera");
    EXPECT_EQ(1080, cam->pixelWidth());
    EXPECT_EQ(1920, cam->pixelHeight());
    Screen::SetSize(1920, 1080);
    // The same camera reports the new size, so it reads the screen on each query and does not keep
    // the size from its creation.
    EXPECT_EQ(1920, cam->pixelWidth());
    EXPECT_FLOAT_EQ(1920.f / 1080.f, cam->aspect());

    // The right half of the screen: straight ahead is the centre of that half.
    cam->rect = {0.5f, 0.f, 0.5f, 1.f};
    EXPECT_EQ(960, cam->pixelWidth());
    // The half viewport starts at pixel 960 and is 960 wide, so its centre is 960 + 480 = 1440;
    // the height stays whole, giving 1080 / 2 = 540.
    ExpectNear({1440.f, 540.f, 5.f}, cam->WorldToScreenPoint({0.f, 0.f, 5.f}), 0.05f, "half viewport");

    auto surface = std::make_shared<UITexture>();
    // Filling in the two size fields is enough for the camera's queries; nothing is drawn into
    // this surface.
    surface->width = 256;
    surface->height = 128;
    cam->rect = {0.f, 0.f, 1.f, 1.f};
    cam->targetTexture = surface;
    // The target's size now replaces the screen's, which is still 1920 x 1080.
    EXPECT_EQ(256, cam->pixelWidth());
    EXPECT_EQ(128, cam->pixelHeight());
    ExpectNear({128.f, 64.f, 5.f}, cam->WorldToScreenPoint({0.f, 0.f, 5.f}), 0.05f, "render surface");
}

TEST_F(RenderTest, WiderFieldOfViewBringsPointsTowardTheCentre) {
    Camera* cam = MakeCamera("Camera");
    const Vector3 p{0.f, 2.f, 10.f};
    cam->fieldOfView = 60.f;
    const float at60 = cam->WorldToScreenPoint(p).y - 960.f;
    cam->fieldOfView = 80.f;
    const float at80 = cam->WorldToScreenPoint(p).y - 960.f;
    EXPECT_GT(at60, 0.f);
    // The offset from the centre goes with 1 / tan(fov / 2), so the ratio is tan 40 / tan 30,
    // about 1.453: roughly 333 pixels at 60 degrees against 229 at 80.
    EXPECT_NEAR(at60 / at80, std::tan(40.f * Mathf::Deg2Rad) / std::tan(30.f * Mathf::Deg2Rad), 1e-3f);
}

TEST_F(RenderTest, ScreenPointRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
    Camera* cam = MakeCamera("Camera", {1.f, 2.f, 3.f}, QuatMath::Euler(20.f, 35.f, 0.f));
    const Ray centre = cam->ScreenPointToRay({540.f, 960.f});
    ExpectNear(cam->transform().forward(), centre.direction, 1e-5f, "centre direction");
    // The origin is moved ahead by nearClipPlane and is not the camera's position; code measuring
    // distances along the ray must allow for that.
    ExpectNear(cam->transform().position() + cam->transform().forward() * cam->nearClipPlane, centre.origin, 1e-5f,
               "centre origin");

    const Vector3 world{4.f, -1.f, 12.f};
    const Vector3 screen = cam->WorldToScreenPoint(world);
    // The depth is dropped on purpose: x and y alone must give a ray through the point.
    const Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(1.f, glm::length(ray.direction), 1e-5f);
    // The point lies on the ray.
    const Vector3 toPoint = world - ray.origin;
    // With a unit direction the dot product is the distance along the ray to the spot closest to
    // the point. That spot equals the point only when the ray passes through it.
    ExpectNear(world, ray.GetPoint(glm::dot(toPoint, ray.direction)), 1e-3f, "on the ray");
}

TEST_F(RenderTest, OddFieldValuesStillGiveFiniteResults) {
    Camera* cam = MakeCamera("Camera");
    // Each value would break a plain perspective formula: a zero angle divides by tan 0, the near
    // plane is negative and the far plane lies behind it.
    cam->fieldOfView = 0.f;
    cam->nearClipPlane = -1.f;
    cam->farClipPlane = -5.f;
    Screen::SetSize(1, 1);
    // The camera's own position, a point beside it on its plane, and one straight ahead.
    for (const Vector3& p : {Vector3(0.f, 0.f, 0.f), Vector3(1.f, 1.f, 0.f), Vector3(0.f, 0.f, 3.f)}) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
    }
    const Matrix4x4 m = cam->projectionMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(m[i][j]));
}

// ---- The main camera and the world's lists ----

TEST_F(RenderTest, MainCameraIsTheFirstEnabledTaggedOneElseTheFirstEnabled) {
    // With no camera at all the answer is null, so callers need to check it.
    EXPECT_EQ(nullptr, Camera::main());
    Camera* first = MakeCamera("First");
    Camera* tagged = MakeCamera("Tagged");
    tagged->gameObject().tag = "MainCamera";
    Camera* taggedToo = MakeCamera("TaggedToo");
    taggedToo->gameObject().tag = "MainCamera";
    EXPECT_EQ(tagged, Camera::main());

    // Disabling the component and, below, deactivating its object both take a camera out of the
    // choice.
    tagged->SetEnabled(false);
    EXPECT_EQ(taggedToo, Camera::main());
    taggedToo->gameObject().SetActive(false);
    EXPECT_EQ(first, Camera::main()) << "no tagged camera is enabled";

    Destroy(&first->gameObject());
    // The frame step lets the destruction take effect before the lookup is repeated.
    engine.StepFrames(1);
    EXPECT_EQ(nullptr, Camera::main());
    tagged->SetEnabled(true);
    // TaggedToo is still inactive and First is gone, so this is the one camera left to find.
    EXPECT_EQ(tagged, Camera::main());
}

TEST_F(RenderTest, WorldListsWhatIsEnabledInOrder) {
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>(Mesh::Cube(), Material::Create());
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>(Mesh::Sphere(), Material::Create());
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    Camera* cam = MakeCamera("Camera");
    RenderWorld& world = engine.GetSystem<RenderWorld>();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // the single-element lists do without them.
    EXPECT_EQ((std::vector<MeshRenderer*>{a, b}), world.renderers());
    EXPECT_EQ(std::vector<Light*>{sun}, world.lights());
    EXPECT_EQ(std::vector<Camera*>{cam}, world.cameras());

    a->gameObject().SetActive(false);
    sun->SetEnabled(false);
    EXPECT_EQ(std::vector<MeshRenderer*>{b}, world.renderers());
    EXPECT_TRUE(world.lights().empty());
    a->gameObject().SetActive(true);
    // Order follows enabling, not creation: A went back in at the end, behind B.
    EXPECT_EQ((std::vector<MeshRenderer*>{b, a}), world.renderers());

    Destroy(&b->gameObject());
    engine.StepFrames(1);
    EXPECT_EQ(std::vector<MeshRenderer*>{a}, world.renderers());
}

// Does not use the fixture because the engine has to be destroyed in the middle of the test.
TEST(RenderWorldLifetime, ComponentsAliveAtEngineShutdownLeaveCleanly) {
    auto engine = std::make_unique<Engine>();
    GameObject::Create("Camera")->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>();
    GameObject::Create("Cube")->AddComponent<MeshRenderer>(Mesh::Cube());
    EXPECT_EQ(1u, engine->GetSystem<RenderWorld>().cameras().size());
    // The three components are still registered at this point, so they leave the world's lists
    // during the engine's own teardown.
    engine.reset();
    EXPECT_EQ(nullptr, RenderWorld::Current());
    EXPECT_EQ(nullptr, Camera::main());
}

TEST_F(RenderTest, DirectionalLightShinesAlongItsForwardAxis) {
    auto* go = GameObject::Create("Sun");
    // A pitch of 90 degrees turns the forward axis from +z to straight down.
    go->transform().SetRotation(QuatMath::Euler(90.f, 0.f, 0.f));
    auto* sun = go->AddComponent<Light>();
    ExpectNear(Vec3::down, sun->direction(), 1e-5f, "straight down");
    sun->color = {1.f, 0.5f, 0.25f, 1.f};
    sun->intensity = 2.f;
    // Intensity multiplies red, green and blue but not alpha: 0.5 * 2 = 1 and 0.25 * 2 = 0.5, with
    // alpha still 1.
    EXPECT_EQ((Color{2.f, 1.f, 0.5f, 1.f}), sun->LinearColor());
}

// ---- Materials ----

TEST(MaterialTest, PropertiesByNameWithDefaultsForTheUnset) {
    Material m("Wall");
    EXPECT_FALSE(m.HasProperty("_BaseColor"));
    // Reading an unset name is not an error: colours come back clear, floats 0 and textures null.
    // HasProperty tells unset from a stored default.
    EXPECT_EQ(Color::Clear(), m.GetColor("_BaseColor"));
    EXPECT_EQ(0.f, m.GetFloat("_Smoothness"));
    EXPECT_EQ(nullptr, m.GetTexture("_BaseMap"));

    m.SetColor("_BaseColor", Color::Red());
    m.SetColor("_EmissionColor", Color32(255, 128, 0, 255));
    m.SetFloat("_Smoothness", 0.25f);
    m.SetVector("_Tiling", {2.f, 3.f, 0.f, 0.f});
    for (const char* p : {"_BaseColor", "_EmissionColor", "_Smoothness", "_Tiling"}) EXPECT_TRUE(m.HasProperty(p)) << p;
    EXPECT_EQ(Color::Red(), m.GetColor("_BaseColor"));
    EXPECT_EQ(Color::Red(), m.color());
    // Bytes are divided by 255 with no gamma conversion.
    EXPECT_EQ((Color{1.f, 128.f / 255.f, 0.f, 1.f}), m.GetColor("_EmissionColor"));
    EXPECT_EQ(0.25f, m.GetFloat("_Smoothness"));
    EXPECT_EQ((Vector4{2.f, 3.f, 0.f, 0.f}), m.GetVector("_Tiling"));
    // Kinds are kept apart: a colour is not a float.
    EXPECT_EQ(0.f, m.GetFloat("_BaseColor"));

    // The form without a name writes _BaseColor, the same property color() reads.
    m.SetColor(Color::Blue());
    EXPECT_EQ(Color::Blue(), m.GetColor("_BaseColor"));
}

TEST(MaterialTest, MainTextureIsTheBaseMapOrTheOldMainTex) {
    auto skin = std::make_shared<UITexture>();
    auto other = std::make_shared<UITexture>();
    Material lit;
    // With neither map set, the texture goes to _BaseMap.
    lit.SetMainTexture(skin);
    EXPECT_EQ(skin, lit.GetTexture("_BaseMap"));
    EXPECT_EQ(skin, lit.mainTexture());

    Material legacy;
    legacy.SetTexture("_MainTex", skin);
    EXPECT_EQ(skin, legacy.mainTexture());
    legacy.SetMainTexture(other);
    EXPECT_EQ(other, legacy.GetTexture("_MainTex")) << "a material with only _MainTex keeps using it";
    EXPECT_FALSE(legacy.HasProperty("_BaseMap"));

    Material both;
    both.SetTexture("_MainTex", skin);
    both.SetTexture("_BaseMap", other);
    // When both are set, _BaseMap wins whatever the order of setting; here it was set last, and
    // _MainTex is the fallback.
    EXPECT_EQ(other, both.mainTexture());
}

TEST(MaterialTest, EveryChangeCountsAndCloneIsIndependent) {
    Material m("Floor");
    const auto v0 = m.version();
    m.SetColor("mainColor", Color::Green());
    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_EMISSION");  // no change the second time
    // One step for the colour and one for the first keyword call. The version lets a holder notice
    // a change without comparing properties.
    EXPECT_EQ(v0 + 2, m.version());
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));

    MaterialPtr copy = m.Clone();
    EXPECT_EQ("Floor (Instance)", copy->name);
    EXPECT_EQ(Color::Green(), copy->GetColor("mainColor"));
    EXPECT_TRUE(copy->IsKeywordEnabled("_EMISSION"));
    // Changes to the copy must not reach the original, or renderers sharing a material would
    // recolour each other.
    copy->SetColor("mainColor", Color::Red());
    copy->DisableKeyword("_EMISSION");
    EXPECT_EQ(Color::Green(), m.GetColor("mainColor"));
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
}

// ---- Mesh renderers ----

TEST_F(RenderTest, InstanceMaterialIsCopiedOnceAndLeavesTheSharedOneAlone) {
    MaterialPtr shared = Material::Create("Wall");
    shared->SetColor("_BaseColor", Color::White());
    auto* a = GameObject::Create("WallA")->AddComponent<MeshRenderer>(Mesh::Cube(), shared);
    auto* b = GameObject::Create("WallB")->AddComponent<MeshRenderer>(Mesh::Cube(), shared);

    // The first call makes the copy and puts it in the renderer's slot; later calls return that
    // same copy. Merely reading through material() therefore ends the sharing.
    MaterialPtr own = a->material();
    EXPECT_NE(shared, own);
    EXPECT_EQ(own, a->material()) << "one copy per renderer";
    EXPECT_EQ(own, a->sharedMaterial()) << "the copy is what the renderer now draws";
    own->SetColor("_BaseColor", Color::Red());
    EXPECT_EQ(Color::White(), shared->GetColor("_BaseColor"));
    EXPECT_EQ(Color::White(), b->sharedMaterial()->GetColor("_BaseColor"));

    // A new shared material is copied afresh.
    MaterialPtr glass = Material::Create("Glass");
    // Setting a shared material drops the earlier own copy, so changes made to that copy do not
    // carry over.
    a->SetSharedMaterial(glass);
    MaterialPtr ownGlass = a->material();
    EXPECT_NE(glass, ownGlass);
    EXPECT_NE(own, ownGlass);
    EXPECT_EQ("Glass (Instance)", ownGlass->name);

    // An own material set directly is used as it is.
    MaterialPtr given = Material::Create("Given");
    b->SetMaterial(given);
    EXPECT_EQ(given, b->material());
}

TEST_F(RenderTest, RendererWithoutMaterialGetsADefaultOne) {
    auto* r = GameObject::Create("Bare")->AddComponent<MeshRenderer>(Mesh::Plane());
    // sharedMaterial() only reports and leaves the slot empty; it is material() that creates and
    // stores the default.
    EXPECT_EQ(nullptr, r->sharedMaterial());
    MaterialPtr m = r->material();
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(m, r->sharedMaterial());
    EXPECT_EQ(m, r->material());
}

TEST_F(RenderTest, EveryMaterialSlotGetsItsOwnCopy) {
    MaterialPtr body = Material::Create("Body"), eyes = Material::Create("Eyes");
    auto* r = GameObject::Create("Monster")->AddComponent<MeshRenderer>(Mesh::Capsule());
    r->sharedMaterials = {body, eyes};
    // Copies come back in slot order, and material() below is slot 0 of the same set.
    auto own = r->materials();
    ASSERT_EQ(2u, own.size());
    EXPECT_NE(body, own[0]);
    EXPECT_NE(eyes, own[1]);
    EXPECT_EQ(own, r->materials());
    EXPECT_EQ(own[0], r->material());
}

TEST_F(RenderTest, RendererBoundsFollowTheTransform) {
    auto* go = GameObject::Create("Box");
    go->transform().SetPosition({10.f, 0.f, -2.f});
    go->transform().SetLocalScale({2.f, 4.f, 1.f});
    auto* r = go->AddComponent<MeshRenderer>(Mesh::Cube());
    ExpectNear({10.f, 0.f, -2.f}, r->bounds().center, 1e-5f, "centre");
    // The cube has sides of 1, so its world size equals the scale.
    ExpectNear({2.f, 4.f, 1.f}, r->bounds().size(), 1e-5f, "size");
    go->transform().SetRotation(QuatMath::Euler(0.f, 90.f, 0.f));
    // The box stays aligned to the world axes: a quarter turn about y swaps the x and z extents,
    // (2, 4, 1) to (1, 4, 2). The tolerance is wider to take in the rotation's rounding.
    ExpectNear({1.f, 4.f, 2.f}, r->bounds().size(), 1e-4f, "turned");
}

// ---- Primitive meshes ----

struct PrimitiveCase {
    // Doubles as the test's name suffix and as the name the mesh itself must carry.
    const char* name;
    // The factory, not a mesh, so that the test can call it again and check that the same mesh
    // comes back.
    MeshPtr (*make)();
    Vector3 size;
    float volume;     // enclosed volume (0 for the open plane)
    float tolerance;  // of the volume: round shapes are faceted
};

std::ostream& operator<<(std::ostream& os, const PrimitiveCase& c) { return os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Round shapes have radius 0.5. The capsule's height of 2 is a cylinder of height 1 plus two half
// spheres: 0.785 + 0.524 = 1.309. The cylinder is pi * 0.25 * 2 = 1.571.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"Cube", &Mesh::Cube, {1.f, 1.f, 1.f}, 1.f, 1e-5f},
                      PrimitiveCase{"Sphere", &Mesh::Sphere, {1.f, 1.f, 1.f}, 4.f / 3.f * Mathf::PI * 0.125f, 0.03f},
                      PrimitiveCase{"Capsule", &Mesh::Capsule, {1.f, 2.f, 1.f},
                                    Mathf::PI * 0.25f + 4.f / 3.f * Mathf::PI * 0.125f, 0.03f},
                      PrimitiveCase{"Cylinder", &Mesh::Cylinder, {1.f, 2.f, 1.f}, Mathf::PI * 0.25f * 2.f, 0.03f},
                      PrimitiveCase{"Plane", &Mesh::Plane, {10.f, 0.f, 10.f}, 0.f, 1e-5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(PrimitiveTest, WellFormedCentredAndOfItsSize) {
    const PrimitiveCase& c = GetParam();
    MeshPtr mesh = c.make();
    std::string error;
    // Fatal, because the checks after it mean little on arrays that don't fit together.
    ASSERT_TRUE(mesh->IsValid(&error)) << error;
    EXPECT_EQ(c.name, mesh->name);
    EXPECT_GT(mesh->triangleCount(), 0);
    EXPECT_EQ(mesh->vertices.size(), mesh->normals.size());
    EXPECT_EQ(mesh->vertices.size(), mesh->uv.size());
    ExpectNear(Vec3::zero, mesh->bounds().center, 1e-5f, "centre");
    ExpectNear(c.size, mesh->bounds().size(), 1e-4f, "size");
    // ASSERT stops at the first bad normal, where EXPECT would print one failure for each vertex.
    for (const Vector3& n : mesh->normals) ASSERT_NEAR(1.f, glm::length(n), 1e-4f);
    for (const Vector2& t : mesh->uv) ASSERT_TRUE(t.x >= 0.f && t.x <= 1.f && t.y >= 0.f && t.y <= 1.f);
    EXPECT_EQ(mesh, c.make()) << "built once and shared";
}

// Winding: cross(b - a, c - a) points out of the shape, everywhere; so the enclosed volume
// summed from the triangles comes out positive and right.
TEST_P(PrimitiveTest, TrianglesFaceOutward) {
    const PrimitiveCase& c = GetParam();
    MeshPtr mesh = c.make();
    const auto& v = mesh->vertices;
    const auto& n = mesh->normals;
    double volume = 0.0;
    for (size_t t = 0; t < mesh->triangles.size(); t += 3) {
        const auto i0 = mesh->triangles[t], i1 = mesh->triangles[t + 1], i2 = mesh->triangles[t + 2];
        // The cross product's length is twice the triangle's area, so zero means its corners
        // coincide or lie in a line.
        const Vector3 face = glm::cross(v[i1] - v[i0], v[i2] - v[i0]);
        ASSERT_GT(glm::length(face), 0.f) << "degenerate triangle " << t / 3;
        // The sum of the corner normals stands for the surface's direction there, so winding and
        // stored normals must agree; otherwise a face would be lit from one side and culled from
        // the other.
        ASSERT_GT(glm::dot(face, n[i0] + n[i1] + n[i2]), 0.f) << "triangle " << t / 3 << " faces inward";
        // Signed volume of the tetrahedron between the triangle and the origin. Over a closed
        // shape the parts outside it cancel. The plane lies in y = 0 through the origin, so its
        // terms are all 0.
        volume += glm::dot(v[i0], glm::cross(v[i1], v[i2])) / 6.0;
    }
    // The tolerance is relative, about 0.016 for the sphere; the added 1e-5 keeps some room for
    // the plane, whose volume is 0.
    EXPECT_NEAR(c.volume, volume, c.volume * c.tolerance + 1e-5);
}

TEST(MeshArraysTest, InvalidArraysAreNamed) {
    Mesh m;
    m.name = "Broken";
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    m.triangles = {0, 1, 3};
    std::string error;
    EXPECT_FALSE(m.IsValid(&error));
    EXPECT_NE(std::string::npos, error.find("Broken"));
    EXPECT_NE(std::string::npos, error.find("index 3"));
    // The indices are in range now, but two of them don't make a whole triangle.
    m.triangles = {0, 1};
    EXPECT_FALSE(m.IsValid(&error));
    m.triangles = {0, 1, 2};
    // One normal for three vertices: a normals array that is present must match the vertex count.
    m.normals = {{0, 0, 1}};
    EXPECT_FALSE(m.IsValid(&error));
    EXPECT_NE(std::string::npos, error.find("normals"));
    // Replaces the mismatched array with one normal per vertex, which makes the mesh valid again.
    // The corners run counter-clockwise seen from +z, so the normals point to +z.
    m.RecalculateNormals();
    ASSERT_TRUE(m.IsValid(&error)) << error;
    for (const Vector3& n : m.normals) ExpectNear({0.f, 0.f, 1.f}, n, 1e-6f, "flat triangle");
}

TEST(Color32Test, BytesToFloatsAndBack) {
    const Color c = Color32(255, 0, 51, 128);
    // 51 / 255 is 0.2; 128 has no short decimal, so it is written as the division.
    EXPECT_EQ((Color{1.f, 0.f, 0.2f, 128.f / 255.f}), c);
    EXPECT_EQ(Color32(255, 0, 51, 128), Color32::FromColor(c));
    // Out-of-range channels are clamped, 2 to 255 and -1 to 0, and NaN becomes 0. Converting NaN
    // straight to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(Color32(255, 0, 0, 0), Color32::FromColor({2.f, -1.f, NAN, 0.f}));
}

}  // namespace
