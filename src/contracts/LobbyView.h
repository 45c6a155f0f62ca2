// What the skin shop asks of the lobby controller: stepping through the monsters, the
// refresh of everything that shows the monster on show, and the lobby's own panels once
// the shop has closed over them. The lobby controller implements it; the shop holds it.
#pragma once

#include "platform/core/Core.h"

class ILobbyView : public Component {
public:
    // The next or previous monster, wrapping at the ends, as the lobby's own buttons step
    // (reported as a step by the player). While the lobby is locked they change nothing.
    virtual void SelectNext() = 0;
    virtual void SelectPrew() = 0;
    // Shows the selected monster (its model, surroundings, buttons and upgrade panel) and
    // saves the selection.
    virtual void UpdateMark() = 0;
    // The shop has closed: the lobby's upgrade panel shows the selected monster's figures
    // again, and its model wears the skin the monster wears now.
    virtual void OnShopClosed() = 0;
};
