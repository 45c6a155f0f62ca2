/*
 * Small components that read game state and turn it into what the debrief panels and the in-level
 * menu show. Some work once on being enabled, such as the claim caption and the lazily painted
 * pictures. Others compare the state with what they last showed in Update and act only on a
 * change. The coin counter also listens to the shower's landings, and its Update holds back while
 * coins fly. The menu pairs its popup with the game's pause and passes restart and lobby on to
 * FinalGameUI.
 */
#include "lobby/DebriefWidgets.h"

#include <algorithm>

#include "core/GameData.h"
#include "core/PauseGame.h"
#include "level/AudioControll.h"
#include "level/Player.h"
#include "level/Room.h"
#include "level/Vibrations.h"
#include "lobby/CoinsEffect.h"
#include "lobby/DebriefArt.h"
#include "lobby/FinalGameUI.h"
#include "lobby/WinPanelMeneger.h"
#include "platform/ui/UI.h"

// ---------------------------------------------------------------- tap feedback

void TapFeedback::OnEnable() {
    pressed_ = false;
    // With no button set the widget counts as usable, so the shade starts clear.
    usable_ = !button || button->IsInteractable();
    // The object may have been hidden in mid-press, so the resting look is set directly, without a
    // tween.
    transform().SetLocalScale(Vector3(1.f));
    if (shade) shade->SetAlpha(usable_ ? 0.f : DisabledShade);
}

void TapFeedback::Update() {
    if (!button) return;
    const bool usable = button->IsInteractable();
    const bool pressed = usable && button->isPressed();
    // Tweens start only on a change of state; starting them on each frame would hold the motion at
    // its beginning.
    if (pressed != pressed_ || usable != usable_) Apply(pressed, usable);
}

void TapFeedback::Apply(bool pressed, bool usable) {
    // Must be worked out before pressed_ is overwritten. It tells letting go, with a 0.28 s spring
    // back, from a mere change of usability, which takes 0.1 s.
    const bool released = pressed_ && !pressed;
    pressed_ = pressed;
    usable_ = usable;
    Transform& t = transform();
    // A quick tap can release while the shrink still runs; killing it keeps two tweens from
    // driving one scale.
    Tween::Kill(&t);
    if (pressed)
        Tween::Scale(t, PressedScale, 0.07f).SetUpdate(true);
    else
        Tween::Scale(t, 1.f, released ? 0.28f : 0.1f).SetEase(Ease::OutBack).SetUpdate(true);
    if (shade) {
        Tween::Kill(shade.get());
        Tween::Fade(*shade, pressed ? PressedShade : (usable ? 0.f : DisabledShade), 0.08f).SetUpdate(true);
    }
}

// ---------------------------------------------------------------- coin counter

void CoinCounter::OnEnable() {
    // Starts from the balance at the moment of showing, so only coins paid later are counted up.
    Write(GameData::ins->coins);
    if (coinsEffect)
        arrivals_ =
            coinsEffect->CoinCollectedCallback.Subscribe([this](RectTransform* coin) { Arrived(coin); });
}

void CoinCounter::OnDisable() {
    // Dropping the subscription stops landings from reaching a hidden counter; OnEnable subscribes
    // anew.
    arrivals_.Reset();
}

void CoinCounter::Write(int32_t value) {
    shown_ = value;
    if (text) text->text = std::to_string(value);
}

void CoinCounter::Arrived(RectTransform* coin) {
    const int32_t target = GameData::ins->coins;
    // The coins still in the air share what is left to count, so the last one lands on the balance.
    int32_t flying = 0;
    // The landing coin may still be active during its own callback, so it is left out of the
    // count.
    for (const Ref<RectTransform>& c : coinsEffect->_coins)
        if (c && c.get() != coin && c->gameObject().activeSelf()) ++flying;
    const int32_t left = target - shown_;
    // With 100 shown, a balance of 110 and two more coins in the air, the steps are 10/3 = 3, then
    // 7/2 = 3, then the remaining 4. Integer division rounds down, and the last coin takes the
    // rest.
    Write(shown_ + (flying > 0 ? left / (flying + 1) : left));
    if (icon) {
        Transform& t = icon->transform();
        Tween::Kill(&t);
        t.SetLocalScale(Vector3(1.25f));
        Tween::Scale(t, 1.f, 0.2f).SetEase(Ease::OutQuad);
    }
}

void CoinCounter::Update() {
    // Coins paid with no shower on the way show at once.
    const int32_t target = GameData::ins->coins;
    // Nothing to do once the balance is shown; otherwise a single active coin is enough to leave
    // the counting to Arrived.
    if (shown_ == target) return;
    if (coinsEffect)
        for (const Ref<RectTransform>& c : coinsEffect->_coins)
            if (c && c->gameObject().activeSelf()) return;
    Write(target);
}

// ---------------------------------------------------------------- captions

void ClaimLabel::OnEnable() {
    // Without a room controller the caption reads "CLAIM x1", the same fallback FinalGameUI uses
    // when it pays the claim.
    RoomControll* room = Room();
    if (text) text->text = "CLAIM x" + std::to_string(room ? room->CounterCLAIM() : 1);
}

void SkinOfferView::Update() {
    if (!winPanel) return;
    const int offer = static_cast<int>(winPanel->offer());
    const int monster = winPanel->offeredMonster(), skin = winPanel->offeredSkin();
    // All three values are compared, since the same skin index can belong to another monster.
    if (offer == shownOffer_ && monster == shownMonster_ && skin == shownSkin_) return;
    shownOffer_ = offer;
    shownMonster_ = monster;
    shownSkin_ = skin;
    const GameData& gd = *GameData::ins;
    if (caption)
        caption->text = winPanel->offer() == WinPanelMeneger::Offer::Monster ? "NEW MONSTER!" : "NEW SKIN!";
    if (skinName) {
        // Guards the playerUnits lookup: a negative or too large monster number gives an empty
        // name.
        const bool known = monster >= 0 && monster < static_cast<int>(gd.playerUnits.size());
        skinName->text =
            known ? gd.playerUnits[monster].nameMonster + "  \u00b7  " + gd.GetNameSkinMonster(monster, skin)
                  : std::string();
    }
}

// ---------------------------------------------------------------- pictures and motion

void SkinPortrait::OnEnable() {
    if (!image || image->sprite) return;
    image->sprite = MakeSprite("SkinPortrait", DebriefArt::MonsterPortrait(monster, pattern, color));
}

void LazyPicture::OnEnable() {
    if (image && !image->sprite && paint) image->sprite = paint();
}

void LoopingMotion::OnEnable() {
    Transform& t = transform();
    if (kind == Kind::Spin) {
        Transform* target = &t;
        // Turns by a full -360 degrees from the current angle, for example from 30 to -330. Both
        // ends look the same, so the linear restart shows no jump.
        tween_ = Tween::To<float>([target] { return target->localEulerAngles().z; },
                                  [target](const float& z) {
                                      target->SetLocalEulerAngles({0.f, 0.f, z});
                                  },
                                  t.localEulerAngles().z - 360.f, period)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Restart)
                     .SetLink(gameObject());
    } else {
        // A pulse cut off by OnDisable can leave the object part swollen, so each run begins from
        // 1. The yoyo takes half the period each way: a period of 1 swells for 0.5 s and shrinks
        // for 0.5 s.
        t.SetLocalScale(Vector3(1.f));
        tween_ = Tween::Scale(t, amount, period * 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
}

void LoopingMotion::OnDisable() {
    tween_.Kill();
}

// ---------------------------------------------------------------- in-level menu

Vibrations* LevelMenu::Haptics() {
    // A found component is kept; while none is found, each call searches again, so a haptics
    // object built later is still picked up.
    if (!vibrations)
        if (GameObject* obj = GameObject::Find(Player::VibrationsObjectName))
            vibrations = obj->GetComponent<Vibrations>();
    return vibrations.get();
}

void LevelMenu::Start() {
    if (!Haptics())
        Debug::LogWarning("LevelMenu: the level has no " + std::string(Player::VibrationsObjectName) +
                          " object; the vibration switch does nothing");
}

void LevelMenu::ShowSwitches() {
    if (paintIcons) {
        // Moved out and cleared before the call, so the painting runs once and the function stays
        // alive while it runs, even if it touches paintIcons.
        std::function<void(LevelMenu&)> paint = std::move(paintIcons);
        paintIcons = nullptr;
        paint(*this);
    }
    if (audioControll) audioControll->UpdateVibration();
    if (Vibrations* v = Haptics()) {
        // Scene wiring: the haptics object is built after the menu, so the menu hands it
        // the switch's pictures once they are painted.
        if (!v->icoVibration) {
            v->icoVibration = icoVibration;
            v->onVibration = onVibration;
            v->offVibration = offVibration;
        }
        // Comes after the pictures are handed over, so the switch has them when it refreshes.
        v->UpdateVibration();
    }
}

bool LevelMenu::isOpen() const {
    return popup && popup->activeSelf();
}

void LevelMenu::Open() {
    if (!popup || isOpen()) return;
    RoomControll* room = Room();
    // Once the level is decided its own panel is the way on.
    if (room && (room->isGameOver || room->isWinOver)) return;
    // Over whatever the level put on its screen after the menu.
    transform().SetAsLastSibling();
    popup->SetActive(true);
    ShowSwitches();
    PauseGame::ins->Pause(true);
    // Remembers that this menu asked for the pause, so Close lifts it once and only if it was
    // taken.
    paused_ = true;
    Transform& t = popup->transform();
    Tween::Kill(&t);
    t.SetLocalScale(Vector3(0.9f));
    // Unscaled time, as the game has just been paused.
    Tween::Scale(t, 1.f, 0.22f).SetEase(Ease::OutBack).SetUpdate(true);
}

void LevelMenu::Close() {
    if (popup) popup->SetActive(false);
    // Close can run twice, as when Restart closes the menu and OnDisable follows; the second call
    // leaves the pause alone.
    if (paused_) {
        paused_ = false;
        PauseGame::ins->Pause(false);
    }
}

void LevelMenu::OnDisable() {
    // The menu never leaves the game frozen behind it.
    Close();
}

void LevelMenu::ToggleSound() {
    if (audioControll) audioControll->OnEnebleVibration();
}

void LevelMenu::ToggleVibration() {
    if (Vibrations* v = Haptics()) v->OnEnebleVibration();
}

void LevelMenu::Restart() {
    // The pause is lifted before the level is left.
    Close();
    if (finalGameUI) finalGameUI->GUIRestart();
}

void LevelMenu::ExitLobby() {
    Close();
    if (finalGameUI) finalGameUI->GUIExitLobby();
}
