// What the game's own ad network draws: the full-screen house ad (the game promoting
// itself) over everything, and the house banner strip at an edge of the screen. Both
// are interface objects of the run-long scene; DesktopAdNetwork decides when they show
// and hears their taps.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Rect.h"

class Button;
class Canvas;
class Image;
class RectTransform;
class Text;

enum class HouseAdFormat { Interstitial, Rewarded };

// A rectangle with round corners in one colour, filling its object's rectangle, from
// seven pieces that never overlap (so a see-through colour stays even): a middle column,
// two side strips between the corners, and four quarters of the circle sprite. The
// radius is in the parent's units.
class RoundedFill final : public Component {
public:
    void Build(Color color, float radius, bool takesTaps);
    void SetRadius(float radius);

private:
    Image* middle_ = nullptr;
    Image* left_ = nullptr;
    Image* right_ = nullptr;
    Image* corners_[4] = {};
};

// A dark backdrop that takes every tap, a rounded panel with the promotion (title, a drawn
// monster, a call to action), a countdown and the close control at the top right. Its
// canvas sorts above every canvas of the game, so a tap never reaches the game under it.
class HouseAdView final : public Component {
public:
    // Drawn above every canvas of the game (they keep the default order, 0).
    static constexpr int SortingOrder = 32000;

    // Builds the view in the run-long scene of the running engine, closed.
    static HouseAdView* Create();

    // Opens it for an ad of `format` with `seconds` on the countdown. A rewarded video can
    // be closed from the start (the reward is skipped then); an interstitial's close
    // control appears when its countdown ends.
    void Open(HouseAdFormat format, int seconds);
    void Close();
    bool isOpen() const;

    // Whole seconds left on the countdown; 0 ends it (the interstitial's close control
    // appears, the rewarded video's countdown says the reward is granted).
    void SetSecondsLeft(int seconds);
    int secondsLeft() const { return secondsLeft_; }

    // Follows the screen's size and safe area; allocates nothing while they stay.
    void FitScreen();

    // A tap on the close control, and on the call to action.
    Event<> closeTapped;
    Event<> actionTapped;

    Canvas* canvas = nullptr;
    Image* backdrop = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* hero = nullptr;
    Button* closeButton = nullptr;
    Button* actionButton = nullptr;
    Text* countdown = nullptr;
    Text* title = nullptr;

private:
    void ShowCountdown();

    HouseAdFormat format_ = HouseAdFormat::Rewarded;
    int secondsLeft_ = 0;
    GameObject* pill_ = nullptr;
    GameObject* ring_ = nullptr;
    Text* ringText_ = nullptr;
    RectTransform* pillRect_ = nullptr;
    RectTransform* ringRect_ = nullptr;
    RectTransform* closeRect_ = nullptr;
    // What FitScreen last fitted, so an unchanged screen costs a few comparisons.
    int fittedWidth_ = -1, fittedHeight_ = -1;
    Rect fittedSafeArea_{};
};

// The house banner: a strip in the background colour, with a small promotion (a drawn
// monster, a line of text and a play button) once an ad has loaded into it. Its canvas
// draws in screen pixels just below the full-screen ad's.
class HouseBannerView final : public Component {
public:
    static constexpr int SortingOrder = HouseAdView::SortingOrder - 1;

    // Builds the strip of one ad unit in the run-long scene, hidden.
    static HouseBannerView* Create(const std::string& adUnitId);

    // Screen pixels, origin at the lower-left corner. Does nothing while it stays the same.
    void Place(const Rect& screenRect);
    void SetBackground(const Color& color);
    // Shows the promotion (an ad has loaded) or only the background.
    void SetFilled(bool filled);
    void SetShown(bool shown);
    bool shown() const;

    // A tap on the banner's promotion.
    Event<> tapped;

    Canvas* canvas = nullptr;
    RectTransform* strip = nullptr;
    Image* background = nullptr;
    GameObject* content = nullptr;

private:
    Rect placed_{};
    RectTransform* icon_ = nullptr;
    RectTransform* line_ = nullptr;
    RectTransform* play_ = nullptr;
    Text* nameText_ = nullptr;
    Text* lineText_ = nullptr;
    Text* playText_ = nullptr;
    RoundedFill* tile_ = nullptr;
    RoundedFill* playFill_ = nullptr;
};
