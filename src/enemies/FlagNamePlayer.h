// The player's own label in the PvP arena: "You" and the flag of the phone's country,
// asked of the flags package when the label starts. Without a location (no connection)
// the flag set in the scene stays.
#pragma once

#include "platform/core/Core.h"
#include "platform/ui/Texture.h"

class Image;
class Text;

class FlagNamePlayer : public Component {
public:
    static constexpr const char* YouText = "You";
    static constexpr const char* NoLocationError = "You must be connected to internet";

    // Scene data, in the order a scene sets them.
    bool isUse = false;
    Ref<Image> flag;
    Ref<Text> nameUser;

    // The picture the label shows (the arena's finish screen puts it on the player's row).
    SpriteRef PlayerFlag() const;

    void Start() override;
};
