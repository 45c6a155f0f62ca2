// Animation controller: bool, float, integer and trigger parameters driving a few
// procedural clips that make a model look alive without authored animation.
//
// The clips move the object's child named "Model" (or `model` when set, or the object
// itself when it has no such child):
//   "Move"  a bob while the bool "Move" is true or the float "Speed" is above `moveThreshold`;
//   "Hit"   a short squash, on the trigger "Hit";
//   "Die"   a topple that holds while the bool "Die" is true (or after the trigger "Die");
//   "Play"  a scale punch (or a sideways shake, see `playStyle`) for interface pops and shakes;
//   "Shake" the sideways shake by its own name.
// More one-shot clips can be added with AddClip. A trigger stays set until a clip of
// its name starts, which consumes it; triggers nothing listens to stay set, as they
// would on a state machine without that transition.
//
// Clips run in LateUpdate on game time scaled by `speed`, so they stand still at time
// scale 0 or speed 0. The clips add offsets to the model's local pose and take the
// last frame's offsets back first, so whatever else moves the model still holds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

enum class AnimatorRecordKind { Bool, Float, Int, Trigger, ResetTrigger, Play, ClipStart };

// One entry of what was asked of the animator, for tests and the inspector.
struct AnimatorRecord {
    AnimatorRecordKind kind;
    std::string name;
    float value;  // the bool as 0 or 1; 1 for triggers, plays and clip starts
    long frame;
};

// The offsets one clip puts on the model's local pose.
struct AnimatorPose {
    Vector3 position{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    Vector3 scale{1.f};
};

class Animator : public Component {
public:
    enum class PlayStyle { Punch, Shake };

    float speed = 1.f;
    // What the clips move; unset: the child "Model", else this object.
    Ref<GameObject> model;

    // Clip tuning, as a scene would set it.
    float moveThreshold = 0.05f;
    float bobHeight = 0.06f;
    float bobFrequency = 2.5f;  // bobs per second
    float hitDuration = 0.25f;
    float hitSquash = 0.2f;  // height lost at the deepest point, as a fraction
    float dieDuration = 0.5f;
    float dieAngle = 90.f;  // degrees about the model's right axis (falls forward)
    float playDuration = 0.3f;
    float playPunch = 0.2f;  // scale gained at the peak, as a fraction
    PlayStyle playStyle = PlayStyle::Punch;
    float shakeDuration = 0.4f;
    float shakeDistance = 0.1f;
    float shakeFrequency = 12.f;
    // The record keeps this many recent entries (trigger counts are kept in full).
    size_t recordLimit = 256;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Set and not yet consumed by a clip.
    bool IsTriggerSet(std::string_view name) const;

    // Starts the clip of that name from its beginning; "Idle" stops the one-shot clips
    // and stands the model up again.
    void Play(std::string_view stateName);
    // A one-shot clip of that name is running, or "Move" is bobbing, or "Die" is down.
    bool IsPlaying(std::string_view clipName) const;

    // A one-shot clip: `pose(t)` gives the offsets at normalised time t in 0..1.
    // A clip of an existing name replaces it.
    void AddClip(std::string name, float duration, std::function<AnimatorPose(float)> pose);

    // Takes every offset back off the model and stops all clips.
    void Rebind();

    const std::vector<AnimatorRecord>& records() const { return records_; }
    void ClearRecords() { records_.clear(); }
    // Times SetTrigger(name) was called.
    int TriggerCount(std::string_view name) const;
    // Times the clip of that name started.
    int ClipStartCount(std::string_view name) const;

    void LateUpdate() override;

private:
    enum class ParamKind { Bool, Float, Int, Trigger };
    struct Param {
        std::string name;
        ParamKind kind;
        float value = 0.f;
        int triggerCount = 0;
        int clipStarts = 0;
    };
    struct Clip {
        std::string name;
        float duration;
        std::function<AnimatorPose(float)> pose;
        float time = -1.f;  // < 0: not running
    };

    Param& Slot(std::string_view name, ParamKind kind);
    const Param* Find(std::string_view name) const;
    // Every write of a parameter's value goes through here, so the three the pose reads
    // every frame are kept in the animator itself.
    void Write(Param& p, float value);
    Clip* FindClip(std::string_view name);
    const Clip* FindClip(std::string_view name) const;
    void Record(AnimatorRecordKind kind, std::string_view name, float value);
    void EnsureBuiltInClips();
    void StartClip(std::string_view name);
    void ConsumeTriggers();
    AnimatorPose Evaluate(float dt);
    Transform* ResolveTarget();
    void ApplyPose(Transform& target, const AnimatorPose& pose);
    void Unapply();

    std::vector<Param> params_;
    // The values of "Die", "Move" and "Speed" (0 while there is none).
    float dieValue_ = 0.f, moveValue_ = 0.f, speedValue_ = 0.f;
    std::vector<Clip> clips_;
    std::vector<AnimatorRecord> records_;
    bool builtIns_ = false;
    bool dieLatched_ = false;
    float dieTime_ = 0.f;
    float moveWeight_ = 0.f;
    double movePhase_ = 0.0;
    Ref<GameObject> applied_;     // the object the last offsets were put on
    bool triggersArmed_ = false;  // a trigger may be set: the next frame looks for it
    Ref<GameObject> namedModel_;  // the child named "Model" last found
    // The children searched last found no "Model": not searched again until they change.
    uint32_t modelSearchedEdits_ = 0;
    bool modelSearchFailed_ = false;
    AnimatorPose last_;
};
