#include "abilities/SlotMashine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "abilities/AbilityButton.h"
#include "abilities/AbilityManager.h"
#include "core/GameData.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Easing.h"
#include "platform/anim/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void SlotMashine::UpdateSlot(const std::string& name, const SpriteRef& ico, const Color& color) {
    if (textNameAbility) {
        textNameAbility->text = name;
        textNameAbility->font = AbilityNameFont();
    }
    if (icoAbility) icoAbility->sprite = ico;
    if (backImage) backImage->color = color;
}

namespace {

int32_t Wrap(int64_t value, int32_t count) {
    const int64_t r = value % count;
    return static_cast<int32_t>(r < 0 ? r + count : r);
}

const AbilityManager* Manager() {
    return dynamic_cast<const AbilityManager*>(GameData::ins->ability.get());
}

}  // namespace

void SlotReel::Update() {
    if (button && button->offerCount() != seenOffer_) {
        seenOffer_ = button->offerCount();
        Reset();
    }
    // The offer fires "Play" on the reel's animator; a clip of that name consumes it.
    if (animator && animator->ClipStartCount("Play") != seenStarts_) {
        seenStarts_ = animator->ClipStartCount("Play");
        Begin();
    }
    if (!spinning_) return;
    elapsed_ += Time::deltaTime();
    const float t = spinTime > 0.f ? std::min(elapsed_ / spinTime, 1.f) : 1.f;
    Layout(Easing::Evaluate(Ease::OutCubic, t) * static_cast<float>(steps_));
    if (t >= 1.f) Land();
}

void SlotReel::Reset() {
    spinning_ = landed_ = false;
    elapsed_ = 0.f;
    steps_ = 0;
    start_ = button ? button->reelStart() : 0;
    shown_.assign(slots.size(), INT64_MIN);
    if (group) {
        Tween::Kill(group.get());
        group->SetAlpha(1.f);
    }
    Layout(0.f);
}

void SlotReel::Begin() {
    const AbilityManager* manager = Manager();
    const int32_t entries = manager ? manager->CountAbility() : 0;
    if (entries == 0 || slots.empty()) return;
    Reset();
    // Element m of the endless strip shows entry (start + m); after s slots element
    // 1 - s is in the middle, so the spin's length picks the entry it lands on.
    const int32_t target = button ? manager->CatalogueIndex(button->_useAbility.special) : -1;
    const int32_t rest = target < 0 ? 0 : Wrap(static_cast<int64_t>(start_) + 1 - target, entries);
    steps_ = rest + std::max(turns, 0) * entries;
    spinning_ = steps_ > 0;
    if (!spinning_) Land();
}

void SlotReel::Land() {
    Layout(static_cast<float>(steps_));
    spinning_ = false;
    landed_ = true;
    if (group) Tween::Fade(*group, 0.f, fadeTime);
    if (face) {
        Transform& t = face->transform();
        t.SetLocalScale(Vector3(0.82f));
        Tween::Scale(t, 1.f, 0.3f).SetEase(Ease::OutBack);
    }
}

void SlotReel::Layout(float s) {
    const AbilityManager* manager = Manager();
    const int32_t entries = manager ? manager->CountAbility() : 0;
    const int32_t count = static_cast<int32_t>(slots.size());
    if (entries == 0 || count == 0) return;
    if (shown_.size() != slots.size()) shown_.assign(slots.size(), INT64_MIN);
    // The strip's rows run from +1 (top) through 0 (middle) to -1; a slot leaving the
    // window at the bottom comes back at the top with the entry `count` further on.
    const float half = static_cast<float>(count) * 0.5f;
    const float fromTop = static_cast<float>(count - 1) * 0.5f;
    for (int32_t i = 0; i < count; ++i) {
        SlotMashine* slot = slots[static_cast<size_t>(i)].get();
        if (!slot) continue;
        // The one element of this slot's residue class with its row in (-half, half].
        const float lowest = fromTop - half - s;
        const int64_t k =
            static_cast<int64_t>(std::ceil((lowest - static_cast<float>(i)) / static_cast<float>(count)));
        const int64_t m = i + k * count;
        const float row = fromTop - static_cast<float>(m) - s;
        if (shown_[static_cast<size_t>(i)] != m) {
            shown_[static_cast<size_t>(i)] = m;
            const int32_t entry = Wrap(static_cast<int64_t>(start_) + m, entries);
            slot->UpdateSlot(
                AbilityNameTranslation(manager->GetNameAbility(entry)), manager->GetIcoAbility(entry),
                button ? button->GetBackColor(manager->GetSpecialAbility(entry)) : Color::White());
        }
        if (std::fabs(row) < 0.5f) middle_ = Wrap(static_cast<int64_t>(start_) + m, entries);
        auto* rt = RectTransform::Of(slot->gameObject());
        rt->SetAnchoredPosition(Vector2(0.f, row * slotHeight));
        // A drum: flatter and dimmer away from the front.
        const float distance = std::fabs(row);
        rt->SetLocalScale(Vector3(1.f, std::max(std::cos(distance * 0.75f), 0.05f), 1.f));
        if (auto* fade = slot->GetComponent<CanvasGroup>())
            fade->SetAlpha(std::clamp(half - distance, 0.f, 1.f));
    }
}
