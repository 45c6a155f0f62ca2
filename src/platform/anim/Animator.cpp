/*
 * Animates a model in code by laying a pose offset over whatever transform it already has. Setters
 * store named parameters; LateUpdate then turns set triggers into clip starts, blends topple, walk
 * and running clips into one pose and applies it. The offset applied last is kept in last_ and
 * taken out before the next goes in, so movement added by other code survives. A clip whose time
 * is below 0 is stopped.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Easing.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

constexpr float kMoveBlendSeconds = 0.15f;
constexpr float kSwayDegrees = 4.f;
// Scale offsets never reach 0, so they can always be divided back out.
constexpr float kMinScaleFactor = 0.05f;

bool SamePose(const AnimatorPose& a, const AnimatorPose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

// Positions add without being turned by the first rotation, so a clip's shift keeps its axes even
// while the model topples.
AnimatorPose Compose(const AnimatorPose& a, const AnimatorPose& b) {
    return {a.position + b.position, a.rotation * b.rotation, a.scale * b.scale};
}

}  // namespace

// --- Parameters ---

Animator::Param& Animator::Slot(std::string_view name, ParamKind kind) {
    // Setting a name through another setter changes its kind in place. The returned reference
    // holds only until another parameter is added.
    for (auto& p : params_)
        if (p.name == name) {
            p.kind = kind;
            return p;
        }
    params_.push_back(Param{std::string(name), kind});
    return params_.back();
}

const Animator::Param* Animator::Find(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::Record(AnimatorRecordKind kind, std::string_view name, float value) {
    if (recordLimit == 0) return;
    if (records_.size() >= recordLimit) {
        // Drop the older half at once, so a busy animator trims rarely.
        records_.erase(records_.begin(), records_.begin() + static_cast<long>(records_.size() / 2 + 1));
    }
    records_.push_back({kind, std::string(name), value, Time::frameCount()});
}

void Animator::SetBool(std::string_view name, bool value) {
    Write(Slot(name, ParamKind::Bool), value ? 1.f : 0.f);
    // Standing up again (a revive) also lifts a topple that a trigger started.
    if (name == "Die" && !value) dieLatched_ = false;
    Record(AnimatorRecordKind::Bool, name, value ? 1.f : 0.f);
}

// The three names Evaluate needs are mirrored here to spare it lookups by name every frame. A
// value changed without this method would leave the mirror stale.
void Animator::Write(Param& p, float value) {
    p.value = value;
    if (p.name == "Die")
        dieValue_ = value;
    else if (p.name == "Move")
        moveValue_ = value;
    else if (p.name == "Speed")
        speedValue_ = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->value != 0.f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        Debug::LogWarning("Animator on " + gameObject().name + ": float \"" + std::string(name) +
                          "\" must be a finite number; the value was ignored");
        return;
    }
    Write(Slot(name, ParamKind::Float), value);
    Record(AnimatorRecordKind::Float, name, value);
}

float Animator::GetFloat(std::string_view name) const {
    const Param* p = Find(name);
    return p ? p->value : 0.f;
}

void Animator::SetInteger(std::string_view name, int value) {
    // Parameters of every kind are stored as a float, so integers are exact only up to 16,777,216
    // in size.
    Write(Slot(name, ParamKind::Int), static_cast<float>(value));
    Record(AnimatorRecordKind::Int, name, static_cast<float>(value));
}

int Animator::GetInteger(std::string_view name) const {
    const Param* p = Find(name);
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}

void Animator::SetTrigger(std::string_view name) {
    Param& p = Slot(name, ParamKind::Trigger);
    Write(p, 1.f);
    // Counts settings, not starts: two calls before the next LateUpdate add 2 here but start the
    // clip once.
    ++p.triggerCount;
    triggersArmed_ = true;
    Record(AnimatorRecordKind::Trigger, name, 1.f);
}

void Animator::ResetTrigger(std::string_view name) {
    Write(Slot(name, ParamKind::Trigger), 0.f);
    Record(AnimatorRecordKind::ResetTrigger, name, 0.f);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->kind == ParamKind::Trigger && p->value != 0.f;
}

int Animator::TriggerCount(std::string_view name) const {
    const Param* p = Find(name);
    return p ? p->triggerCount : 0;
}

int Animator::ClipStartCount(std::string_view name) const {
    const Param* p = Find(name);
    return p ? p->clipStarts : 0;
}

// --- Clips ---

void Animator::EnsureBuiltInClips() {
    if (builtIns_) return;
    builtIns_ = true;
    // The poses read the tuning fields on each call. With hitSquash 0.2, the middle of the clip
    // gives s = 0.2 and a scale of (1.1, 0.8, 1.1); the sine is 0 at both ends, so nothing snaps.
    clips_.push_back({"Hit", hitDuration, [this](float t) {
                          float s = std::sin(Mathf::PI * t) * hitSquash;
                          AnimatorPose p;
                          p.scale = Vector3(1.f + 0.5f * s, 1.f - s, 1.f + 0.5f * s);
                          return p;
                      }});
    auto shake = [this](float t) {
        AnimatorPose p;
        float seconds = t * shakeDuration;
        // Works in seconds so that shakeFrequency means full swings per second at any clip length;
        // (1 - t) fades the swing out.
        p.position.x = shakeDistance * (1.f - t) * std::sin(2.f * Mathf::PI * shakeFrequency * seconds);
        return p;
    };
    clips_.push_back({"Play", playDuration, [this, shake](float t) {
                          if (playStyle == PlayStyle::Shake) return shake(t);
                          AnimatorPose p;
                          p.scale = Vector3(1.f + playPunch * std::sin(Mathf::PI * t));
                          return p;
                      }});
    clips_.push_back({"Shake", shakeDuration, shake});
}

Animator::Clip* Animator::FindClip(std::string_view name) {
    EnsureBuiltInClips();
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

const Animator::Clip* Animator::FindClip(std::string_view name) const {
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

void Animator::AddClip(std::string name, float duration, std::function<AnimatorPose(float)> pose) {
    if (!pose || !(duration > 0.f) || !std::isfinite(duration)) {
        Debug::LogWarning("Animator on " + gameObject().name + ": clip \"" + name +
                          "\" needs a pose function and a duration above 0; it was not added");
        return;
    }
    // FindClip makes the built-in clips first, so adding a name such as "Hit" replaces that clip
    // instead of adding a second one.
    if (Clip* c = FindClip(name)) {
        c->duration = duration;
        c->pose = std::move(pose);
        c->time = -1.f;
        return;
    }
    clips_.push_back({std::move(name), duration, std::move(pose)});
}

void Animator::StartClip(std::string_view name) {
    if (name == "Die") {
        // Die needs no clip: the latch keeps the model toppling after the trigger is consumed.
        dieLatched_ = true;
    } else if (Clip* c = FindClip(name)) {
        // Built-in clips pick up tuning changed since they were made.
        if (name == "Hit") c->duration = hitDuration;
        // In shake style the length must be shakeDuration, because the shake pose multiplies t by
        // it to get seconds.
        if (name == "Play") c->duration = playStyle == PlayStyle::Shake ? shakeDuration : playDuration;
        if (name == "Shake") c->duration = shakeDuration;
        c->duration = std::max(c->duration, 1e-3f);
        c->time = 0.f;
    } else {
        return;
    }
    // Slot overwrites the kind, so the existing one is passed back to let a bool or float
    // parameter keep its own.
    ++Slot(name, Find(name) ? Find(name)->kind : ParamKind::Trigger).clipStarts;
    Record(AnimatorRecordKind::ClipStart, name, 1.f);
}

void Animator::ConsumeTriggers() {
    // Only SetTrigger sets a trigger: most frames of most animators have none to look at.
    if (!triggersArmed_) return;
    triggersArmed_ = false;
    for (size_t i = 0; i < params_.size(); ++i) {
        Param& p = params_[i];
        if (p.kind != ParamKind::Trigger || p.value == 0.f) continue;
        if (p.name != "Die" && !FindClip(p.name)) continue;
        // For Die this also clears dieValue_; StartClip sets the latch in the same pass, so the
        // topple has no gap.
        Write(p, 0.f);
        std::string name = p.name;  // StartClip may grow params_
        StartClip(name);
    }
    // A trigger with no clip yet stays set for a clip added later, and is looked at again.
    for (const Param& p : params_)
        if (p.kind == ParamKind::Trigger && p.value != 0.f) {
            triggersArmed_ = true;
            break;
        }
}

void Animator::Play(std::string_view stateName) {
    Record(AnimatorRecordKind::Play, stateName, 1.f);
    if (stateName == "Idle" || stateName.empty()) {
        // Clips stop at once but parameters stay, so a Die bool still true keeps the model down.
        // Otherwise a topple unwinds gradually in Evaluate, unlike in Rebind.
        for (auto& c : clips_) c.time = -1.f;
        dieLatched_ = false;
        return;
    }
    if (stateName == "Move") return;  // driven by its parameters
    if (stateName == "Die" || FindClip(stateName)) {
        StartClip(stateName);
        return;
    }
    Debug::LogWarning("Animator on " + gameObject().name + ": no state named \"" + std::string(stateName) +
                      "\"");
}

bool Animator::IsPlaying(std::string_view clipName) const {
    if (clipName == "Move") return moveWeight_ > 0.f;
    // True until the model is fully upright again, so also while it lies still or is getting up.
    if (clipName == "Die") return dieTime_ > 0.f;
    const Clip* c = FindClip(clipName);
    return c && c->time >= 0.f;
}

// --- Evaluation ---

AnimatorPose Animator::Evaluate(float dt) {
    AnimatorPose pose;

    const bool dying = dieValue_ != 0.f || dieLatched_;
    const float dieLen = std::max(dieDuration, 1e-3f);
    // One timer runs up while dying and back down afterwards, so a revive in mid-fall rises from
    // the angle reached. With dieAngle 90, half the time gives k = 0.75 and 67.5 degrees.
    dieTime_ = Mathf::Clamp(dieTime_ + (dying ? dt : -dt), 0.f, dieLen);
    if (dieTime_ > 0.f) {
        float k = Easing::Evaluate(Ease::OutQuad, dieTime_ / dieLen);
        pose.rotation = QuatMath::AngleAxis(dieAngle * k, Vec3::right);
    }

    const bool moving = !dying && (moveValue_ != 0.f || speedValue_ > moveThreshold);
    // A full fade takes 0.15 s, so a 0.03 s step moves the weight by 0.2. Dying fades the walk
    // out, whatever Move and Speed say.
    moveWeight_ = Mathf::MoveTowards(moveWeight_, moving ? 1.f : 0.f, dt / kMoveBlendSeconds);
    if (moveWeight_ > 0.f) {
        // A frame's step is far below a whole cycle: taking two off is what fmod would do.
        movePhase_ += dt * bobFrequency;
        if (movePhase_ >= 4.0)
            movePhase_ = std::fmod(movePhase_, 2.0);
        else if (movePhase_ >= 2.0)
            movePhase_ -= 2.0;
        // One full sway spans a phase of 2: at 0.5 the sway is 1 and at 1.5 it is -1, with the bob
        // at its top both times. Wrapping at 1 would lean to the same side each time.
        const float phase = static_cast<float>(movePhase_);
        // The bob is (1 - cos 2x) / 2 = sin^2 x of the sway's own sine.
        const float sway = std::sin(Mathf::PI * phase);
        pose.position.y += bobHeight * moveWeight_ * sway * sway;
        // One sway to each side per two bobs: a waddle.
        pose.rotation = pose.rotation * QuatMath::AngleAxis(kSwayDegrees * moveWeight_ * sway, Vec3::forward);
    } else {
        // Reset only once the weight has faded to 0, so the next walk starts upright without a
        // jump.
        movePhase_ = 0.0;
    }

    for (auto& c : clips_) {
        if (c.time < 0.f) continue;
        // Time advances before the pose is sampled, and a clip reaching its duration ends with no
        // offset, so pose functions get t below 1.
        c.time += dt;
        if (c.time >= c.duration) {
            c.time = -1.f;
            continue;
        }
        pose = Compose(pose, c.pose(c.time / c.duration));
    }
    pose.scale = glm::max(pose.scale, Vector3(kMinScaleFactor));
    return pose;
}

Transform* Animator::ResolveTarget() {
    if (GameObject* m = model.get()) return &m->transform();
    // The child found by name is kept while it is still this object's child, and a search
    // that found none is not made again until a child comes, goes or moves among its
    // siblings: a search every frame for every animated opponent adds up. (A child renamed
    // to "Model" is found at the next change of the children.)
    if (GameObject* kept = namedModel_.get();
        kept && kept->transform().parent() == &transform() && kept->name == "Model")
        return &kept->transform();
    Transform& own = transform();
    if (modelSearchFailed_ && modelSearchedEdits_ == own.childrenEdits()) return &own;
    if (Transform* child = own.Find("Model")) {
        namedModel_ = Ref<GameObject>(&child->gameObject());
        modelSearchFailed_ = false;
        return child;
    }
    namedModel_.reset();
    modelSearchFailed_ = true;
    modelSearchedEdits_ = own.childrenEdits();
    return &own;
}

void Animator::Unapply() {
    GameObject* obj = applied_.get();
    if (obj && !SamePose(last_, AnimatorPose{})) {
        Transform& t = obj->transform();
        t.SetLocalPosition(t.localPosition() - last_.position);
        t.SetLocalRotation(t.localRotation() * glm::inverse(last_.rotation));
        t.SetLocalScale(t.localScale() / last_.scale);
    }
    last_ = AnimatorPose{};
    applied_.reset();
}

void Animator::ApplyPose(Transform& target, const AnimatorPose& pose) {
    if (applied_.get() != &target.gameObject()) {
        // The old target gets its own transform back and last_ becomes neutral, so nothing is
        // subtracted from the new target.
        Unapply();
        applied_ = Ref<GameObject>(&target.gameObject());
    }
    // An idle model is left alone, so its transform does not read as changed.
    if (SamePose(pose, last_)) return;
    // Height 1.1 with last offset 0.1 and new offset 0.15 gives 1.15; had other code raised it to
    // 3.1, the result would be 3.15. The inverse stands directly after the local rotation because
    // the offset was multiplied on the right. Normalising stops rounding errors from building up
    // over frames.
    target.SetLocalPose(target.localPosition() - last_.position + pose.position,
                        glm::normalize(target.localRotation() * glm::inverse(last_.rotation) * pose.rotation),
                        target.localScale() / last_.scale * pose.scale);
    last_ = pose;
}

void Animator::Rebind() {
    // Parameters and waiting triggers are kept, so a Die bool still true topples the model again
    // from upright.
    Unapply();
    for (auto& c : clips_) c.time = -1.f;
    dieLatched_ = false;
    dieTime_ = 0.f;
    moveWeight_ = 0.f;
    movePhase_ = 0.0;
}

void Animator::LateUpdate() {
    EnsureBuiltInClips();
    // Triggers come before evaluation so that a clip set off this frame also shows this frame. A
    // negative speed counts as 0 and holds the pose.
    ConsumeTriggers();
    const float dt = Time::deltaTime() * std::max(speed, 0.f);
    AnimatorPose pose = Evaluate(dt);
    if (Transform* target = ResolveTarget()) ApplyPose(*target, pose);
}
