// The health bar over one enemy: hit points as a number and a fill, flashing opaque on
// every change and fading out over two seconds (or kept up while the enemy lives).
// Over a PvP opponent it also shows the player name and flag it hands the opponent.
#pragma once

#include <cstdint>
#include <functional>

#include "contracts/PlayerInfo.h"
#include "platform/core/Core.h"

class CanvasGroup;
class IEnemy;
class Image;
class Text;

class HealthUI : public Component {
public:
    // Opacity lost per second of game time.
    static constexpr float FadeRate = 0.5f;

    // Where PvP identities come from: the name-and-country picker plugs itself in here.
    // While nothing is plugged in, opponents keep the identity they have.
    static std::function<PlayerInfo()> identityPicker;

    // Scene data and state, in the order a scene sets them.
    Ref<Text> textHP;
    Ref<Image> lineHP;
    Ref<IEnemy> enemy;  // the opponent above which the bar stands when unset
    int32_t maxHP = 0;  // taken at the first frame
    Ref<CanvasGroup> canvasGroup;
    int32_t saveHp = 0;
    bool allTime = false;
    bool useFlag = false;
    Ref<GameObject> goFlag;
    Ref<Image> imgFlag;
    Ref<Text> nameUnit;

    void Awake() override;
    void Update() override;
    // The opponent, the group and the elements, asked for before the walk gets here.
    void Ahead() const override;

private:
    void GiveIdentity();
    void SetAlpha(float alpha);
    float Alpha() const;
    void Show(int32_t shown);

    // What the number and the fill were last given, and where: a health that holds leaves
    // both elements untouched.
    Ref<Text> shownText_;
    Ref<Image> shownLine_;
    int32_t shownHp_ = 0, shownMax_ = 0;
};
