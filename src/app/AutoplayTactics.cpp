#include "app/AutoplayTactics.h"

#include <cmath>

#include "content/LevelBuilder.h"
#include "contracts/IEnemy.h"
#include "enemies/Bullet.h"
#include "enemies/EnemyBoss.h"
#include "enemies/EnemyDefender.h"
#include "level/Player.h"
#include "level/RoomControll.h"

namespace AutoplayTactics {
namespace {

// A boss winding up within this is worth running from: its strike lands inside
// StrikeLandRange, and the boss keeps coming while it winds up.
constexpr float kBossDanger = EnemyBoss::StrikeLandRange + 1.5f;
// Within this a charge reaches the boss and lands the monster's blow before the strike.
constexpr float kChargeRange = 2.6f;

Vector2 Flat(const Vector3& v) {
    return {v.x, v.z};
}

Vector2 Rotate(const Vector2& v, float degrees) {
    const float a = degrees * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool Safe(const Vector3& me, const Vector2& dir, const content::LevelDef& def,
          const std::vector<Vector3>& tnt) {
    for (float ahead : {1.f, 2.f}) {
        const Vector3 p = me + Vector3(dir.x, 0.f, dir.y) * ahead;
        int r, c;
        content::CellAt(def, p, r, c);
        const content::Cell cell = def.At(r, c);
        if (!content::IsWalkable(cell) || cell == content::Cell::Exit) return false;
        for (const Vector3& t : tnt)
            if (VecMath::Distance(Flat(p), Flat(t)) < 2.5f) return false;
    }
    return true;
}

// The first safe direction among `preferred` turned by growing angles either way.
std::optional<Vector2> FirstSafe(const Vector3& me, Vector2 preferred, const content::LevelDef& def,
                                 const std::vector<Vector3>& tnt) {
    if (VecMath::Magnitude(preferred) < 1e-4f) preferred = Vector2(1.f, 0.f);
    preferred = VecMath::Normalized(preferred);
    for (float turn : {0.f, 30.f, -30.f, 60.f, -60.f, 90.f, -90.f, 120.f, -120.f}) {
        const Vector2 d = Rotate(preferred, turn);
        if (Safe(me, d, def, tnt)) return d;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Vector2> Evade(const Player& player, const RoomControll& room, const content::LevelDef& def,
                             const std::vector<Vector3>& tnt) {
    const Vector3 me = player.transform().position();
    for (const Ref<IEnemy>& e : room.enemies) {
        if (!e || e->GetHealth() <= 0) continue;
        const Vector3 at = e->transform().position();
        if (auto* boss = dynamic_cast<EnemyBoss*>(e.get())) {
            const float d = VecMath::Distance(Flat(me), Flat(at));
            if (!boss->IsWindingUp() || d > kBossDanger) continue;
            // Close enough to land a blow first: the blow throws the boss out of its own reach.
            if (!player.stopHit && !boss->IsKnockedBack() && d < kChargeRange) {
                const Vector2 in = Flat(at - me);
                return VecMath::Normalized(in);
            }
            return FirstSafe(me, Flat(me - at), def, tnt);
        }
        auto* defender = dynamic_cast<EnemyDefender*>(e.get());
        if (!defender) continue;
        // From the stop to shoot until the bullet is gone: across the line of fire, never
        // along it (a bullet flies to where the monster stood when it left).
        const GameObject* bullet = defender->LastBullet();
        const bool flying = bullet && bullet->activeInHierarchy() && bullet->GetComponent<Bullet>() &&
                            !bullet->destroyQueued();
        if (!defender->IsWindingUp() && !flying) continue;
        if (VecMath::Distance(Flat(me), Flat(at)) > EnemyDefender::ShootRange + 2.f) continue;
        const Vector2 line = Flat(me - at);
        const Vector2 across(-line.y, line.x);
        // Keep to one side for the whole dodge: the side the monster is already moving to.
        if (auto d = FirstSafe(me, across, def, tnt)) return d;
        if (auto d = FirstSafe(me, -across, def, tnt)) return d;
    }
    return std::nullopt;
}

std::optional<Vector3> Chase(const Vector3& me, const RoomControll& room) {
    for (const Ref<IEnemy>& e : room.enemies) {
        auto* boss = dynamic_cast<EnemyBoss*>(e.get());
        if (boss && boss->GetHealth() > 0 && boss->IsFleeing() && !boss->IsWindingUp()) {
            (void)me;
            return boss->transform().position();
        }
    }
    return std::nullopt;
}

}  // namespace AutoplayTactics
