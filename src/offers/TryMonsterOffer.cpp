#include "offers/TryMonsterOffer.h"

#include "core/GameData.h"
#include "platform/anim/Tween.h"
#include "platform/storage/Settings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

void TryMonsterOffer::Awake() {
    LoadOfferData();
}

void TryMonsterOffer::LoadOfferData() {
    if (PlayerPrefs::HasKey(OfferIndexKey)) _currentOfferIndex = PlayerPrefs::GetInt(OfferIndexKey);
}

void TryMonsterOffer::SaveOfferData() {
    PlayerPrefs::SetInt(OfferIndexKey, _currentOfferIndex);
    PlayerPrefs::Save();
}

void TryMonsterOffer::Init() {
    SwitchOfferPan(true);
}

bool TryMonsterOffer::IsPanelOpen() const {
    return open_;
}

void TryMonsterOffer::SwitchOfferPan(bool value) {
    if (!value) {
        open_ = false;
        if (_offerPanel) _offerPanel->SetActive(false);
        OfferClosed.Raise();
        return;
    }
    if (_monsterSkinsUI.empty()) {
        // Nothing to offer: the level's start goes on as if the offer had been skipped.
        Debug::LogWarning("TryMonsterOffer on " + gameObject().name + ": no offers in the list");
        OfferClosed.Raise();
        return;
    }
    open_ = true;
    if (_offerPanel) _offerPanel->SetActive(true);
    UpdateOfferView();
    FadeInSkip();
}

void TryMonsterOffer::UpdateOfferView() {
    const int32_t count = static_cast<int32_t>(_monsterSkinsUI.size());
    // A saved place outside the list (the list was shortened since) starts it over.
    if (_currentOfferIndex < 0 || _currentOfferIndex >= count) _currentOfferIndex = 0;
    for (int32_t i = 0; i < count; ++i)
        if (_monsterSkinsUI[i]._monsterIcon)
            _monsterSkinsUI[i]._monsterIcon->SetActive(i == _currentOfferIndex);
    if (_offerName) _offerName->text = _monsterSkinsUI[_currentOfferIndex].SkinMonsterName;
    // Advanced as it is shown, so an offer skipped is not offered again at the next level.
    ++_currentOfferIndex;
    SaveOfferData();
}

void TryMonsterOffer::FadeInSkip() {
    if (!_skipButton) return;
    CanvasGroup* skip = _skipButton.get();
    Tween::Kill(skip);
    // Not to be tapped before it shows: a player reaching for the video button must not
    // skip the offer by a hair.
    skip->SetAlpha(0.f);
    skip->interactable = false;
    Ref<CanvasGroup> ref(skip);
    Tween::Fade(*skip, 1.f, SkipFade).SetDelay(SkipDelay).OnComplete([ref] {
        if (ref) ref->interactable = true;
    });
}

void TryMonsterOffer::RequestRVMonsterOffer() {
    Ref<TryMonsterOffer> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->ChangeMonsterForLevel();
        },
        Placement);
}

void TryMonsterOffer::Skip() {
    SwitchOfferPan(false);
}

void TryMonsterOffer::ChangeMonsterForLevel() {
    Debug::Log("ChangeMonsterForLevel");
    // A reward that arrives once the panel has gone (skipped meanwhile) changes nothing: the
    // level has started with its own monster.
    if (!IsPanelOpen()) return;
    const int32_t shown = _currentOfferIndex - 1;
    if (shown >= 0 && shown < static_cast<int32_t>(_monsterSkinsUI.size()))
        ChangeMonsterSkin.Raise(_monsterSkinsUI[shown].IndexMonster, _monsterSkinsUI[shown].IndexSkin);
    SwitchOfferPan(false);
}
