/*
 * Keeps lists of the level's tagged objects and repaints them from one colour set at a time. Awake
 * gathers the objects, Start applies the set for the selected monster's level, and Update moves on
 * when the key is pressed. Both routes end in ApplyColorSet, which wraps the index, and then in
 * Apply, which does the painting. The lists are not refreshed here after Awake.
 */
#include "level/GammaControll.h"

#include "core/GameData.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace {

std::vector<Ref<GameObject>> Collect(const char* tag) {
    std::vector<Ref<GameObject>> out;
    for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) out.emplace_back(go);
    return out;
}

// The object's renderer, or the first one under it (a wall built of child parts).
MeshRenderer* RendererOf(GameObject& go) {
    if (auto* r = go.GetComponent<MeshRenderer>()) return r;
    return go.GetComponentInChildren<MeshRenderer>(true);
}

void Paint(const std::vector<Ref<GameObject>>& objects, const Color& color, const Color32& emission) {
    for (const Ref<GameObject>& go : objects) {
        // An object destroyed since Awake leaves an empty Ref in the list.
        if (!go) continue;
        MeshRenderer* renderer = RendererOf(*go);
        if (!renderer) continue;
        const MaterialPtr m = renderer->material();
        m->SetColor("_BaseColor", color);
        m->SetColor("_EmissionColor", emission);
    }
}

}  // namespace

void GammaControll::Awake() {
    wallObjects = Collect("Wall");
    fragmentWallObjects = Collect("fragmentWall");
    floorObjects = Collect("Floor");
    doorObjects = Collect("Door");
    underObjects = Collect("Under");
    if (GameObject* water = GameObject::FindWithTag("Water")) {
        if (MeshRenderer* r = RendererOf(*water)) waterRenderer = r;
    }
}

int32_t GammaControll::SetCount() const {
    // Returning 0 for an empty gammaScene also keeps ApplyColorSet from calling front() on it.
    if (gammaScene.empty()) return 0;
    return static_cast<int32_t>(gammaScene.front().ColorSet.size());
}

void GammaControll::Start() {
    const GameData* data = &*GameData::ins;
    // GetLevelMonster is asked only while selectUnit is a valid index; otherwise the level counts
    // as 0 and the first set is used.
    const bool selected =
        data->selectUnit >= 0 && data->selectUnit < static_cast<int32_t>(data->playerUnits.size());
    const int32_t level = selected ? data->GetLevelMonster() : 0;
    ApplyColorSet(level);
}

void GammaControll::Update() {
    if (!Input::GetKeyDown(KeyCode::I)) return;
    // Counts on from numColorSer and not from the level's set, so with the default 0 the first
    // press applies set 1, or set 0 if there is just one.
    ++numColorSer;
    ApplyColorSet(numColorSer);
}

// With three sets, index 4 gives set 1, and index -1 goes through -1 + 3 = 2 to set 2.
void GammaControll::ApplyColorSet(int32_t index) {
    const int32_t count = SetCount();
    if (count <= 0) return;
    // A negative level (a damaged save) still picks a set.
    const int32_t i = ((index % count) + count) % count;
    Apply(gammaScene.front().ColorSet[static_cast<size_t>(i)]);
}

void GammaControll::Apply(const ::ColorSet& set) {
    if (waterRenderer) waterRenderer->material()->SetColor("mainColor", set.water);
    if (Camera* cam = Camera::main()) cam->backgroundColor = set.backGround;
    if (GameObject* lightObject = GameObject::FindWithTag("Light")) {
        if (auto* light = lightObject->GetComponent<Light>()) light->color = set.light;
    }
    Paint(wallObjects, set.wall, set.wallEmission);
    Paint(fragmentWallObjects, set.wall, set.wallEmission);
    Paint(floorObjects, set.floor, set.floorEmission);
    Paint(doorObjects, set.door, set.doorEmission);
    Paint(underObjects, set.under, set.underEmission);
}
