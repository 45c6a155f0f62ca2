// What graphics tell a renderer: fills, alphas through fading groups, drawing order, quads.
#include <cmath>

#include "UITestSupport.h"

namespace {

// Makes a texture with nothing but a name and a size. The size matters to the tests, because a
// sprite's pixel rectangle becomes texture coordinates by dividing by it.
TextureHandle Texture(const char* name, int w, int h) {
    auto t = std::make_shared<UITexture>();
    t->name = name;
    t->width = w;
    t->height = h;
    return t;
}

// Adds up the triangles of an unindexed list, three vertices to each, as half the absolute cross
// product of two edges. The absolute value makes winding irrelevant, so overlapping triangles
// would be counted twice rather than cancel out. An empty list gives 0.
float Area(const std::vector<UIVertex>& tris) {
    float a = 0.f;
    // Written as i + 2 < size because size() - 2 would wrap round to a huge unsigned number on an
    // empty mesh.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector2 p = tris[i].position, q = tris[i + 1].position, r = tris[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Averages the triangle centres weighted by their areas, so the result depends on the shape
// covered and not on how it was cut into triangles.
Vector2 Centroid(const std::vector<UIVertex>& tris) {
    Vector2 sum(0.f);
    float total = 0.f;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector2 p = tris[i].position, q = tris[i + 1].position, r = tris[i + 2].position;
        const float a = std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        sum += (p + q + r) / 3.f * a;
        total += a;
    }
    // A mesh without area gives the origin, where a division by zero would give NaN.
    return total > 0.f ? sum / total : Vector2(0.f);
}

// Sends the same values through both setters, since the image and the group must keep to the same
// range. Out-of-range input is pulled to the nearer end, so 1.5 is kept as 1 and -0.2 as 0.
TEST(ClampTest, FillAmountAndGroupAlphaStayWithinZeroAndOne) {
    Engine engine;
    auto* obj = GameObject::Create("bar");
    auto* image = obj->AddComponent<Image>();
    auto* group = obj->AddComponent<CanvasGroup>();
    struct Case {
        float given, kept;
    };
    // NaN needs its own case: each ordered comparison with it is false, so a clamp made of plain
    // comparisons can let it through. It must end as 0, while the infinities go to the end on
    // their side.
    const Case cases[] = {{0.4f, 0.4f},         {1.f, 1.f},      {1.5f, 1.f},      {-0.2f, 0.f},
                          {std::nanf(""), 0.f}, {INFINITY, 1.f}, {-INFINITY, 0.f}, {0.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        image->SetFillAmount(c.given);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.kept);
        group->SetAlpha(c.given);
        EXPECT_FLOAT_EQ(group->alpha(), c.kept);
    }
}

// Checks the product of the image's own alpha and the groups above it, both as the image reports
// it and as it reaches the draw list.
TEST_F(UITest, GroupAlphasMultiplyDownTheHierarchy) {
    RectTransform* outer = Element("outer");
    RectTransform* inner = Element("inner", outer->transform());
    RectTransform* leaf = Element("leaf", inner->transform());
    auto* a = outer->gameObject().AddComponent<CanvasGroup>();
    auto* b = inner->gameObject().AddComponent<CanvasGroup>();
    auto* image = leaf->gameObject().AddComponent<Image>();
    // With both groups at 0.5 the result is 0.8 * 0.5 * 0.5 = 0.2; with one of them out of play it
    // is 0.8 * 0.5 = 0.4.
    image->color = Color(1, 0, 0, 0.8f);
    a->SetAlpha(0.5f);
    b->SetAlpha(0.5f);

    struct Case {
        const char* label;
        std::function<void()> change;
        float expected;
    };
    // The cases build on each other: each change is applied to the state the previous one left, so
    // they can't be reordered or run alone. The third, for instance, expects 0.4 with the outer
    // group at zero only because the second made the inner group ignore it.
    const Case cases[] = {
        {"both groups", [] {}, 0.2f},
        {"inner ignores the outer", [&] { b->ignoreParentGroups = true; }, 0.4f},
        {"inner ignores, outer gone to zero", [&] { a->SetAlpha(0.f); }, 0.4f},
        {"back to both",
         [&] {
             b->ignoreParentGroups = false;
             a->SetAlpha(0.5f);
         },
         0.2f},
        {"a disabled group has no effect", [&] { a->SetEnabled(false); }, 0.4f},
        {"the image's own alpha", [&] { image->color.a = 0.f; }, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.change();
        EXPECT_NEAR(image->EffectiveAlpha(), c.expected, 1e-6f);
        const auto& items = UISystem::Get()->BuildDrawList();
        // The item stays in the list even in the last case, where its alpha is 0.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_NEAR(items[0].color.a, c.expected, 1e-6f);
        // Fading touches alpha alone; the colour is not premultiplied by it.
        EXPECT_EQ(items[0].color.r, 1.f);
    }
}

TEST_F(UITest, FadeTweensMoveGroupAndGraphicAlpha) {
    RectTransform* bar = Element("bar");
    auto* group = bar->gameObject().AddComponent<CanvasGroup>();
    auto* image = bar->gameObject().AddComponent<Image>();
    Tween::Fade(*group, 0.f, 0.5f);
    Tween::Fade(*image, 0.25f, 0.5f);
    // Runs for twice the length of the tweens, so both have ended and must sit on their exact end
    // values.
    engine.RunFor(1.0);
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
}

// Canvases are drawn by sorting order, and inside a canvas each parent comes before its children
// and siblings follow their order in the hierarchy.
TEST_F(UITest, DrawListIsBackToFront) {
    auto addImage = [](RectTransform* rt) { return rt->gameObject().AddComponent<Image>(); };
    Image* a = addImage(Element("a"));
    RectTransform* bRect = Element("b");
    Image* b = addImage(bRect);
    Image* b1 = addImage(Element("b1", bRect->transform()));
    Image* c = addImage(Element("c"));
    GameObject* backObject = GameObject::Create("Background");
    auto* back = backObject->AddComponent<Canvas>();
    // Puts this canvas behind the fixture's one although it was created later, so z must come
    // first in the list.
    back->sortingOrder = -1;
    Image* z = addImage(Element("z", backObject->transform()));

    // Rebuilds the draw list on each call, so every expectation sees the hierarchy as it is at
    // that moment.
    auto order = [] {
        std::vector<Graphic*> out;
        for (const UIDrawItem& item : UISystem::Get()->BuildDrawList()) out.push_back(item.graphic);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<Graphic*>{z, a, b, b1, c}));
    // Deactivating an object takes its children out as well, so b1 goes with b, while disabling a
    // component as on the next line removes just that graphic.
    bRect->gameObject().SetActive(false);
    c->SetEnabled(false);
    EXPECT_EQ(order(), (std::vector<Graphic*>{z, a}));
    bRect->gameObject().SetActive(true);
    // Moves a behind c among the siblings. c is still disabled, so a now directly follows b and
    // b1.
    a->transform().SetAsLastSibling();
    EXPECT_EQ(order(), (std::vector<Graphic*>{z, b, b1, a}));
    EXPECT_EQ(UISystem::Get()->BuildDrawList().front().canvas, back);
}

class MeshTest : public UITest {
protected:
    // The image is anchored to the canvas's centre with no offset. Mesh positions are measured
    // from the pivot, so the default pivot gives coordinates running from -size/2 to size/2 and a
    // pivot of {0, 0} gives 0 to size.
    Image* MakeImage(Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        RectTransform* rt = Element("image", {{0.5f, 0.5f}, {0.5f, 0.5f}, pivot, {0, 0}, size});
        return rt->gameObject().AddComponent<Image>();
    }
    std::vector<UIVertex> Mesh(Image* image) {
        std::vector<UIVertex> out;
        image->PopulateMesh(out);
        return out;
    }
};

// Judges a radial fill by its area, its centre of mass and its bounds, which leaves the number and
// layout of its triangles free to change.
TEST_F(MeshTest, RadialFillCoversItsShareOfTheRectangle) {
    struct Case {
        const char* label;
        Vector2 size;
        float fill;
        Origin360 origin;
        bool clockwise;
        float share;        // of the whole area
        Vector2 direction;  // where the filled part lies from the centre (0: centred)
    };
    // A quarter clockwise from the top of a 100 x 100 image is its upper-right square: area 2500,
    // centre of mass (25, 25). Three quarters clockwise from the right leave out that same square,
    // which moves the centre to about (-8.3, -8.3).
    const Case cases[] = {
        {"full", {100, 100}, 1.f, Origin360::Top, true, 1.f, {0, 0}},
        {"quarter from the top, clockwise", {100, 100}, 0.25f, Origin360::Top, true, 0.25f, {1, 1}},
        {"quarter from the top, anticlockwise", {100, 100}, 0.25f, Origin360::Top, false, 0.25f, {-1, 1}},
        {"eighth from the top", {100, 100}, 0.125f, Origin360::Top, true, 0.125f, {1, 1}},
        {"half from the bottom, anticlockwise", {100, 100}, 0.5f, Origin360::Bottom, false, 0.5f, {1, 0}},
        {"half from the left, clockwise", {100, 100}, 0.5f, Origin360::Left, true, 0.5f, {0, 1}},
        {"three quarters from the right, clockwise",
         {100, 100},
         0.75f,
         Origin360::Right,
         true,
         0.75f,
         {-1, -1}},
        {"a wide bar's quarter is a quarter", {200, 50}, 0.25f, Origin360::Top, true, 0.25f, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Image* image = MakeImage(c.size);
        image->type = ImageType::Filled;
        image->fillMethod = FillMethod::Radial360;
        // The origin is stored as a plain int because its meaning depends on the fill method; the
        // linear fills use other enums for the same field.
        image->fillOrigin = static_cast<int>(c.origin);
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.fill);
        const auto mesh = Mesh(image);
        // The tolerance is one percent of the whole rectangle, not of the filled part.
        EXPECT_NEAR(Area(mesh), c.share * c.size.x * c.size.y, 0.01f * c.size.x * c.size.y);
        const Vector2 centroid = Centroid(mesh);
        for (int axis = 0; axis < 2; ++axis) {
            if (c.direction[axis] > 0) {
                EXPECT_GT(centroid[axis], 1.f);
            } else if (c.direction[axis] < 0) {
                EXPECT_LT(centroid[axis], -1.f);
            } else {
                EXPECT_NEAR(centroid[axis], 0.f, 1.f);
            }
        }
        // A fill must be cut off at the rectangle's edges; a pie slice that ran past them could
        // still have a plausible centre.
        for (const UIVertex& v : mesh) {
            EXPECT_LE(std::fabs(v.position.x), c.size.x / 2 + 1e-3f);
            EXPECT_LE(std::fabs(v.position.y), c.size.y / 2 + 1e-3f);
        }
        Destroy(&image->gameObject());
    }
}

TEST_F(MeshTest, LinearFillsShrinkTowardTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        Rect expected;  // in the 100 x 50 rectangle centred on its pivot
        Rect expectedUv;
    };
    // At 0.3 the 100-unit width becomes 30, so a fill from the right starts at 50 - 30 = 20. The
    // texture coordinates shrink by the same share, 0.7 to 1 here, so the picture is cropped and
    // not squeezed.
    const Case cases[] = {
        {FillMethod::Horizontal, int(OriginHorizontal::Left), {-50, -25, 30, 50}, {0, 0, 0.3f, 1}},
        {FillMethod::Horizontal, int(OriginHorizontal::Right), {20, -25, 30, 50}, {0.7f, 0, 0.3f, 1}},
        {FillMethod::Vertical, int(OriginVertical::Bottom), {-50, -25, 100, 15}, {0, 0, 1, 0.3f}},
        {FillMethod::Vertical, int(OriginVertical::Top), {-50, 10, 100, 15}, {0, 0.7f, 1, 0.3f}},
    };
    for (const Case& c : cases) {
        // Packs method and origin into one number for the trace, as the origin alone would not
        // tell a horizontal case from a vertical one.
        SCOPED_TRACE(c.origin + 10 * static_cast<int>(c.method));
        Image* image = MakeImage({100, 50});
        image->type = ImageType::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(0.3f);
        const auto mesh = Mesh(image);
        ASSERT_EQ(mesh.size(), 6u);
        // Corners: lower-left first, upper-right third.
        EXPECT_NEAR(mesh[0].position.x, c.expected.xMin(), 1e-3f);
        EXPECT_NEAR(mesh[0].position.y, c.expected.yMin(), 1e-3f);
        EXPECT_NEAR(mesh[2].position.x, c.expected.xMax(), 1e-3f);
        EXPECT_NEAR(mesh[2].position.y, c.expected.yMax(), 1e-3f);
        EXPECT_NEAR(mesh[0].uv.x, c.expectedUv.xMin(), 1e-5f);
        EXPECT_NEAR(mesh[2].uv.y, c.expectedUv.yMax(), 1e-5f);
        image->SetFillAmount(0.f);
        EXPECT_TRUE(Mesh(image).empty()) << "an empty bar draws nothing";
        Destroy(&image->gameObject());
    }
}

TEST_F(MeshTest, SpritePartAndProportionsAreKept) {
    auto texture = Texture("atlas", 256, 256);
    Image* image = MakeImage({100, 100}, {0, 0});
    // The rectangle is in texture pixels: 128 / 256 = 0.5 is the left edge, 256 / 256 = 1 the
    // right and 64 / 256 = 0.25 the top.
    image->sprite = MakeSprite("flag", texture, {128, 0, 128, 64});
    auto mesh = Mesh(image);
    ASSERT_EQ(mesh.size(), 6u);
    EXPECT_FLOAT_EQ(mesh[0].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(mesh[2].uv.x, 1.f);
    EXPECT_FLOAT_EQ(mesh[2].uv.y, 0.25f);
    // Without preserveAspect the 2:1 sprite is stretched over the whole square.
    EXPECT_EQ(mesh[2].position, Vector2(100, 100));

    image->preserveAspect = true;  // a 2:1 flag in a square, pinned at its lower-left pivot
    ExpectRectNear(image->DrawRect(), {0, 0, 100, 50});
    image->rectTransform().SetPivot({0.5f, 0.5f});
    ExpectRectNear(image->DrawRect(), {-50, -25, 100, 50});
    // Now the height is the limit: 100 high allows 200 wide, centred in the 300 because the pivot
    // is in the middle.
    image->rectTransform().SetSizeDelta({300, 100});
    ExpectRectNear(image->DrawRect(), {-100, -50, 200, 100});
}

TEST_F(MeshTest, RawImageShowsItsPartOfTheTexture) {
    RectTransform* rt = Element("video", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* raw = rt->gameObject().AddComponent<RawImage>();
    raw->texture = Texture("surface", 640, 360);
    // Takes the left half of the texture. The mesh must still cover the whole stretched element,
    // 1080 x 1920, so the part is enlarged and the element is not cut.
    raw->uvRect = {0.f, 0.f, 0.5f, 1.f};
    std::vector<UIVertex> mesh;
    raw->PopulateMesh(mesh);
    ASSERT_EQ(mesh.size(), 6u);
    EXPECT_EQ(mesh[2].uv, Vector2(0.5f, 1.f));
    EXPECT_NEAR(Area(mesh), 1080.f * 1920.f, 1.f);
}

}  // namespace
