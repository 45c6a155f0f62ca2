// A small level in the headless engine for the enemy and item tests: the game controller,
// a floor (top at y = -1, as in the game) with a navigation mesh, walls, navigation
// points, a room controller and the player's monster, and the level objects built from
// the default templates.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameData.h"
#include "enemies/BarrelNuke.h"
#include "enemies/BarrelNukeTNT.h"
#include "enemies/BitcoinPush.h"
#include "enemies/Box.h"
#include "enemies/Enemy.h"
#include "enemies/LevelPrefabs.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/ui/ParticleSystem.h"
#include "support/GameFixture.h"

namespace enemies_test {

inline constexpr float kFloorY = -1.f;

class EnemyScene : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Debug::SetConsole(false);
        Time::SetTimeScale(1.f);
        LevelPrefabs::DefineLayers();
        game = MakeGameData();
        // Its start would load the first scene over the test's level.
        game->SetEnabled(false);
        // One hit point to start from, whatever the shipped game gives: the scenes here
        // count health from it.
        game->startHPMonster = 1;
    }
    void TearDown() override {
        Time::SetTimeScale(1.f);
        GameFixture::TearDown();
    }

    // Floor, room and navigation points; the monster and the objects come after.
    void MakeLevel(float halfSize = 20.f) {
        BuildScope scope;
        GameObject* floor = GameObject::Create("Floor");
        floor->tag = "Floor";
        // On the floor layer, as the level's floors are: the one thing a ghost lies on.
        floor->layer = LevelPrefabs::FloorLayer;
        floor->transform().SetPosition({0.f, kFloorY - 0.5f, 0.f});
        floor->AddComponent<BoxCollider>()->size = Vector3(halfSize * 2.f, 1.f, halfSize * 2.f);
        auto* walkable = floor->AddComponent<NavMeshSource>();
        walkable->size = Vector3(halfSize * 2.f, 1.f, halfSize * 2.f);
        room = GameObject::Create("RoomControll")->AddComponent<RoomControll>();
        room->WinLevel = GameObject::Create("WinLevel");
        room->gameOverUI = GameObject::Create("GameOverUI");
        room->WinLevel->SetActive(false);
        room->gameOverUI->SetActive(false);
        for (const Vector3& p : points) Instantiate(LevelPrefabs::NavigationPoint(), p);
    }
    // A wall tagged "Wall" standing on the floor, also carved out of the navigation mesh.
    GameObject* MakeWall(const Vector3& center, const Vector3& size) {
        BuildScope scope;
        GameObject* wall = GameObject::Create("Wall");
        wall->tag = "Wall";
        wall->transform().SetPosition(center + Vector3(0.f, kFloorY + size.y * 0.5f, 0.f));
        wall->AddComponent<BoxCollider>()->size = size;
        auto* obstacle = wall->AddComponent<NavMeshSource>();
        obstacle->kind = NavMeshSourceKind::Obstacle;
        obstacle->size = size;
        return wall;
    }
    // The player's monster standing at `at` (on the floor).
    Player* MakeMonster(const Vector3& at) {
        BuildScope scope;
        GameObject* go = GameObject::Create("Monster");
        go->tag = "Player";
        go->transform().SetPosition({at.x, kFloorY, at.z});
        auto* body = go->AddComponent<Rigidbody>();
        body->constraints = RigidbodyConstraints::FreezeRotation;
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->center = Vector3(0.f, 1.f, 0.f);
        monster = go->AddComponent<Player>();
        monster->_rigidbody = body;
        monster->capsuleCollider = capsule;
        return monster;
    }
    GameObject* Place(const Prefab& prefab, const Vector3& at) {
        return Instantiate(prefab, Vector3(at.x, kFloorY, at.z));
    }
    Enemy* MakeEnemy(const Vector3& at, bool fat = false) {
        return Place(LevelPrefabs::CommonEnemy(fat), at)->GetComponent<Enemy>();
    }
    // Bakes the mesh and lets every object start.
    void Begin() {
        engine->GetSystem<NavMeshSystem>().Build();
        Frame();
    }

    std::vector<Vector3> points{
        {-12.f, kFloorY, -12.f}, {12.f, kFloorY, -12.f}, {12.f, kFloorY, 12.f}, {-12.f, kFloorY, 12.f}};
    GameData* game = nullptr;
    RoomControll* room = nullptr;
    Player* monster = nullptr;
};

template <typename T>
int CountLive() {
    return static_cast<int>(FindObjectsOfType<T>().size());
}

}  // namespace enemies_test
