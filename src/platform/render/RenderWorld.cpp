/*
 * Finds the running engine's render world; both calls give null when no engine is running.
 */
#include "platform/render/RenderWorld.h"

RenderWorld* RenderWorld::Current() {
    Engine* engine = Engine::Current();
    return engine ? &engine->GetSystem<RenderWorld>() : nullptr;
}

RenderWorld* RenderWorld::Existing() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindSystem<RenderWorld>() : nullptr;
}
