/*
 * Chooses which models or body parts of a character are visible by switching objects on and off.
 * SelectEnemy shows one whole model and connects the enemy and ragdoll to it, MarkControll applies
 * a preset of five part numbers, and GenerateBot draws one part at random from each filled group.
 * All three hide the candidates first, so nothing remains of an earlier choice.
 */
#include "enemies/LookPickers.h"

#include <string>

#include "enemies/Enemy.h"
#include "enemies/RagdollControll.h"
#include "platform/storage/Settings.h"

namespace {
void SetAll(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (auto& o : objects)
        if (o) o->SetActive(active);
}

void ShowAt(const std::vector<Ref<GameObject>>& group, int32_t index, const char* groupName,
            const std::string& owner) {
    // With three parts, -1 or 3 shows none of them: callers have already hidden the group, so a
    // bad number ends in a warning and an empty slot.
    if (index < 0 || index >= static_cast<int32_t>(group.size())) {
        Debug::LogWarning(owner + ": no part " + std::to_string(index) + " in " + groupName + " (" +
                          std::to_string(group.size()) + " parts)");
        return;
    }
    if (group[index]) group[index]->SetActive(true);
}
}  // namespace

// ------------------------------------------------------------------ SelectEnemy

void SelectEnemy::Awake() {
    // A negative numEnemy defers to the saved choice, or to model 0 when none is saved.
    int32_t num = numEnemy >= 0 ? numEnemy : PlayerPrefs::GetInt(NumMarkEnemyKey, 0);
    SelectUnit(num);
}

void SelectEnemy::SelectUnit(int32_t num) {
    if (num < 0 || num >= static_cast<int32_t>(unitItems.size())) {
        Debug::LogError("SelectEnemy on \"" + name() + "\": no model " + std::to_string(num) + " among " +
                        std::to_string(unitItems.size()));
        return;
    }
    // Reached only with a valid number, so a bad one leaves the current model showing.
    Disable();
    UnitEnemyItem& item = unitItems[num];
    // The enemy receives the new model's parts before the model is shown; ragdoll control starts
    // last, once it is active.
    if (_Enemy) _Enemy->AddUnitModule(item._rigidbody.get(), item.animator.get());
    if (item.Unit) item.Unit->SetActive(true);
    if (_RagdollControll) _RagdollControll->StartControll(item.targetRagdollControll.get());
}

void SelectEnemy::Disable() {
    for (auto& item : unitItems)
        if (item.Unit) item.Unit->SetActive(false);
}

// ----------------------------------------------------------------- MarkControll

void MarkControll::SetMarck(int32_t num) {
    if (num < 0 || num >= static_cast<int32_t>(marks.size())) {
        Debug::LogWarning("MarkControll on \"" + name() + "\": no preset " + std::to_string(num));
        return;
    }
    // Comes after the range check, so an unknown preset keeps the present look.
    DisableAll();
    const Mark& m = marks[num];
    ShowAt(ARMS, m.num_Arm, "ARMS", name());
    ShowAt(BODY, m.num_Body, "BODY", name());
    ShowAt(FACE, m.num_Face, "FACE", name());
    ShowAt(HEAD, m.num_Head, "HEAD", name());
    ShowAt(LEGS, m.num_Legs, "LEGS", name());
}

void MarkControll::DisableAll() {
    DisablePart(ARMS);
    DisablePart(BODY);
    DisablePart(FACE);
    DisablePart(HEAD);
    DisablePart(LEGS);
}

void MarkControll::DisablePart(const std::vector<Ref<GameObject>>& parts) {
    SetAll(parts, false);
}

// ------------------------------------------------------------------ GenerateBot

void GenerateBot::Awake() {
    for (auto* group : {&ARMS, &BODY, &FACE, &HEAD, &LEGS}) {
        // An empty group has nothing to draw from; the draw is skipped so the others stay
        // as the engine's random sequence would give them with that group absent.
        if (group->empty()) continue;
        RandomRobot(*group, Random::Range(0, static_cast<int>(group->size())));
    }
}

void GenerateBot::RandomRobot(const std::vector<Ref<GameObject>>& part, int32_t numSet) {
    SetAll(part, false);
    ShowAt(part, numSet, "a part group", name());
}
