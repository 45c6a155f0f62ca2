// Everything of the object model and the frame, for game code.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"
#include "platform/core/WorkerPool.h"
