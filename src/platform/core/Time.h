// Game clock, as components read it. The engine owns its clock and advances it once per
// frame; game code reads it here and may set only the time scale.
#pragma once

struct GameClock {
    // Seconds of game time in this frame (scaled; fixedDeltaTime inside FixedUpdate).
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.f;
    // Game time since start: stands still while timeScale is 0.
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtimeSinceStartup = 0.0;
    double fixedTime = 0.0;
    long frameCount = 0;
    bool inFixedTimeStep = false;
    // Longest game-time step one frame may take (a hitch does not tunnel bodies).
    float maximumDeltaTime = 0.3333333f;
};

class Time {
public:
    static float deltaTime() { return clock().deltaTime; }
    static float unscaledDeltaTime() { return clock().unscaledDeltaTime; }
    static float fixedDeltaTime() { return clock().fixedDeltaTime; }
    static float timeScale() { return clock().timeScale; }
    static double time() { return clock().time; }
    static double unscaledTime() { return clock().unscaledTime; }
    static double realtimeSinceStartup() { return clock().realtimeSinceStartup; }
    static double fixedTime() { return clock().fixedTime; }
    static long frameCount() { return clock().frameCount; }
    static bool inFixedTimeStep() { return clock().inFixedTimeStep; }
    static float maximumDeltaTime() { return clock().maximumDeltaTime; }

    // 0 stops game time, fixed steps, scaled waits and tweens on game time. A negative
    // or non-finite scale is refused with a warning and the scale stays as it was.
    static void SetTimeScale(float scale);

private:
    friend class Engine;
    static const GameClock& clock() { return *current_; }
    // The running engine's clock; a clock that never moves when no engine runs.
    static GameClock* current_;
    static GameClock stopped_;
};
