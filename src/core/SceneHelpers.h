// Small components the scenes wire to buttons and texts: scene loaders, the restart
// button, the finish trigger, the tap-to-start overlay, the pointer marker and the
// coin and level captions.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Core.h"

class XPromoManager;
class RectTransform;
class Text;
class Collider;

// Loads `nameScene` at start, when it is set.
class LoadScene : public Component {
public:
    std::string nameScene;
    void Start() override;
};

// Refreshes the cross-promotion objects.
class RestartScene : public Component {
public:
    Ref<XPromoManager> xpromoManager;
    void Restart();
};

class RestartButton : public Component {
public:
    void Restart();
};

// Shows `finishUI` when the player enters its trigger.
class Finish : public Component {
public:
    Ref<GameObject> finishUI;
    void OnTriggerEnter(Collider& other) override;
};

// The tap-to-start overlay of a level: the first tap after the ability draw hides it.
class Close : public Component {
public:
    void Update() override;
};

class CloseGameObject : public Component {
public:
    void Close();
};

// An on-screen marker that follows the pointer and shrinks while it is held.
class CursorHelp : public Component {
public:
    Ref<RectTransform> rectTransform;
    void Update() override;
};

// "Level " and the stored "Level" value.
class NumLevel : public Component {
public:
    void Start() override;
};

class TextLevel : public Component {
public:
    Ref<Text> textCount;
    std::string _levelText;
    void Start() override;
};

class TextCoins : public Component {
public:
    Ref<Text> textCount;
    std::string prefix;
    void Update() override;
};

class Coins : public Component {
public:
    std::vector<Ref<Text>> _textCountCoin;
    std::string prefix;
    void Awake() override;
    void Update() override;
    void Add();
    void Add(int count);

private:
    void Refresh();
};
