// A setting that an engine system keeps a copy of elsewhere: a body's mass or a collider's
// size in the physics world, an object's layer. It reads and is assigned as the plain value;
// an assignment that changes the value tells the setting's owner, which tells the system, so
// the system looks at the settings of what changed instead of every setting at every step.
#pragma once

// What owns mirrored settings: told of each change as it is made. It may only note the
// change (queue itself for the system's next look), never read or change other state.
class MirrorOwner {
public:
    virtual void MirroredSettingChanged() = 0;

protected:
    MirrorOwner() = default;
    ~MirrorOwner() = default;
    MirrorOwner(const MirrorOwner&) = delete;
    MirrorOwner& operator=(const MirrorOwner&) = delete;
};

template <typename T>
class Mirrored {
public:
    // Only as a member of its owner, which it tells of every change.
    Mirrored(MirrorOwner* owner, const T& v) : owner_(owner), value_(v) {}
    Mirrored(const Mirrored&) = delete;
    Mirrored& operator=(const Mirrored& other) { return *this = other.value_; }
    Mirrored& operator=(const T& v) {
        // A value that is not equal to itself (a NaN) counts as changed every time.
        if (!(value_ == v)) {
            value_ = v;
            owner_->MirroredSettingChanged();
        }
        return *this;
    }
    operator const T&() const { return value_; }  // NOLINT: reads as the plain value
    // For templates that take the value itself, and for its members (read only: write the
    // whole value so the change is seen).
    const T& value() const { return value_; }

private:
    MirrorOwner* owner_;
    T value_;
};
