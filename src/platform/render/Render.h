// The scene's drawable data: cameras, lights, meshes, materials and renderers.
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Color32.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Ray.h"
#include "platform/render/RenderWorld.h"
