// The small pieces that tie the lobby to the start of a level: a point of the lobby's
// level progress bar (one per level of the current group of five), the shop button that
// shows once a level is completed, the skin shop opening by itself at set progress counts
// after a level played in this run, and, in a level, the ability draw opened once the
// try-monster offer has closed.
#pragma once

#include <cstdint>

#include "platform/core/Core.h"

class AbilityManager;
class ITryMonsterOffer;
class Image;
class Shop;
class Text;

class ProgressPointLevel : public Component {
public:
    // Scene data.
    // The point's place in the group of five, 0 to 4.
    int32_t level = 0;
    Ref<Image> mainImage;
    Ref<Image> childImage;
    // The line leading to the point; the first point has none.
    Ref<Image> lineImage;
    Ref<Text> textNumLevel;
    Color activatedColor = Color::Hex(0xFFC23A);
    Color deactivatedColor = Color::Hex(0x4A5680);

    void Update() override;

    // The level index the point stands for with `completed` levels done: its place in the
    // current group of five.
    static int32_t LevelIndex(int32_t place, int32_t completed);

private:
    int32_t shownNumber_ = -1;
};

class ControllOpenUIEllement : public Component {
public:
    // The skin shop's lobby button: shown once a level has been completed.
    Ref<GameObject> shopSkin;

    void Awake() override;
};

class OpenOffers : public Component {
public:
    // Completed-level counts at which the shop opens by itself after a level of this run.
    static constexpr int32_t ShopLevels[2] = {3, 7};

    Ref<Shop> shop;

    void Start() override;
};

class StartLevelUIHandler : public Component {
public:
    Ref<AbilityManager> _abilityManager;
    Ref<ITryMonsterOffer> _tryMonsterOffer;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnOfferClosed();
    Subscription closed_;
};
