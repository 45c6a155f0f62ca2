#include "enemies/TargetPointer.h"
#include "level/Room.h"

#include <algorithm>
#include <cmath>

#include "core/GameData.h"
#include "level/RoomControll.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

void TargetPointer::Awake() {
    if (!player) player = GameObject::FindWithTag("Player");
    isArena = SceneManager::activeSceneName() == ArenaScene;
    if (!pointerRectTransform) pointerRectTransform = RectTransform::Of(gameObject());
    // Nothing to point at yet: invisible until the first aim decides.
    Paint(Color::Clear());
}

void TargetPointer::SetTarget(GameObject* _target, ArrowSpecial arrowSpecial) {
    target = _target;
    SpriteRef arrow, ico;
    switch (arrowSpecial) {
        case ArrowSpecial::Enemy:
            arrow = defaultArrow;
            ico = defaultIco;
            break;
        case ArrowSpecial::Defender:
            arrow = dangerArrow;
            ico = defaultIco;
            isDefender = true;
            break;
        case ArrowSpecial::Boss:
            arrow = defaultArrow;
            ico = bossIco;
            break;
        case ArrowSpecial::Health:
            arrow = healthArrow;
            ico = healthIco;
            break;
        default:
            return;
    }
    if (icoArrow) icoArrow->sprite = arrow;
    if (icoPic) icoPic->sprite = ico;
}

bool TargetPointer::RoomOver() const {
    const RoomControll* room = Room();
    return room && (room->isWinOver || room->isGameOver);
}

void TargetPointer::Paint(const Color& color) {
    if (color == painted_ && icoArrow == paintedArrow_ && icoPic == paintedPic_) return;
    if (icoArrow) icoArrow->color = color;
    if (icoPic) icoPic->color = color;
    painted_ = color;
    paintedArrow_ = icoArrow;
    paintedPic_ = icoPic;
}

namespace {
// Every arrow aims from the monster: its point on the screen is worked out once for the
// camera's pose and the monster's place, not once an arrow.
Vector3 MonsterOnScreen(const Camera& camera, const Vector3& monster) {
    struct Seen {
        const Camera* camera = nullptr;
        Vector3 cameraAt{0.f}, monster{0.f};
        Quaternion cameraTurn = QuatMath::identity;
        float fieldOfView = 0.f;
        Rect viewport;
        int width = 0, height = 0;
        Vector3 screen{0.f};
    };
    static Seen seen;
    const Transform& eye = camera.transform();
    const Vector3 at = eye.position();
    const Quaternion turn = eye.rotation();
    if (seen.camera != &camera || seen.cameraAt != at || seen.cameraTurn != turn || seen.monster != monster ||
        seen.fieldOfView != camera.fieldOfView || seen.viewport.x != camera.rect.x ||
        seen.viewport.y != camera.rect.y || seen.viewport.width != camera.rect.width ||
        seen.viewport.height != camera.rect.height || seen.width != Screen::width ||
        seen.height != Screen::height || camera.targetTexture) {
        seen = {&camera,
                at,
                monster,
                turn,
                camera.fieldOfView,
                camera.rect,
                Screen::width,
                Screen::height,
                camera.WorldToScreenPoint(monster)};
    }
    return seen.screen;
}
}  // namespace

bool TargetPointer::Aim(Camera& camera) {
    if (!player) player = GameObject::FindWithTag("Player");
    if (!player || !pointerRectTransform) return false;

    Vector3 t = camera.WorldToScreenPoint(target->transform().position());
    const Vector3 p = MonsterOnScreen(camera, player->transform().position());
    // Screen pixels and depth together, as the direction has always been taken.
    const Vector3 d = VecMath::Normalized(t - p);
    const float width = static_cast<float>(Screen::width), height = static_cast<float>(Screen::height);
    // Visibility is judged on the point as projected, before a point behind the camera
    // is mirrored onto the screen edge.
    const bool offScreen = t.x < 0.f || t.y < BottomBand || t.x > width || t.y > height;
    Paint(offScreen ? mainColor : Color::Clear());

    // A turn about the screen's normal alone, by the angle between the direction and the
    // screen's up (to the right turns clockwise). A point behind the camera is mirrored,
    // and the arrow turned round by a further half turn to point where the target really
    // is. The turn's half-angle is had from the cosine itself, with no trigonometry:
    // cos(a/2) = sqrt((1 + cos a) / 2) and sin(a/2) = sqrt((1 - cos a) / 2).
    const float cosine = Mathf::Clamp(d.y, -1.f, 1.f);
    const float halfCos = std::sqrt(0.5f * (1.f + cosine)), halfSin = std::sqrt(0.5f * (1.f - cosine));
    const float side = d.x < 0.f ? -1.f : 1.f;
    Quaternion rotation = QuatMath::AboutZ(halfCos, -side * halfSin);
    if (t.z < 0.f) {
        rotation = QuatMath::AboutZ(side * halfSin, halfCos);
        t = -t;
    }
    // A screen lower than the band still keeps the arrow out of it.
    const float x = Mathf::Clamp(t.x, 0.f, width);
    const float y = Mathf::Clamp(t.y, BottomBand, std::max(height, BottomBand));
    Transform& arrow = pointerRectTransform->transform();
    const Transform* layer = arrow.parent();
    const Vector3 at{x, y, t.z};
    // Turned and placed in one change of the arrow.
    arrow.SetLocalPose(layer ? layer->InverseTransformPoint(at) : at, rotation, arrow.localScale());
    if (playerIco) {
        // The icon inside stands upright against the turn just given: the arrow's world turn
        // is known here without working its pose out again.
        Transform& ico = playerIco->transform();
        if (ico.parent() == &arrow)
            ico.SetLocalRotation(
                QuatMath::Inverse((layer ? layer->rotation() : QuatMath::identity) * rotation));
        else
            ico.SetRotation(QuatMath::identity);
    }
    return true;
}

void TargetPointer::Ahead() const {
    // The whole object: its transform, and so the pose, lives inside it.
    target.PrefetchTarget(sizeof(GameObject));
    playerIco.PrefetchTarget(sizeof(GameObject));
    icoArrow.PrefetchTarget();
    icoPic.PrefetchTarget();
}

void TargetPointer::Update() {
    if (target) {
        if (isDefender) transform().SetAsLastSibling();
        Camera* camera = Camera::main();
        // Without a camera or a monster there is no edge to point from. Aiming keeps the
        // icon upright inside the turned arrow.
        if (!camera || !Aim(*camera)) {
            Paint(Color::Clear());
            if (playerIco) playerIco->transform().SetRotation(QuatMath::identity);
        }
    }
    if (!target || RoomOver() || !target->activeInHierarchy()) Paint(Color::Clear());
}
