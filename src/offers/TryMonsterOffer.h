// Before a level starts: a panel offering to play this one level with another monster in
// a given skin, for a rewarded video. Each showing presents the next entry of a fixed
// list, and the place in the list is saved at once, so successive levels offer successive
// monsters and skins, starting over after the last. Closing the panel, taken or skipped,
// tells its listeners (the level's start goes on with the ability draw).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/TryMonsterView.h"
#include "platform/core/Core.h"

class CanvasGroup;
class Text;

struct MonsterSkinUI {
    // What the panel calls the offer ("Spider Neon").
    std::string SkinMonsterName;
    int32_t IndexMonster = 0;
    int32_t IndexSkin = 0;
    // The offer's picture in the panel, shown while it is on offer.
    Ref<GameObject> _monsterIcon;
};

class TryMonsterOffer : public ITryMonsterOffer {
public:
    static constexpr const char* OfferIndexKey = "BeforeStartMonsterOfferIndex";
    static constexpr const char* Placement = "TryMonsterLevel";
    // The skip button shows this long after the panel opens, fading in over the second figure.
    static constexpr float SkipDelay = 2.f;
    static constexpr float SkipFade = 0.5f;

    // Scene data.
    std::vector<MonsterSkinUI> _monsterSkinsUI;
    Ref<GameObject> _offerPanel;
    Ref<CanvasGroup> _skipButton;
    // Optional: where the name of the offer on show is written.
    Ref<Text> _offerName;

    // The place of the next offer in the list.
    int32_t _currentOfferIndex = 0;
    // OfferClosed and the static ChangeMonsterSkin are the contract's.

    void Awake() override;

    void Init();
    // Whether the offer is shown when a level starts: always.
    bool ShowAtStart() const { return true; }
    void SwitchOfferPan(bool value);
    // The panel's video button.
    void RequestRVMonsterOffer();
    // The skip button.
    void Skip();
    // The reward: the level is played with the offer just shown.
    void ChangeMonsterForLevel();
    void LoadOfferData();
    void SaveOfferData();

    // Between an opening and the next closing.
    bool IsPanelOpen() const;

private:
    void UpdateOfferView();
    void FadeInSkip();
    bool open_ = false;
};
