// Gives an image its picture the first time the image's object shows. A screen built with
// many pictures of which few are ever seen (one offer of a list, the icon of an ability the
// level never draws) paints only those that are: a load does not wait for the rest.
#pragma once

#include <functional>

#include "platform/core/Core.h"
#include "platform/ui/Image.h"

class SpriteOnShow : public Component {
public:
    Ref<Image> image;
    // Called once, when the object first shows and the image has no picture yet.
    std::function<SpriteRef()> paint;

    void OnEnable() override {
        if (!image || image->sprite || !paint) return;
        image->sprite = paint();
        paint = nullptr;
    }

    // Puts one on `image`'s object.
    static SpriteOnShow* On(Image& image, std::function<SpriteRef()> paint) {
        auto* lazy = image.gameObject().AddComponent<SpriteOnShow>();
        lazy->image = &image;
        lazy->paint = std::move(paint);
        return lazy;
    }
};
