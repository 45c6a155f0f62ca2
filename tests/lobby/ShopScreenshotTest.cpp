// The skin shop as the phone shows it, drawn under a private Xvfb display at 540 x 960:
// the monster on its pedestal in its worn skin, the tabs and the name over it, the panel
// of skin cards with their marks, the random-skin button, the coin counter with the coins
// offer beside it, and the close button.
//
// And the try-monster offer over the first level, as a level opens it before it starts.
//
// With MG_SHOP_SHOTS set to a folder, the frames are also saved there as skin-shop.png and
// try-monster-offer.png (that is how the pictures in docs/ are made).
#include <gtest/gtest.h>

#include "ShopScene.h"
#include "lobby/ScreenKit.h"
#include "offers/OfferScreens.h"
#include "offers/TryMonsterOffer.h"
#include "support/ScreenFixture.h"

namespace shop_test {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class ShopScreenshotTest : public ScreenFixtureOn<ShopFixture> {
protected:
    ShopScreenshotTest() : ScreenFixtureOn("MG_SHOP_SHOTS", kWidth, kHeight) {}

    // The lobby scene's camera and sun, looking at the shop's stage.
    void Light() {
        BuildScope scope;
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = Camera::MainCameraTag;
        cam->transform().SetPosition({0.f, 2.0f, -15.f});
        cam->transform().LookAt(Vector3(0.f, -0.8f, 0.f));
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 42.f;
        camera->backgroundColor = Color::Hex(0x1A1040);
        GameObject* sun = GameObject::Create("Directional Light");
        sun->transform().SetEulerAngles({40.f, 25.f, 0.f});
        sun->AddComponent<::Light>()->intensity = 1.05f;
    }

    Camera* camera = nullptr;
};

TEST_F(ShopScreenshotTest, TheShopShowsTheMonsterItsSkinsAndTheWayToMore) {
    // An Alien player two levels in: Frost bought and worn, 1,240 coins, a random skin due.
    Build(0);
    Light();
    Unit(0).skins[2].isOpen = true;
    Unit(0).numSkin = 2;
    Unit(0).monsterLevel = 2;
    gd->coins = 1240;
    OfferScreens::BuildCoinsOffer(view.offerSlot, canvas, view.coinCounter);
    Frame();
    ASSERT_TRUE(Tap(&openButton->gameObject()));
    Run(1.0);  // the counter has counted up, the taps' bounces are over
    Draw();
    Save("skin-shop.png");

    GameObject& panelObject = shop->interfaceShop->transform().Find("Panel")->gameObject();
    const Rect panel = RectTransform::Of(panelObject)->ScreenRect();
    EXPECT_NEAR(panel.width, kWidth - 30.f, 1.f) << "the panel spans the screen with a margin";
    EXPECT_GT(panel.height, kHeight * 0.45f);
    const Rgb panelInside = At(panel.x + panel.width * 0.5f, panel.y + panel.height * 0.97f);
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0x1A2450)), panelInside, 40)) << "the panel is dark blue";
    EXPECT_FALSE(Near(panelInside, At(panel.x + 1.f, panel.yMax() - 1.f), 8))
        << "its corners are round: the very corner shows the stage";

    // The worn skin's card is green, the others white; the price is green, the video violet.
    EXPECT_TRUE(Near(ToRgb(Card(2).colorOpenSkin), In(Card(2).bgButton->gameObject(), 0.06f, 0.5f), 30));
    EXPECT_TRUE(Near({255, 255, 255}, In(Card(1).bgButton->gameObject(), 0.06f, 0.5f), 30));
    EXPECT_TRUE(Near(ToRgb(kit::Green), In(*Card(4).moneyObject, 0.85f, 0.5f), 40)) << "Gold for 500 coins";
    EXPECT_TRUE(Near(ToRgb(kit::Video), In(*Card(1).lockObject, 0.3f, 0.5f), 40)) << "Toxic for a video";
    EXPECT_TRUE(Near(ToRgb(kit::Green),
                     In(shop->randomButtonCoins->transform().Find("Face")->gameObject(), 0.05f, 0.5f), 45))
        << "the random skin for coins";

    // The monster stands on the stage in Frost's icy blue.
    const Vector3 body = models[0]->transform().position() + Vector3(0.f, 1.f, 0.f);
    const Vector3 onScreen = camera->WorldToScreenPoint(body);
    EXPECT_GT(onScreen.y, panel.yMax()) << "above the panel";
    const Rgb skin = At(onScreen.x, onScreen.y);
    EXPECT_GT(skin.b, skin.r + 20) << "blue: " << skin.r << "," << skin.g << "," << skin.b;
    EXPECT_EQ(view.shop->interfaceShop->transform()
                  .Find("Coins")
                  ->gameObject()
                  .GetComponent<kit::CoinCounter>()
                  ->shown(),
              1240);
}

TEST_F(ShopScreenshotTest, TheTryMonsterOfferCoversTheLevelBeforeItStarts) {
    MakeHeldGameData();
    ASSERT_TRUE(LoadTextLevel("Level_1", ShippedLevelText("Level_1")));
    Transform* levelCanvas = GameObject::Find("Canvas") ? &GameObject::Find("Canvas")->transform() : nullptr;
    ASSERT_NE(levelCanvas, nullptr);
    TryMonsterOffer* offer =
        OfferScreens::BuildTryMonsterOffer(levelCanvas, OfferScreens::DefaultTryOffers());
    PlayerPrefs::SetInt(TryMonsterOffer::OfferIndexKey, 1);
    offer->LoadOfferData();
    engine->StepFrames(2);
    offer->Init();
    Run(2.6);  // the skip has faded in
    Draw();
    Save("try-monster-offer.png");

    const Rect card =
        RectTransform::Of(offer->_offerPanel->transform().Find("Card")->gameObject())->ScreenRect();
    EXPECT_TRUE(Near(ToRgb(kit::Navy), At(card.x + card.width * 0.08f, card.y + card.height * 0.85f), 30))
        << "the card";
    EXPECT_EQ(offer->_offerName->text, "SPIDER\nTarantula skin") << "the second offer of the list";
    const Rect play = RectTransform::Of(offer->_offerPanel->transform().Find("Card/PlayButton")->gameObject())
                          ->ScreenRect();
    EXPECT_TRUE(Near(ToRgb(kit::Green), At(play.x + play.width * 0.95f, play.y + play.height * 0.5f), 40))
        << "the green video button";
    EXPECT_FLOAT_EQ(offer->_skipButton->alpha(), 1.f);
}

}  // namespace
}  // namespace shop_test
