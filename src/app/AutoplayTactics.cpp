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
// A defender's wind-up is worth running from within its range and a little beyond.
constexpr float kDefenderDanger = EnemyDefender::ShootRange + 1.f;
// Within this a charge reaches the boss and lands the monster's blow before the strike.
constexpr float kChargeRange = 2.6f;

Vector2 Flat(const Vector3& v) {
    return {v.x, v.z};
}

float Dot2(const Vector2& a, const Vector2& b) {
    return a.x * b.x + a.y * b.y;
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

// The last dodge, which the next one keeps to unless another way is much better.
std::optional<Vector2> lastDodge;
double lastDodgeAt = -1.0;

}  // namespace

std::optional<Vector2> Evade(const Player& player, const RoomControll& room, const content::LevelDef& def,
                             const std::vector<Vector3>& tnt) {
    const Vector3 me = player.transform().position();
    // Lines of fire to cross (unit vectors from each shooter to the monster) and strikes to
    // step out of (unit vectors from each boss to the monster).
    std::vector<Vector2> shots, strikes;
    for (const Ref<IEnemy>& e : room.enemies) {
        if (!e || e->GetHealth() <= 0) continue;
        const Vector3 at = e->transform().position();
        const float d = VecMath::Distance(Flat(me), Flat(at));
        if (auto* boss = dynamic_cast<EnemyBoss*>(e.get())) {
            if (!boss->IsWindingUp() || d > kBossDanger) continue;
            // Close enough to land a blow first: the blow throws the boss out of its own reach.
            if (!player.stopHit && !boss->IsKnockedBack() && d < kChargeRange)
                return VecMath::Normalized(Flat(at - me));
            strikes.push_back(VecMath::Normalized(Flat(me - at)));
            continue;
        }
        auto* defender = dynamic_cast<EnemyDefender*>(e.get());
        if (!defender || d > kDefenderDanger) continue;
        // A defender winding up fires only if the monster is still in range when the wind-up
        // ends: running straight away beats it from near the edge of its range, and spends
        // its six seconds for nothing. Closer in, the bullet flies to where the monster stood
        // when it left, so any way but toward the shooter is the best there is.
        if (defender->IsWindingUp()) {
            strikes.push_back(VecMath::Normalized(Flat(me - at)));
            continue;
        }
        const GameObject* bullet = defender->LastBullet();
        if (bullet && bullet->activeInHierarchy() && !bullet->destroyQueued())
            shots.push_back(VecMath::Normalized(Flat(me - at)));
    }
    if (shots.empty() && strikes.empty()) return std::nullopt;

    std::optional<Vector2> best;
    float bestScore = 1e30f;
    for (int i = 0; i < 16; ++i) {
        const Vector2 dir = Rotate(Vector2(1.f, 0.f), 22.5f * static_cast<float>(i));
        if (!Safe(me, dir, def, tnt)) continue;
        float score = 0.f;
        for (const Vector2& away : shots) {
            const float along = Dot2(dir, away);
            if (along < -0.2f) score += 10.f;  // toward the shooter: into the bullet
        }
        for (const Vector2& away : strikes) score += 3.f * (1.f - Dot2(dir, away));
        // Keep the way chosen last time, so a dodge does not dither between equal sides.
        if (lastDodge && Time::time() - lastDodgeAt < 0.5) score -= 0.3f * Dot2(dir, *lastDodge);
        if (score < bestScore) {
            bestScore = score;
            best = dir;
        }
    }
    if (best) {
        lastDodge = best;
        lastDodgeAt = Time::time();
    }
    return best;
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
