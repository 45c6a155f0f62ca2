#include "platform/core/Time.h"

float Time::deltaTime = 0.f;
float Time::unscaledDeltaTime = 0.f;
float Time::fixedDeltaTime = 0.02f;
float Time::timeScale = 1.f;
double Time::time = 0.0;
double Time::unscaledTime = 0.0;
double Time::realtimeSinceStartup = 0.0;
double Time::fixedTime = 0.0;
long Time::frameCount = 0;
bool Time::inFixedTimeStep = false;
float Time::maximumDeltaTime = 0.3333333f;

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0.f;
    fixedDeltaTime = 0.02f;
    timeScale = 1.f;
    time = unscaledTime = realtimeSinceStartup = fixedTime = 0.0;
    frameCount = 0;
    inFixedTimeStep = false;
    maximumDeltaTime = 0.3333333f;
}
