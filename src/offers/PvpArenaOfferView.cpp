/*
 * Shows the arena offer in the lobby and leads the player into the arena. What is visible is
 * derived from the shared IPvpArenaOffer state: Start reads it once, and OnOfferStateChanged works
 * it out again after every change. Update only rewrites the countdown text. Entry goes through
 * EnterPVPBattleAvailable for a free entry or EnterPVPBattleFromRV after a video, and both set
 * entering_ to block further taps. IPvpArenaOffer::Instance must exist before the view is enabled.
 */
#include "offers/PvpArenaOfferView.h"

#include <algorithm>
#include <string>

#include "contracts/AmplitudeManager.h"
#include "contracts/PvpArena.h"
#include "core/GameData.h"
#include "offers/PvpArenaOffer.h"
#include "offers/TimersHandler.h"
#include "platform/anim/Tween.h"
#include "platform/storage/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

void Show(const Ref<GameObject>& obj, bool value) {
    if (obj) obj->SetActive(value);
}

bool Offered(PVPArenaMode mode) {
    return mode == PVPArenaMode::Timer || mode == PVPArenaMode::Reward;
}

}  // namespace

void PvpArenaOfferView::OnEnable() {
    stateSubscription_ =
        IPvpArenaOffer::Instance->PvpOfferStateChanged.Subscribe([this] { OnOfferStateChanged(); });
}

void PvpArenaOfferView::OnDisable() {
    // The handler captures a bare this, so the subscription must not outlast the enabled view.
    stateSubscription_.Reset();
}

void PvpArenaOfferView::Start() {
    CheckProgressBarIcon();
    CheckOfferButton();
    if (IPvpArenaOffer::Instance->PvpArenaMode != PVPArenaMode::None) AutoPopupOffer();
}

// In the timer mode exactly one of FreeEntryReady and CountingDown is true. In any other mode both
// are false, which is how UpdateOfferView comes to show the video button without a countdown.
bool PvpArenaOfferView::FreeEntryReady() const {
    const IPvpArenaOffer& offer = *IPvpArenaOffer::Instance;
    return offer.PvpArenaMode == PVPArenaMode::Timer && offer.PvpModeAvailable;
}

bool PvpArenaOfferView::CountingDown() const {
    const IPvpArenaOffer& offer = *IPvpArenaOffer::Instance;
    return offer.PvpArenaMode == PVPArenaMode::Timer && !offer.PvpModeAvailable;
}

void PvpArenaOfferView::Update() {
    if (!CountingDown()) return;
    const std::string left =
        TimersHandler::Instance ? TimersHandler::Instance->RemainingTime(TimerType::PvpArena) : "--:--";
    if (_timeOfferButton) _timeOfferButton->text = left;
    // The panel's text is written only while the panel is open; the lobby button's text is kept
    // current all the time.
    if (_panelOpened && _timeOfferPanel) _timeOfferPanel->text = left;
}

// ---------------------------------------------------------------- buttons

void PvpArenaOfferView::OfferLobbyButtonClick() {
    if (entering_) return;
    // A ready entry skips the panel and goes straight to the arena; otherwise the panel opens with
    // its video button.
    if (FreeEntryReady()) {
        EnterPVPBattleAvailable();
        AmplitudeManager::Instance->PvpLobbyButtonTimer();
        return;
    }
    SwitchOfferPan(true);
    AmplitudeManager::Instance->PvpSendEvent("PVPOfferLobbyButtonClick");
}

void PvpArenaOfferView::RequestPvpModeRV() {
    if (entering_) return;
    AmplitudeManager::Instance->PvpLobbyRVRequest();
    Ref<PvpArenaOfferView> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->EnterPVPBattleFromRV();
        },
        RewardPlacement);
}

void PvpArenaOfferView::EnterPVPBattleAvailable() {
    if (entering_) return;
    // A tap that raced the countdown's reset (the button is hidden then) enters nothing.
    if (!FreeEntryReady()) {
        Debug::LogWarning("PvpArenaOfferView: no free entry is ready; the arena stays closed");
        return;
    }
    // Nothing in this class sets the flag back, so one successful entry is all a view allows.
    entering_ = true;
    IPvpArenaOffer& offer = *IPvpArenaOffer::Instance;
    // Written before the load, so the way of entry is already recorded when the scene changes.
    offer.PvpModeEnteredWithTimer = true;
    offer.LoadPVPArena();
}

// Needs no free entry, since the video has paid for this one; the countdown and a saved entry are
// left as they are.
void PvpArenaOfferView::EnterPVPBattleFromRV() {
    if (entering_) return;
    entering_ = true;
    IPvpArenaOffer& offer = *IPvpArenaOffer::Instance;
    offer.PvpModeEnteredWithTimer = false;
    offer.LoadPVPArena();
    AmplitudeManager::Instance->PvpLobbyRVComplete();
}

// ---------------------------------------------------------------- views

void PvpArenaOfferView::SwitchOfferPan(bool value) {
    // Over everything else of the lobby, whatever was built after it.
    if (value) transform().SetAsLastSibling();
    Show(_offerPanel, value);
    if (value) {
        UpdateOfferView();
        ShowCloseButtonWithDelay(CloseDelay);
        IPvpArenaOffer& offer = *IPvpArenaOffer::Instance;
        const int32_t count = static_cast<int32_t>(_monsterIcons.size());
        if (count > 0) {
            // A place left from a longer list (another lobby) starts it over.
            if (offer.CurrentIconsIndex < 0 || offer.CurrentIconsIndex >= count) offer.CurrentIconsIndex = 0;
            // The old picture is hidden before the next is shown. With three icons and index 2,
            // icon 2 goes and (2 + 1) % 3 = 0 comes. The index is kept in the offer and not in the
            // view, so a new lobby continues the sequence.
            Show(_monsterIcons[static_cast<size_t>(offer.CurrentIconsIndex)], false);
            offer.CurrentIconsIndex = (offer.CurrentIconsIndex + 1) % count;
            Show(_monsterIcons[static_cast<size_t>(offer.CurrentIconsIndex)], true);
        }
    }
    // Must be set before the call to Update below, which skips the panel's text while this is
    // false.
    _panelOpened = value;
    // The countdown is written at once, not a frame after the panel shows 00:00.
    if (value) Update();
}

void PvpArenaOfferView::SwitchOfferButton(bool value) {
    // With the mode None the button stays hidden even if the caller asks to show it.
    if (IPvpArenaOffer::Instance->PvpArenaMode == PVPArenaMode::None) {
        Show(_offerButton, false);
        return;
    }
    Show(_offerButton, value);
    if (value) UpdateOfferLobbyButtonView();
}

void PvpArenaOfferView::UpdateOfferLobbyButtonView() {
    Show(_timerOfferButton, CountingDown());
}

void PvpArenaOfferView::UpdateOfferView() {
    const bool free = FreeEntryReady();
    const bool counting = CountingDown();
    Show(_playPVPButton, free);
    Show(_rvOfferButton, !free);
    Show(_timeHasComeText, !counting);
    Show(_timerOfferPanel, counting);
}

void PvpArenaOfferView::CheckProgressBarIcon() {
    UpdateProgressBarView(GameData::ins->countCloseLevels < ProgressMarkBelow);
}

void PvpArenaOfferView::UpdateProgressBarView(bool enable) {
    Show(_pvpIconProgressbar, enable && Offered(IPvpArenaOffer::Instance->PvpArenaMode));
}

void PvpArenaOfferView::CheckOfferButton() {
    const PVPArenaMode mode = IPvpArenaOffer::Instance->PvpArenaMode;
    // Returns without hiding anything: this method only switches the button on, and
    // OnOfferStateChanged takes care of switching it off.
    if (GameData::ins->countCloseLevels <= 2 || mode == PVPArenaMode::None) return;
    SwitchOfferButton(true);
    // Reached on every state change; InitTimer itself ignores the call when a countdown was
    // already started or an entry is ready.
    if (mode == PVPArenaMode::Timer) IPvpArenaOffer::Instance->InitTimer();
}

void PvpArenaOfferView::AutoPopupOffer() {
    const int32_t level = GameData::ins->countCloseLevels;
    const bool milestone =
        std::find(std::begin(AutoPopupLevels), std::end(AutoPopupLevels), level) != std::end(AutoPopupLevels);
    // The saved level makes each milestone open once. At level 11 with 6 saved the panel opens and
    // 11 is stored; coming back to the lobby at 11 finds 11 >= 11 and does nothing.
    if (!milestone || LastPopupOnLevel() >= level) return;
    SwitchOfferPan(true);
    SaveAutoPopupData(level);
    AmplitudeManager::Instance->PvpSendEvent("PVPOfferAutoPopup");
}

int32_t PvpArenaOfferView::LastPopupOnLevel() const {
    return PlayerPrefs::GetInt(PvpArenaOffer::PopupKey, 0);
}

void PvpArenaOfferView::SaveAutoPopupData(int32_t level) {
    PlayerPrefs::SetInt(PvpArenaOffer::PopupKey, level);
    // Flushed at once, so a run that ends abruptly does not bring the same popup back.
    PlayerPrefs::Save();
}

void PvpArenaOfferView::ShowCloseButtonWithDelay(float delay) {
    if (!_exitButton) return;
    Transform& exit = _exitButton->transform();
    // A tween left from an earlier opening would still be waiting. If the panel were reopened
    // after 2 seconds, the old one would bring the button in 1 second later instead of 3.
    Tween::Kill(&exit);
    exit.SetLocalScale(Vector3(0.f));
    Tween::Scale(exit, 1.f, CloseGrow).SetDelay(delay);
}

void PvpArenaOfferView::OnOfferStateChanged() {
    const PVPArenaMode mode = IPvpArenaOffer::Instance->PvpArenaMode;
    if (Offered(mode)) {
        // Only the parts inside the button and the panel are refreshed here; an open panel stays
        // open and a closed one stays closed.
        Show(_timerOfferButton, CountingDown());
        UpdateOfferView();
    } else {
        // The offer has been withdrawn, so a panel the player has open is closed as well.
        SwitchOfferPan(false);
        SwitchOfferButton(false);
    }
    CheckProgressBarIcon();
    CheckOfferButton();
}
