// The slot-machine reel of an ability offer: its visible slots, and the spin that runs
// through the catalogue and settles on the offer when the reel's animation is played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Texture.h"

class Image;
class Text;
class Animator;
class CanvasGroup;
class AbilityButton;

// One visible slot of a reel: a catalogue entry's name, icon and background colour.
class SlotMashine : public Component {
public:
    Ref<Text> textNameAbility;
    Ref<Image> icoAbility;
    Ref<Image> backImage;

    void UpdateSlot(const std::string& name, const SpriteRef& ico, const Color& color);
};

// Spins its slots as a drum: entries fall through the window, the middle slot is the
// one in front, the others dim and flatten toward the window's edges. The spin starts
// when the reel's animator plays "Play" (the offer's trigger), eases out over `spinTime`
// and lands with the offer's catalogue entry in the middle; then the reel fades away and
// the offer's own face shows beneath it. What the offer sells never depends on the reel.
class SlotReel : public Component {
public:
    Ref<Animator> animator;
    Ref<AbilityButton> button;
    // Top to bottom; three are visible at rest.
    std::vector<Ref<SlotMashine>> slots;
    // Interface pixels from one slot to the next.
    float slotHeight = 150.f;
    float spinTime = 1.4f;
    // Whole rounds of the catalogue before the last, partial one.
    int32_t turns = 2;
    float fadeTime = 0.25f;
    // Faded out once the reel lands.
    Ref<CanvasGroup> group;
    // The offer's face under the reel; it pops when the reel is gone.
    Ref<GameObject> face;

    void Update() override;

    bool spinning() const { return spinning_; }
    bool landed() const { return landed_; }
    // The catalogue entry in the middle slot.
    int32_t middleEntry() const { return middle_; }

private:
    void Reset();
    void Begin();
    void Land();
    // `s` slots travelled since the start of the spin.
    void Layout(float s);

    int seenStarts_ = 0;
    int32_t seenOffer_ = -1;
    bool spinning_ = false;
    bool landed_ = false;
    float elapsed_ = 0.f;
    int32_t steps_ = 0;
    int32_t start_ = 0;
    int32_t middle_ = -1;
    std::vector<int64_t> shown_;
};
