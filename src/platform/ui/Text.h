// Text labels: what to write and how it should look.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A text label. Glyphs are the renderer's business (it lays out `text` with the named
// font inside the rectangle); here is what to write and how it should look.
class Text : public Graphic {
public:
    std::string text;
    std::string font = "Default";
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    // The outlined look of the game's captions; no outline while the width is 0.
    Color outlineColor = Color::Black();
    float outlineWidth = 0.f;

    // Text has no quads of its own.
    void PopulateMesh(std::vector<UIVertex>&) override {}
};
