// Speed of the game itself.
//
// 1. A frame of the whole game in a stress room (assets/levels/Stress_50.txt: fifty
//    opponents roaming between navigation points, built by the game's level builder in
//    the game's own boot flow; Stress_100 and Stress_200 are the same room two and four
//    times as large, with as many more opponents) with 200 coins thrown and flying home to the monster,
//    set against bare Bullet and a bare dtCrowd doing the same physical work in the same
//    run: the same static boxes and triggers, the opponents' kinematic capsules carried
//    by crowd agents with the same parameters on the same mesh, and 200 coin spheres that
//    fall for two seconds and then fly to the monster as kinematic triggers. Frames of
//    both sides are interleaved so they meet the same machine state. The engine's cost
//    above the libraries' is reported per opponent, and so are the heap allocations of an
//    engine frame: operator new, and Bullet's and Detour's own allocators.
// 2. The five shipped levels played by the autoplay bot from a fresh save, as a multiple
//    of real time, and for scale a room of 20 bodies and 5 agents stepped by the bare
//    libraries.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "LibraryAllocationCounter.h"

#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/Autoplay.h"
#include "content/GameConfig.h"
#include "content/GameScenes.h"
#include "content/LevelBuilder.h"
#include "content/LevelFile.h"
#include "core/GameData.h"
#include "enemies/BitcoinPush.h"
#include "enemies/Enemy.h"
#include "enemies/LevelPrefabs.h"
#include "level/RoomControll.h"
#include "platform/anim/Tween.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshDetail.h"
#include "platform/physics/Physics.h"
#include "platform/sdk/GameAnalyticsRemoteConfig.h"
#include "platform/storage/Settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60.f;
constexpr float kFixed = 0.02f;
constexpr int kCoins = 200;

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

// Per-step damping that matches v *= 1 / (1 + drag * dt), as the engine converts drag.
float Damping(float drag) {
    if (!(drag > 0.f)) return 0.f;
    return 1.f - std::pow(1.f / (1.f + drag * kFixed), 1.f / kFixed);
}

btVector3 Bt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

// The engine with the systems the executable gives it, a fresh in-memory save, and the
// game's scenes registered from the shipped game.json.
class GameBoot {
public:
    GameBoot() {
        CountLibraryAllocations();
        Debug::SetConsole(false);
        settings.OpenInMemory();
        Settings::SetCurrent(&settings);
        Random::InitState(1);
        engine = std::make_unique<Engine>();
        engine->GetSystem<InputSystem>();
        engine->GetSystem<TweenSystem>();
        engine->GetSystem<AudioSystem>();
        engine->GetSystem<PhysicsWorld>();
        engine->GetSystem<NavMeshSystem>();
        engine->GetSystem<DesktopRemoteConfig>();
        std::string error;
        if (!content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) {
            std::fprintf(stderr, "game.json is refused: %s\n", error.c_str());
            std::abort();
        }
        content::RegisterGameScenes(config);
    }
    ~GameBoot() {
        engine.reset();
        Settings::SetCurrent(nullptr);
    }
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    Settings settings;
    content::GameConfig config;
    std::unique_ptr<Engine> engine;
};

// ---------------------------------------------------------------- the stress room

struct CoinThrow {
    Vector3 position;
    Vector3 velocity;
};

// Coins are thrown over the open floor, so each has its own way home to the monster.
class Thrower {
public:
    explicit Thrower(unsigned seed) : rng_(seed) {}
    CoinThrow Next() {
        std::uniform_real_distribution<float> x(-26.f, 26.f), z(16.f, 50.f), side(-2.f, 2.f), up(3.f, 6.f);
        CoinThrow t;
        t.position = Vector3(x(rng_), content::kFloorTop + 1.f, z(rng_));
        t.velocity = Vector3(side(rng_), up(rng_), side(rng_));
        return t;
    }

private:
    std::mt19937 rng_;
};

class StressGame {
public:
    explicit StressGame(const std::string& level) {
        SceneManager::RegisterScene(level, [level](Scene&) {
            std::ifstream in(content::LevelPath(level));
            std::stringstream text;
            text << in.rdbuf();
            content::LevelDef def;
            std::string error;
            if (!in || !content::ParseLevel(text.str(), level + ".txt", def, error)) {
                std::fprintf(stderr, "the stress level is refused: %s\n", error.c_str());
                std::abort();
            }
            content::BuildLevel(def);
        });
        Engine& engine = *boot.engine;
        if (!engine.LoadSceneNow(content::BootScene)) std::abort();
        // The game controller starts the saved level; the stress room replaces it.
        for (int i = 0; i < 10 && SceneManager::activeSceneName() == content::BootScene; ++i)
            engine.Tick(kFrame);
        if (!engine.LoadSceneNow(level)) std::abort();
        engine.Tick(kFrame);
        engine.Tick(kFrame);
        if (!GameData::ins || !GameData::ins->roomControll) {
            std::fprintf(stderr, "the stress room has no room controller\n");
            std::abort();
        }
        GameData::ins->roomControll->ActivateEnemy();
        monster = GameObject::FindWithTag("Player");
        if (!monster) std::abort();
        coins.resize(kCoins);
    }

    // Puts a new coin in every slot whose coin has been taken; returns how many.
    int Refill() {
        int made = 0;
        for (auto& slot : coins) {
            if (slot) continue;
            const CoinThrow t = thrower.Next();
            GameObject* coin = Instantiate(LevelPrefabs::Coin(), t.position, QuatMath::identity);
            if (Rigidbody* body = coin->GetComponent<Rigidbody>()) body->SetVelocity(t.velocity);
            slot = coin;
            ++made;
        }
        taken += made;
        return made;
    }
    void Frame() { boot.engine->Tick(kFrame); }
    int enemiesOnMesh() { return boot.engine->GetSystem<NavMeshSystem>().agentsOnNavMesh(); }
    int objects() { return boot.engine->GetSystem<PhysicsWorld>().objectCount(); }
    int pairs() { return boot.engine->GetSystem<PhysicsWorld>().contactPairCount(); }
    int broadphasePairs() { return boot.engine->GetSystem<PhysicsWorld>().broadphasePairCount(); }
    int awake() { return boot.engine->GetSystem<PhysicsWorld>().awakeObjectCount(); }

    GameBoot boot;
    Thrower thrower{11};
    GameObject* monster = nullptr;
    std::vector<Ref<GameObject>> coins;
    long taken = 0;
};

// Bullet's own pairing leaves out everything without a dynamic body, triggers too; a
// game with trigger callbacks needs a trigger on a kinematic body tested against static
// and kinematic colliders, and a static trigger against kinematic bodies. This is that
// rule, the one the engine pairs by (less its layers, which the stress room leaves alone).
class TriggerAwarePairing : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject()) return true;
        if (o0->hasContactResponse() && o1->hasContactResponse()) return false;
        return o0->isKinematicObject() || o1->isKinematicObject();
    }
};

// The stress room's physical content rebuilt on the bare libraries.
class RawStress {
public:
    RawStress(StressGame& game, bool triggerPairs) {
        gCalculateCombinedFrictionCallback = &AverageFriction;
        world_->setGravity(btVector3(0.f, -9.81f, 0.f));
        world_->setForceUpdateAllAabbs(false);
        if (triggerPairs) world_->getPairCache()->setOverlapFilterCallback(&pairing_);
        aim_ = game.monster->transform().position() + Vec3::up * BitCoinFly::TargetHeight;

        // Opponents first: their colliders ride on crowd agents.
        std::unordered_set<const Collider*> done;
        NavMeshSystemImpl& nav = game.boot.engine->GetSystem<NavMeshSystem>().impl();
        crowd_ = dtAllocCrowd();
        const int opponents = static_cast<int>(FindObjectsOfType<Enemy>().size());
        if (!crowd_->init(std::max(128, opponents + 8), 2.f, nav.mesh)) std::abort();
        NavMeshSystemImpl::ConfigureCrowd(*crowd_);
        query_ = nav.query;
        filter_ = &nav.filter;
        for (Enemy* e : FindObjectsOfType<Enemy>()) {
            if (!e->navAgent || !e->navAgent->enabled()) continue;
            Walker w;
            w.twin = e;
            w.next = e->targetPosition;
            const Vector3 at = e->navAgent->nextPosition();
            const dtCrowdAgentParams params = NavMeshSystemImpl::ParamsOf(*e->navAgent);
            w.agent = crowd_->addAgent(&at.x, &params);
            if (w.agent < 0) std::abort();
            const Vector3 root = e->transform().position();
            for (Collider* c : e->gameObject().GetComponentsInChildren<Collider>()) {
                done.insert(c);
                if (!c->enabled()) continue;
                Rigidbody* rb = c->attachedRigidbody();
                if (!rb || !rb->isKinematic) std::abort();  // the room is awake: they walk
                w.parts.push_back(Kinematic(*c, root));
            }
            walkers_.push_back(std::move(w));
            Send(walkers_.back());
        }
        // Everything else but the coins: floor, walls, triggers, the monster.
        for (Collider* c : FindObjectsOfType<Collider>()) {
            if (done.count(c) || !c->enabled() || c->gameObject().name == "Coin") continue;
            Rigidbody* rb = c->attachedRigidbody();
            if (!rb) {
                Static(*c);
            } else if (rb->isKinematic) {
                Kinematic(*c, c->transform().position());
            } else {
                Dynamic(*c, *rb);
            }
        }
        // The coins: the game's template, a light sphere with drag.
        btVector3 inertia;
        coinShape_.calculateLocalInertia(0.1f, inertia);
        for (int i = 0; i < kCoins; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0.1f, nullptr, &coinShape_, inertia);
            info.m_friction = 0.6f;
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            info.m_linearDamping = Damping(0.5f);
            info.m_angularDamping = Damping(0.05f);
            Coin coin;
            coin.body = std::make_unique<btRigidBody>(info);
            coin.inertia = inertia;
            world_->addRigidBody(coin.body.get());
            coins_.push_back(std::move(coin));
        }
        for (auto& c : coins_) Throw(c);
        // Spread the coins over their lives, as the game's are by the time it is measured.
        for (size_t i = 0; i < coins_.size(); ++i) coins_[i].age = static_cast<float>(i % 240) * kFrame;
    }
    ~RawStress() {
        for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i)
            world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
        dtFreeCrowd(crowd_);
    }

    // The same work as a game frame: fixed steps as the engine takes them, the crowd,
    // opponents' capsules put on their agents, coins falling, then flying home.
    void Frame() {
        accumulator_ += kFrame;
        while (accumulator_ >= kFixed) {
            world_->stepSimulation(kFixed, 0);
            accumulator_ -= kFixed;
        }
        for (Walker& w : walkers_)
            if (w.next != w.sent) Send(w);
        crowd_->update(kFrame, nullptr);
        for (Walker& w : walkers_) {
            const float* p = crowd_->getAgent(w.agent)->npos;
            for (Part& part : w.parts) {
                btTransform tr = part.body->getWorldTransform();
                tr.setOrigin(btVector3(p[0], p[1], p[2]) + part.offset);
                part.body->setWorldTransform(tr);
            }
        }
        for (Coin& c : coins_) {
            c.age += kFrame;
            if (c.age < BitCoinFly::FindTargetDelay) continue;
            if (!c.flying) Fly(c);
            btTransform tr = c.body->getWorldTransform();
            const btVector3 aim = Bt(aim_);
            btVector3 to = aim - tr.getOrigin();
            const float left = to.length();
            const float step = c.speed * kFrame;
            tr.setOrigin(left <= step ? aim : tr.getOrigin() + to * (step / left));
            c.body->setWorldTransform(tr);
            if ((aim - tr.getOrigin()).length() < BitCoinFly::PickDistance) Throw(c);
        }
    }
    int objects() const { return world_->getNumCollisionObjects(); }
    int pairs() const { return world_->getPairCache()->getNumOverlappingPairs(); }
    int awake() const {
        int n = 0;
        for (int i = 0; i < world_->getNumCollisionObjects(); ++i)
            n += world_->getCollisionObjectArray()[i]->isActive() ? 1 : 0;
        return n;
    }
    int agents() const { return static_cast<int>(walkers_.size()); }
    // Between frames, outside the timing: each walker takes the point its twin now walks to.
    // Both crowds then walk the same routes, so neither side's cost hangs on where its own
    // draw of points happened to send its agents.
    void FollowTwins() {
        for (Walker& w : walkers_)
            if (w.twin) w.next = w.twin->targetPosition;
    }
    dtCrowd& crowd() { return *crowd_; }

private:
    struct Part {
        btRigidBody* body = nullptr;
        btVector3 offset{0, 0, 0};
    };
    struct Walker {
        int agent = -1;
        Ref<Enemy> twin;    // null once the game's opponent is gone
        Vector3 next{0.f};  // the twin's point, as last seen between frames
        Vector3 sent{0.f};  // the point this walker was sent to
        std::vector<Part> parts;
    };
    struct Coin {
        std::unique_ptr<btRigidBody> body;
        btVector3 inertia{0, 0, 0};
        float age = 0.f;
        float speed = 7.f;
        bool flying = false;
    };

    // The shape a collider makes, scaled by its transform; shapes off the body's origin
    // sit in a compound, as the engine builds them.
    btCollisionShape* ShapeOf(const Collider& c, bool compound) {
        const Vector3 s = glm::abs(c.transform().lossyScale());
        std::unique_ptr<btCollisionShape> shape;
        Vector3 center(0.f);
        if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
            shape = std::make_unique<btBoxShape>(Bt(box->size.value() * s * 0.5f));
            center = box->center.value() * s;
        } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
            shape = std::make_unique<btSphereShape>(sphere->radius * std::max(s.x, std::max(s.y, s.z)));
            center = sphere->center.value() * s;
        } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
            const float r = capsule->radius * std::max(s.x, s.z);
            const float h = std::max(capsule->height * s.y, 2.f * r);
            shape = std::make_unique<btCapsuleShape>(r, h - 2.f * r);
            center = capsule->center.value() * s;
        } else {
            std::abort();
        }
        btCollisionShape* raw = shape.get();
        shapes_.push_back(std::move(shape));
        if (!compound && center == Vector3(0.f)) return raw;
        auto parent = std::make_unique<btCompoundShape>(true, 1);
        parent->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(center)), raw);
        btCollisionShape* out = parent.get();
        shapes_.push_back(std::move(parent));
        return out;
    }
    static btTransform Pose(const Collider& c) {
        const Quaternion q = c.transform().rotation();
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(c.transform().position()));
    }
    void Static(const Collider& c) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(ShapeOf(c, false));
        obj->setFriction(0.6f);
        obj->setWorldTransform(Pose(c));
        if (c.isTrigger)
            obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_->addCollisionObject(obj.get());
        objects_.push_back(std::move(obj));
    }
    Part Kinematic(const Collider& c, const Vector3& root) {
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, ShapeOf(c, false));
        info.m_friction = 0.6f;
        auto body = std::make_unique<btRigidBody>(info);
        int flags = body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT;
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body->setCollisionFlags(flags);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setWorldTransform(Pose(c));
        world_->addRigidBody(body.get());
        Part part{body.get(), Bt(c.transform().position() - root)};
        bodies_.push_back(std::move(body));
        return part;
    }
    void Dynamic(const Collider& c, const Rigidbody& rb) {
        btCollisionShape* shape = ShapeOf(c, &c.transform() != &rb.transform());
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(rb.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass, nullptr, shape, inertia);
        info.m_friction = 0.6f;
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        info.m_linearDamping = Damping(rb.drag);
        info.m_angularDamping = Damping(rb.angularDrag);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(Pose(c));
        if (HasFlag(rb.constraints, RigidbodyConstraints::FreezeRotation)) body->setAngularFactor(0.f);
        world_->addRigidBody(body.get());
        bodies_.push_back(std::move(body));
    }
    // Puts a walker on its way to the point its opponent in the game walks to, snapped to
    // the mesh as the game's agents snap theirs.
    void Send(Walker& w) {
        Vector3 target = w.next;
        const float extents[3] = {1.f, 2.f, 1.f};
        dtPolyRef ref = 0;
        query_->findNearestPoly(&target.x, extents, filter_, &ref, &target.x);
        w.sent = w.next;
        crowd_->requestMoveTarget(w.agent, ref, &target.x);
    }
    // A new coin: a dynamic sphere thrown from the floor.
    void Throw(Coin& c) {
        btRigidBody& b = *c.body;
        if (c.flying) {
            world_->removeRigidBody(&b);
            b.setCollisionFlags(b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                          btCollisionObject::CF_NO_CONTACT_RESPONSE));
            b.setMassProps(0.1f, c.inertia);
            b.forceActivationState(ACTIVE_TAG);
            world_->addRigidBody(&b);
            c.flying = false;
        }
        const CoinThrow t = thrower_.Next();
        b.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(t.position)));
        b.setInterpolationWorldTransform(b.getWorldTransform());
        b.setLinearVelocity(Bt(t.velocity));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.activate(true);
        c.age = 0.f;
    }
    // Two seconds after the throw the coin turns into a kinematic trigger that flies home.
    void Fly(Coin& c) {
        btRigidBody& b = *c.body;
        world_->removeRigidBody(&b);
        b.setMassProps(0.f, btVector3(0, 0, 0));
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
        b.forceActivationState(DISABLE_DEACTIVATION);
        world_->addRigidBody(&b);
        c.flying = true;
    }

    TriggerAwarePairing pairing_;  // outlives the world that calls it
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_ =
        std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    btSphereShape coinShape_{0.2f};
    std::vector<Coin> coins_;
    std::vector<Walker> walkers_;
    dtCrowd* crowd_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    const dtQueryFilter* filter_ = nullptr;
    Vector3 aim_{0.f};
    float accumulator_ = 0.f;
    Thrower thrower_{11};
};

// What the crowd's agents steer around, summed over its active agents: other agents and
// the mesh's wall segments near each. The avoidance's cost follows both, so the two sides
// should crowd alike.
struct Crowding {
    long neighbours = 0, walls = 0, agents = 0;
    void Add(dtCrowd& crowd) {
        for (int i = 0; i < crowd.getAgentCount(); ++i) {
            const dtCrowdAgent* ag = crowd.getAgent(i);
            if (!ag || !ag->active) continue;
            neighbours += ag->nneis;
            walls += ag->boundary.getSegmentCount();
            ++agents;
        }
    }
    double PerAgent(long sum) const {
        return agents > 0 ? static_cast<double>(sum) / static_cast<double>(agents) : 0.0;
    }
};

void StressLevelFrame(benchmark::State& state, bool triggerPairs) {
    StressGame game("Stress_" + std::to_string(state.range(0)));
    // Five seconds of play first, so coins are spread over their lives and opponents walk.
    for (int i = 0; i < 300; ++i) {
        if (i % 60 == 0 || i >= 240) game.Refill();
        game.Frame();
    }
    RawStress raw(game, triggerPairs);
    for (int i = 0; i < 120; ++i) {
        game.Refill();
        game.Frame();
        raw.Frame();
        raw.FollowTwins();
    }
    double engineSeconds = 0.0, rawSeconds = 0.0, refillSeconds = 0.0;
    long flying = 0, allocations = 0, libraryAllocations = 0, rawLibraryAllocations = 0, allocatingFrames = 0;
    Crowding crowding, rawCrowding;
    dtCrowd& crowd = *game.boot.engine->GetSystem<NavMeshSystem>().impl().crowd;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.Refill();
        const long news = g_allocations, libraryNews = g_libraryAllocations;
        const auto t1 = Clock::now();
        game.Frame();
        const auto t2 = Clock::now();
        const long made = g_allocations - news;
        allocations += made;
        libraryAllocations += g_libraryAllocations - libraryNews;
        allocatingFrames += made > 0 ? 1 : 0;
        const long rawLibraryNews = g_libraryAllocations;
        raw.Frame();
        rawLibraryAllocations += g_libraryAllocations - rawLibraryNews;
        const auto t3 = Clock::now();
        refillSeconds += std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += std::chrono::duration<double>(t2 - t1).count();
        rawSeconds += std::chrono::duration<double>(t3 - t2).count();
        for (auto& c : game.coins) flying += c ? 1 : 0;
        crowding.Add(crowd);
        rawCrowding.Add(raw.crowd());
        raw.FollowTwins();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = rawSeconds > 0.0 ? engineSeconds / rawSeconds : 0.0;
    const int opponents = game.enemiesOnMesh();
    state.counters["added_us_per_enemy"] =
        opponents > 0 ? (engineSeconds - rawSeconds) / n * 1e6 / opponents : 0.0;
    // An engine frame's own allocations; the coins put in before it are not counted.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["lib_allocs_per_frame"] = static_cast<double>(libraryAllocations) / n;
    state.counters["raw_lib_allocs_per_frame"] = static_cast<double>(rawLibraryAllocations) / n;
    // Frames in which operator new was called at all.
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["coin_spawn_us"] = refillSeconds / n * 1e6;
    state.counters["coins"] = static_cast<double>(flying) / n;
    state.counters["enemies"] = opponents;
    int walking = 0;
    for (Enemy* e : FindObjectsOfType<Enemy>())
        walking += e->navAgent && VecMath::Magnitude(e->navAgent->velocity()) > 0.1f ? 1 : 0;
    state.counters["walking"] = walking;
    state.counters["game_over"] = GameData::ins->roomControll->isGameOver ? 1 : 0;
    state.counters["raw_agents"] = raw.agents();
    state.counters["neighbours"] = crowding.PerAgent(crowding.neighbours);
    state.counters["raw_neighbours"] = rawCrowding.PerAgent(rawCrowding.neighbours);
    state.counters["walls"] = crowding.PerAgent(crowding.walls);
    state.counters["raw_walls"] = rawCrowding.PerAgent(rawCrowding.walls);
    state.counters["objects"] = game.objects();
    state.counters["raw_objects"] = raw.objects();
    state.counters["pairs"] = game.pairs();
    state.counters["raw_bp_pairs"] = raw.pairs();
    state.counters["bp_pairs"] = game.broadphasePairs();
    state.counters["awake"] = game.awake();
    state.counters["raw_awake"] = raw.awake();
}
// The raw side pairs what the game's triggers need.
void BM_StressLevelFrame(benchmark::State& state) {
    StressLevelFrame(state, true);
}
// The raw side with Bullet's own pairing, which skips every pair without a dynamic body.
void BM_StressLevelFrame_BulletPairing(benchmark::State& state) {
    StressLevelFrame(state, false);
}
// The argument is the number of opponents: the level Stress_<n>.
BENCHMARK(BM_StressLevelFrame)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_StressLevelFrame_BulletPairing)->Arg(50)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// ---------------------------------------------------------------- the autoplay

constexpr int kShippedLevels = 5;

void BM_AutoplayFiveLevels(benchmark::State& state) {
    double simulated = 0.0, wall = 0.0;
    int wins = 0, levels = 0;
    for (auto _ : state) {
        GameBoot boot;
        Engine& engine = *boot.engine;
        const auto t0 = Clock::now();
        if (!engine.LoadSceneNow(content::BootScene)) std::abort();
        auto& autoplay = engine.GetSystem<AutoplaySystem>();
        autoplay.Begin(kShippedLevels, boot.config.nameScens);
        long frames = 0;
        // A bound far beyond three tries of every level's time limit.
        const long limit = static_cast<long>(3 * kShippedLevels * (autoplay.levelTimeout + 60.0) / kFrame);
        while (!autoplay.finished() && !engine.quitRequested() && frames < limit) {
            engine.Tick(kFrame);
            ++frames;
        }
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        simulated += static_cast<double>(frames) * kFrame;
        wins = autoplay.wins();
        levels = static_cast<int>(autoplay.results().size());
        // Per level: outcome, time, kills and coins, as the executable prints them.
        std::fputs(autoplay.Report().c_str(), stderr);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_s"] = simulated / n;
    state.counters["wall_s"] = wall / n;
    state.counters["x_realtime"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["wins"] = wins;
    state.counters["levels_played"] = levels;
}
BENCHMARK(BM_AutoplayFiveLevels)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A room of 20 bodies (15 boxes and coins knocked about, 5 walkers' capsules) and 5
// agents on the bare libraries, frames of 1/60 s with fixed steps of 0.02 s.
void BM_RawRoomRealtime(benchmark::State& state) {
    Engine engine;  // bakes the room's mesh; nothing of it runs below
    NavMeshSystem& navSystem = engine.GetSystem<NavMeshSystem>();
    struct BoxDef {
        bool walkable;
        Vector3 center, size;
    };
    const BoxDef room[] = {
        {true, {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f}},   {false, {0.f, 1.5f, 10.5f}, {22.f, 3.f, 1.f}},
        {false, {0.f, 1.5f, -10.5f}, {22.f, 3.f, 1.f}}, {false, {10.5f, 1.5f, 0.f}, {1.f, 3.f, 22.f}},
        {false, {-10.5f, 1.5f, 0.f}, {1.f, 3.f, 22.f}},
    };
    for (const BoxDef& b : room) {
        GameObject* go = GameObject::Create("Source");
        go->transform().SetPosition(b.center);
        auto* s = go->AddComponent<NavMeshSource>();
        s->kind = b.walkable ? NavMeshSourceKind::Walkable : NavMeshSourceKind::Obstacle;
        s->size = b.size;
    }
    if (!navSystem.Build()) std::abort();
    NavMeshSystemImpl& nav = navSystem.impl();

    gCalculateCombinedFrictionCallback = &AverageFriction;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0.f, -9.81f, 0.f));
    world.setForceUpdateAllAabbs(false);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const BoxDef& b : room) {
        shapes.push_back(std::make_unique<btBoxShape>(Bt(b.size * 0.5f)));
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shapes.back().get());
        obj->setFriction(0.6f);
        obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(b.center)));
        world.addCollisionObject(obj.get());
        objects.push_back(std::move(obj));
    }
    btBoxShape boxShape(btVector3(0.7f, 0.7f, 0.7f));
    btSphereShape coinShape(0.2f);
    std::vector<std::unique_ptr<btRigidBody>> loose;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    for (int i = 0; i < 15; ++i) {
        btCollisionShape* shape = i < 5 ? static_cast<btCollisionShape*>(&boxShape) : &coinShape;
        const float mass = i < 5 ? 1.f : 0.1f;
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = 0.6f;
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(8.f * unit(rng), 1.f, 8.f * unit(rng))));
        world.addRigidBody(body.get());
        loose.push_back(std::move(body));
    }
    btCapsuleShape capsule(0.5f, 1.f);
    btCompoundShape walkerShape(true, 1);
    walkerShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.f, 1.f, 0.f)), &capsule);
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd->init(16, 2.f, nav.mesh)) std::abort();
    NavMeshSystemImpl::ConfigureCrowd(*crowd);
    NavMeshAgent like;
    like.speed = 3.5f;
    like.acceleration = 16.f;
    const dtCrowdAgentParams params = NavMeshSystemImpl::ParamsOf(like);
    std::vector<std::unique_ptr<btRigidBody>> walkers;
    std::vector<Vector3> targets(5, Vector3(0.f));
    auto send = [&](int i) {
        Vector3 target(8.f * unit(rng), 0.f, 8.f * unit(rng));
        const float extents[3] = {1.f, 2.f, 1.f};
        dtPolyRef ref = 0;
        nav.query->findNearestPoly(&target.x, extents, &nav.filter, &ref, &target.x);
        targets[static_cast<size_t>(i)] = target;
        crowd->requestMoveTarget(i, ref, &target.x);
    };
    for (int i = 0; i < 5; ++i) {
        const Vector3 at(-8.f + 4.f * static_cast<float>(i), 0.f, -8.f);
        if (crowd->addAgent(&at.x, &params) != i) std::abort();
        send(i);
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, &walkerShape);
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        walkers.push_back(std::move(body));
    }

    float accumulator = 0.f;
    long frames = 0;
    auto frame = [&] {
        // The loose bodies are knocked about every two seconds, as blows and bursts do.
        if (frames % 120 == 0)
            for (auto& b : loose) {
                b->activate(true);
                b->setLinearVelocity(btVector3(3.f * unit(rng), 4.f, 3.f * unit(rng)));
            }
        accumulator += kFrame;
        while (accumulator >= kFixed) {
            world.stepSimulation(kFixed, 0);
            accumulator -= kFixed;
        }
        for (int i = 0; i < 5; ++i)
            if (dtVdist(crowd->getAgent(i)->npos, &targets[static_cast<size_t>(i)].x) < 0.6f) send(i);
        crowd->update(kFrame, nullptr);
        for (int i = 0; i < 5; ++i) {
            const float* p = crowd->getAgent(i)->npos;
            btTransform tr(btQuaternion::getIdentity(), btVector3(p[0], p[1], p[2]));
            walkers[static_cast<size_t>(i)]->setWorldTransform(tr);
        }
        ++frames;
    };
    for (int i = 0; i < 120; ++i) frame();
    frames = 0;
    double wall = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        frame();
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double simulated = static_cast<double>(frames) * kFrame;
    state.counters["frame_us"] = wall / static_cast<double>(frames) * 1e6;
    state.counters["x_realtime"] = wall > 0.0 ? simulated / wall : 0.0;
    for (auto& b : walkers) world.removeRigidBody(b.get());
    for (auto& b : loose) world.removeRigidBody(b.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_RawRoomRealtime)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
