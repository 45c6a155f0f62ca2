/*
 * Fills in the label's name at once and its flag when the location lookup answers, or switches the
 * whole object off when the label is not in use.
 */
#include "enemies/FlagNamePlayer.h"

#include "platform/sdk/CountryFlags.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Gives null when no image is assigned.
SpriteRef FlagNamePlayer::PlayerFlag() const {
    return flag ? flag->sprite : nullptr;
}

void FlagNamePlayer::Start() {
    gameObject().SetActive(isUse);
    if (!isUse) return;
    if (nameUser) nameUser->text = YouText;
    // The answer comes a frame later; the label may be gone by then.
    Ref<FlagNamePlayer> self(this);
    CountryFlags::GetLocation([self](const LocationInfo& location) {
        if (!self) return;
        if (location.networkError) {
            Debug::LogError(std::string(NoLocationError) + " (" + location.error + ")");
            return;
        }
        if (self->flag) self->flag->sprite = CountryFlags::GetFlag(location.countryCode);
    });
}
