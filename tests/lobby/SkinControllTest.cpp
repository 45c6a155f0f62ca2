// Dressing a monster model: every mesh of every skinned group takes the skin's texture,
// other models keep theirs, a monster with one skin keeps its look, the random skin is
// never the default one, and the model's start picks the worn or the display skin.
#include <gtest/gtest.h>

#include <set>

#include "ShopScene.h"
#include "platform/render/Texture2D.h"

namespace shop_test {
namespace {

// Builds monster models in a test scene and compares the textures on their meshes with the one the
// game data gives for a skin. Each test boots the game data first, builds its models, sets their
// start flags, and only then steps a frame, because the dressing at start is decided in that
// frame. After that it calls the update methods and reads the result back from the materials and
// from the shown skin, where -1 means the model was not dressed.
class SkinControllTest : public GameFixture {
protected:
    void SetUp() override { GameFixture::SetUp(); }
    void Boot() {
        gd = MakeGameData();
        gd->SetEnabled(false);
    }
    SkinControll* Model(int32_t monster) {
        BuildScope scope;
        return BuildModel(nullptr, monster, Vector3(0.f));
    }
    // Textures come out in group order and then mesh order, so front() is the first mesh of the
    // first group and back() the last mesh of the last. An undressed mesh gives a null entry and
    // is still counted.
    static std::vector<TextureHandle> Textures(const SkinControll& model) {
        std::vector<TextureHandle> out;
        for (const SkinnedPack& group : model.skinneds)
            for (const Ref<MeshRenderer>& mesh : group.meshRenderers)
                out.push_back(mesh->material()->GetTexture(Material::BaseMapProperty));
        return out;
    }
    TextureHandle Skin(int32_t monster, int32_t skin) {
        return SkinControll::SkinTexture(gd->SkinTexture(monster, skin));
    }
    GameData* gd = nullptr;
};

TEST_F(SkinControllTest, EveryMeshOfEveryGroupTakesTheSkinAndOtherModelsKeepTheirs) {
    Boot();
    SkinControll* alien = Model(0);
    SkinControll* other = Model(0);
    // Both flags go off before the first frame; a model dressed at start would spoil the null
    // textures expected further down.
    alien->startUpdateSkin = other->startUpdateSkin = false;
    Frame();
    ASSERT_EQ(alien->skinneds.size(), 2u);
    alien->UpdateSkin(3);
    const std::vector<TextureHandle> dressed = Textures(*alien);
    ASSERT_EQ(dressed.size(), 5u) << "the body, two feet and two ears";
    for (const TextureHandle& t : dressed) EXPECT_EQ(t, Skin(0, 3));
    // Without this the loop above would prove little: if two skins shared one texture, the wrong
    // skin would pass as well.
    EXPECT_NE(Skin(0, 3), Skin(0, 0)) << "skins look different";
    for (const TextureHandle& t : Textures(*other)) EXPECT_EQ(t, nullptr) << "the second model is left alone";
    // The eyes are no part of a skin.
    for (MeshRenderer* r : alien->GetComponentsInChildren<MeshRenderer>())
        if (r->gameObject().name == "Eye") {
            EXPECT_EQ(r->material()->GetTexture(Material::BaseMapProperty), nullptr);
        }
    EXPECT_EQ(alien->shownSkin(), 3);
    // The texture is the skin's pattern in its colour.
    const TexturePixels* px = Texture2D::PixelsOf(Skin(0, 3));
    ASSERT_NE(px, nullptr);
    const Color texel = px->GetPixel(0, 0);
    EXPECT_GT(texel.r, texel.b + 0.3f) << "Magma is red-orange";
}

TEST_F(SkinControllTest, AMonsterWithOneSkinKeepsItsLookAndABadIndexChangesNothing) {
    // The list is cut before Boot, which makes the game data the models take their skins from.
    config.monsters[2].skins.resize(1);
    Boot();
    SkinControll* pupkin = Model(2);
    SkinControll* alien = Model(0);
    pupkin->startUpdateSkin = alien->startUpdateSkin = false;
    Frame();
    // Index 0 exists here, yet even this explicit call must leave the one-skin monster undressed,
    // as must the random and the argument-free call.
    pupkin->UpdateSkin(0);
    pupkin->UpdateRundomSkin();
    pupkin->UpdateSkin();
    for (const TextureHandle& t : Textures(*pupkin)) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(pupkin->shownSkin(), -1);
    LogCapture logs;
    // The Alien's skins run from 0 to 4, so 5 is the first index past the end and -1 the first
    // below it.
    alien->UpdateSkin(5);
    alien->UpdateSkin(-1);
    for (const TextureHandle& t : Textures(*alien)) EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "has no skin 5"));
}

TEST_F(SkinControllTest, TheRandomSkinIsNeverTheDefaultAndReachesEveryOther) {
    Boot();
    SkinControll* alien = Model(0);
    alien->startUpdateSkin = false;
    Frame();
    std::set<int32_t> seen;
    // If the four skins are equally likely, one given skin is missed in 200 draws with a chance of
    // 0.75^200, about 1 in 10^25, so the set below is complete in practice.
    for (int i = 0; i < 200; ++i) {
        alien->UpdateRundomSkin();
        seen.insert(alien->shownSkin());
        EXPECT_EQ(Textures(*alien).front(), Skin(0, alien->shownSkin()));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4}));
}

TEST_F(SkinControllTest, AtStartTheSelectedMonstersModelWearsItsWornOrItsDisplaySkin) {
    struct Case {
        const char* what;
        int32_t model;  // the model's monster; monster 1 is selected
        bool startUpdateSkin;
        bool open;
        bool isShop;
        int32_t worn;
        int32_t shown;  // -1: not dressed
    };
    const Case cases[] = {
        {"another monster's model waits", 0, true, true, false, 2, -1},
        {"not dressed at start", 1, false, true, false, 2, -1},
        {"open: the worn skin", 1, true, true, false, 2, 2},
        {"closed in its default skin: the display skin", 1, true, false, false, 0, 3},
        {"closed, but in the shop: the worn skin", 1, true, false, true, 0, 0},
        {"closed in a skin of its own: that one", 1, true, false, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already set the fixture up once, so each case tears that world down
        // before building its own; the last one is left to the framework.
        GameFixture::TearDown();
        GameFixture::SetUp();
        Boot();
        gd->selectUnit = 1;
        gd->playerLevels[1].isOpen = c.open;
        gd->playerLevels[1].numLockSkinMonster = 3;
        // The worn skin is given to the model's own monster: in the first case monster 0 wears 2
        // while monster 1 is selected.
        gd->playerUnits[c.model].numSkin = c.worn;
        SkinControll* model;
        {
            BuildScope scope;
            model = BuildModel(nullptr, c.model, Vector3(0.f));
            model->startUpdateSkin = c.startUpdateSkin;
            model->isShop = c.isShop;
        }
        Frame();
        EXPECT_EQ(model->shownSkin(), c.shown);
        if (c.shown >= 0) {
            // The last mesh of the last group is checked, so a dressing that stopped part of the
            // way would show.
            EXPECT_EQ(Textures(*model).back(), Skin(c.model, c.shown));
        }
    }
}

}  // namespace
}  // namespace shop_test
