#include "enemies/BitcoinPush.h"
#include "level/Room.h"

#include "core/GameData.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "platform/physics/Physics.h"

namespace {
Vector3 RandomVector(float range) {
    const float x = Random::Range(-range, range);
    const float y = Random::Range(-range, range);
    const float z = Random::Range(-range, range);
    return {x, y, z};
}

// A room's coins all look for the monster, and a look through the scene visits every object
// of a crowded room: the level's own monster is taken when it is the tagged one, as it is
// in every room.
GameObject* TaggedPlayer() {
    if (GameData::ins)
        if (Player* player = GameData::ins->player.get()) {
            GameObject& obj = player->gameObject();
            if (obj.CompareTag("Player") && obj.activeInHierarchy()) return &obj;
        }
    return GameObject::FindWithTag("Player");
}
}  // namespace

void BitcoinPush::Generator() {
    if (isStop) return;
    if (!rbCoin) Debug::LogError("BitcoinPush on \"" + name() + "\": no coin template");
    const Vector3 at = transform().position();
    for (int32_t i = 0; rbCoin && i < count; ++i) {
        GameObject* coin = Instantiate(rbCoin, at, QuatMath::identity);
        if (!coin) break;
        Rigidbody* body = coin->GetComponent<Rigidbody>();
        const Vector3 push = transform().up() * power + RandomVector(rndPower);
        const Vector3 spin = RandomVector(rndPower);
        if (!body) continue;
        body->AddForce(push, ForceMode::Impulse);
        body->AddTorque(spin, ForceMode::Impulse);
    }
    isStop = true;
}

void BitCoinFly::Start() {
    StartRoutine(FindTarget());
}

Routine BitCoinFly::FindTarget() {
    co_await WaitForSeconds(FindTargetDelay);
    target = TaggedPlayer();
}

void BitCoinFly::Update() {
    RoomControll* room = Room();
    if (room && room->isGameOver) {
        AddBonus();
        return;
    }
    if (!target) return;
    if (!flying_) BeginFlight();
    const Vector3 aim = target->transform().position() + Vec3::up * TargetHeight;
    const Vector3 next = VecMath::MoveTowards(transform().position(), aim, speed * Time::deltaTime());
    transform().SetPosition(next);
    if (VecMath::Distance(next, aim) < PickDistance) AddBonus();
}

// The flight is steered, not thrown: gravity and walls would otherwise hold the coin back.
void BitCoinFly::BeginFlight() {
    flying_ = true;
    if (auto* body = GetComponent<Rigidbody>()) body->isKinematic = true;
    MakeTriggers(transform());
}

// Walks the coin's tree in place: a coin takes flight every few frames, and a list of its
// colliders would be made and dropped each time.
void BitCoinFly::MakeTriggers(Transform& t) {
    for (auto& component : t.gameObject().components())
        if (auto* c = dynamic_cast<Collider*>(component.get())) c->isTrigger = true;
    for (Transform* child : t.children()) MakeTriggers(*child);
}

void BitCoinFly::AddBonus() {
    if (credited_) return;
    credited_ = true;
    if (RoomControll* room = Room())
        room->AddCoin();
    else
        Debug::LogWarning("A coin was taken with no room controller to credit it");
    Destroy(&gameObject());
}
