// Game clock, as components read it. The engine advances it once per frame.
#pragma once

class Time {
public:
    // Seconds of game time in this frame (scaled; fixedDeltaTime inside FixedUpdate).
    static float deltaTime;
    static float unscaledDeltaTime;
    static float fixedDeltaTime;
    static float timeScale;
    // Game time since start: stands still while timeScale is 0.
    static double time;
    static double unscaledTime;
    static double realtimeSinceStartup;
    static double fixedTime;
    static long frameCount;
    static bool inFixedTimeStep;
    // Longest game-time step one frame may take (a hitch does not tunnel bodies).
    static float maximumDeltaTime;

    static void Reset();
};
