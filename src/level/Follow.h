// The camera rig: keeps the selected monster's camera distance behind its target, and sets
// the camera's field of view from the remote camera setting.
#pragma once

#include <string>

#include "platform/core/Core.h"

class Camera;

class Follow : public Component {
public:
    static constexpr float LowFieldOfView = 60.f;
    static constexpr float HighFieldOfView = 80.f;

    // The object followed.
    Ref<GameObject> target;
    // The camera whose view is set; the main camera when unset.
    Ref<Camera> camera;

    // 60 for "low", 80 for "high" and for every other text.
    static float FieldOfViewFor(const std::string& cameraPos);
    // Applies the current remote setting to the camera.
    void UpdateCameraPos();

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    Subscription remoteSubscription_;
};
