#include "level/Follow.h"

#include "contracts/RemoteConfig.h"
#include "core/GameData.h"
#include "platform/render/Camera.h"

float Follow::FieldOfViewFor(const std::string& cameraPos) {
    return cameraPos == "low" ? LowFieldOfView : HighFieldOfView;
}

void Follow::OnEnable() {
    remoteSubscription_ = IRemoteConfig::RemoteConfigRecieved.Subscribe([this] { UpdateCameraPos(); });
}

void Follow::OnDisable() {
    remoteSubscription_.Reset();
}

void Follow::Start() {
    UpdateCameraPos();
}

void Follow::UpdateCameraPos() {
    if (!camera) camera = Camera::main();
    if (!camera) return;
    // Before the remote values arrive (or without the manager) the setting is "high".
    const std::string cameraPos = IRemoteConfig::Instance->CameraPos;
    camera->fieldOfView = FieldOfViewFor(cameraPos);
}

// After everyone's Update, so the rig sees where the monster went this frame.
void Follow::LateUpdate() {
    if (!target) return;
    const GameData* data = &*GameData::ins;
    // Without a valid selection (empty monster tables) there is no distance to keep.
    const bool selected =
        data->selectUnit >= 0 && data->selectUnit < static_cast<int32_t>(data->playerUnits.size());
    const Vector3 shear = selected ? data->ShearDistance() : Vector3(0.f);
    transform().SetPosition(target->transform().position() - shear);
}
