/*
 * Assembles the fighting opponents and the bullet in code. Each public function returns a Prefab
 * made of a name and a builder, and nothing is put in the scene until that builder runs. A builder
 * lays down the root with shared helpers for the walking body, remains and icons, then adds the
 * opponent's own component and points its references at the parts just made. Materials are fetched
 * by key from SharedLooks and the shot sound is made once, so copies can share them.
 */
#include "enemies/BossPrefabs.h"

#include <string>

#include "enemies/Bullet.h"
#include "enemies/DrawnIcons.h"
#include "enemies/EnemyBoss.h"
#include "enemies/EnemyDefender.h"
#include "enemies/EnemyPVP.h"
#include "enemies/Ghost.h"
#include "enemies/MonsterModels.h"
#include "enemies/RagdollControll.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SharedLooks.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/RectTransform.h"

namespace BossPrefabs {
namespace {

// Keeps an icon in the scene turned the way the camera looks, so it reads flat on screen.
class Billboard : public Component {
public:
    // Copies the camera's rotation instead of aiming at its position, so icons stay parallel to
    // the screen even at its edges. The world rotation is set, which cancels any turn of the
    // opponent underneath. With no main camera the icon keeps its last rotation.
    void LateUpdate() override {
        if (Camera* camera = Camera::main()) transform().SetRotation(camera->transform().rotation());
    }
};

// The position is local to the parent, so offsets given to this helper move and turn with the
// opponent.
GameObject* Child(GameObject* parent, const std::string& name, const Vector3& at = Vec3::zero) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    go->transform().SetLocalPosition(at);
    return go;
}

GameObject* HiddenChild(GameObject* parent, const std::string& name, const Vector3& at = Vec3::zero) {
    GameObject* go = Child(parent, name, at);
    go->SetActive(false);
    return go;
}

// Takes 0 for the sphere, 1 for the cube and 2 for the cylinder; the index is not checked, so
// callers must stay in that range. The array is filled on the first call and then reused. Inside,
// Mesh:: still means the class, because a name before :: is never looked up as a function.
const MeshPtr& Mesh(int which) {
    static const MeshPtr meshes[] = {Mesh::Sphere(), Mesh::Cube(), Mesh::Cylinder()};
    return meshes[which];
}

// Only the key identifies a look, so one key must go with one set of colours. The maker holds the
// key as a view, which is why callers pass string literals.
const MaterialPtr& Look(std::string_view key, const Color& color, const Color& emission = Color::Black()) {
    return SharedLooks::Current().Material(key, [key, color, emission] {
        MaterialPtr m = Material::Create(std::string(key));
        m->SetColor(color);
        if (emission != Color::Black()) m->SetColor(Material::EmissionColorProperty, emission);
        return m;
    });
}

// The mesh goes on a child of its own so that its scale stays off the parent. Scaling the hips by
// (0.8, 1, 0.5) directly, for example, would also squash the head and gun below them.
void Visual(GameObject* parent, int mesh, const MaterialPtr& look, const Vector3& scale, const Vector3& at,
            const Vector3& euler = Vec3::zero) {
    GameObject* go = Child(parent, "Mesh", at);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalEulerAngles(euler);
    go->AddComponent<MeshRenderer>(Mesh(mesh), look);
}

// Emits everything in one puff: the steady rate is zero and a single burst of `count` particles
// comes at time 0. It does not start by itself, so whoever owns it must play it. World space
// leaves the particles where they were thrown while the opponent moves on.
ParticleSystem* Burst(GameObject* go, int count, float lifetime, const Color& color) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->playOnAwake = false;
    ps->duration = lifetime;
    ps->startLifetime = lifetime;
    ps->startSpeed = 3.f;
    ps->startSize = 0.25f;
    ps->startColor = color;
    ps->gravityModifier = 1.f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->emission.rateOverTime = 0.f;
    ps->emission.bursts = {ParticleBurst{0.f, count}};
    return ps;
}

// A picture standing in the scene over an opponent, `size` scene units across.
GameObject* Icon(GameObject* parent, const std::string& name, const TextureHandle& picture, float size,
                 const Vector3& at) {
    // The canvas is laid out 100 units across and then shrunk to scene size: a size of 1.1 gives a
    // scale of 0.011, and 100 * 0.011 = 1.1 scene units.
    constexpr float kPixels = 100.f;
    GameObject* go = Child(parent, name, at);
    auto* rt = RectTransform::Of(*go);
    rt->SetSizeDelta(Vector2(kPixels));
    go->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    go->transform().SetLocalScale(Vector3(size / kPixels));
    go->AddComponent<Billboard>();
    auto* image = go->AddComponent<Image>();
    image->sprite = MakeSprite(name, picture);
    // Keeps the icon from catching touches meant for the controls.
    image->raycastTarget = false;
    return go;
}

// Blood, skull and slow aura, as every opponent carries them.
struct Remains {
    ParticleSystem* blood;
    GameObject* skul;
    GameObject* aura;
};
// All three parts start inactive and must be activated before they can be seen. The height places
// only the blood; skull and aura stay near the floor whatever the opponent's size.
Remains AddRemains(GameObject* root, float height) {
    GameObject* bloodObject = HiddenChild(root, "Blood", Vector3(0.f, height, 0.f));
    auto* blood = Burst(bloodObject, 30, 0.6f, Color::Red());
    GameObject* skul = HiddenChild(root, "Skull", Vector3(0.f, 0.2f, 0.f));
    Visual(skul, 0, Look("Skull", Color::Hex(0xf0f0e0)), Vector3(0.4f), Vec3::zero);
    GameObject* aura = HiddenChild(root, "SlowAura", Vector3(0.f, 0.05f, 0.f));
    Visual(aura, 2, Look("SlowAura", Color::Hex(0x40ff40, 0.45f)), Vector3(2.2f, 0.02f, 2.2f), Vec3::zero);
    return {blood, skul, aura};
}

// The walker every opponent stands on: an agent, a kinematic upright body and a capsule.
Rigidbody* Walker(GameObject* root, float radius, float height) {
    auto* agent = root->AddComponent<NavMeshAgent>();
    agent->radius = radius;
    agent->height = height;
    agent->acceleration = 16.f;
    auto* body = root->AddComponent<Rigidbody>();
    // The agent moves the opponent, so the body is kinematic and forces cannot pull it off the
    // agent's path.
    body->isKinematic = true;
    body->mass = 2.f;
    // Matters once the body is made non-kinematic: it can then be pushed about without tipping
    // over.
    body->constraints = RigidbodyConstraints::FreezeRotation;
    auto* capsule = root->AddComponent<CapsuleCollider>();
    capsule->radius = radius;
    capsule->height = height;
    // Origins are at the feet, so the capsule is raised by half its height: one 2 high is centred
    // at 1 and spans 0 to 2.
    capsule->center = Vector3(0.f, height * 0.5f, 0.f);
    return body;
}

// A crack and a thump: the defender's gun.
const AudioClipPtr& ShotClip() {
    // The clip is synthesized on the first call and shared by every defender built afterwards.
    static const AudioClipPtr clip = [] {
        Synth::Buffer out = Synth::Noise(0.18f, 0.9f, 77u);
        Synth::LowPass(out, 2400.f);
        Synth::Envelope(out, 0.001f, 0.03f, 0.3f, 0.12f);
        Synth::Buffer thump = Synth::Sweep(180.f, 60.f, 0.15f, Synth::Wave::Sine, 0.8f);
        Synth::Envelope(thump, 0.001f, 0.04f, 0.4f, 0.08f);
        Synth::MixInto(out, thump);
        // The level is set after mixing because noise and thump overlap and their peaks can add
        // up.
        Synth::Normalize(out, 0.8f);
        return AudioClip::Create("DefenderShot", std::move(out));
    }();
    return clip;
}

// The tag is the one that boxes and TNT barrels test on contact, so a flying body part breaks
// them. The part starts kinematic and stays with the model until something frees it.
Rigidbody* RagdollPart(GameObject* part, float mass) {
    part->tag = "ragdoll";
    auto* body = part->AddComponent<Rigidbody>();
    body->mass = mass;
    body->isKinematic = true;
    return body;
}

GameObject* BuildBoss(const std::vector<MonsterLook>& looks) {
    GameObject* root = GameObject::Create("Boss");
    root->tag = "Enemy";
    // At a scale of 1.5 this gives a radius of 0.5 * 1.5 + 0.05 = 0.8, beside a capsule height of
    // 3.
    constexpr float kRadius = 0.5f * BossScale + 0.05f;
    Rigidbody* body = Walker(root, kRadius, 2.f * BossScale);
    auto* boss = root->AddComponent<EnemyBoss>();
    boss->_rigidbody = body;
    boss->navAgent = root->GetComponent<NavMeshAgent>();
    // The fear icon sits just over each model's head (and its antennae, stem or horns).
    static constexpr float kIconHeights[EnemyBoss::ModelCount] = {4.7f, 4.3f, 3.9f, 4.3f, 4.3f};
    // Entry i of boses and of emoji_Position belongs to the same model, so both lists must grow
    // together. A new model also needs its own icon height: a missing array entry would be zero
    // and put the icon at the feet.
    for (int32_t i = 0; i < EnemyBoss::ModelCount; ++i) {
        const int32_t monster = EnemyBoss::MonsterOfModel(i);
        boss->boses.emplace_back(MonsterModels::Build(&root->transform(), monster,
                                                      MonsterModels::LookOf(looks, monster), BossScale));
        boss->emoji_Position.emplace_back(
            Child(root, "EmojiPosition" + std::to_string(i), {0.f, kIconHeights[i], 0.f}));
    }
    GameObject* fear = Icon(root, "EmojiFear", DrawnIcons::FearFace(), 1.1f, {0.f, 4.3f, 0.f});
    fear->SetActive(false);
    boss->emoji_fear = fear;
    const Remains remains = AddRemains(root, 1.8f);
    boss->blood = remains.blood;
    boss->skul = remains.skul;
    boss->slowAura = remains.aura;
    return root;
}

// The root carries the walker, the sound and the behaviour, while the model under it carries the
// animator, the ghost and a two-part ragdoll of hips and head. Keeping them apart lets the body
// fall without taking the root along.
GameObject* BuildDefender() {
    GameObject* root = GameObject::Create("Defender");
    root->tag = "Enemy";
    Rigidbody* body = Walker(root, 0.5f, 2.f);

    // These references are held while further looks are requested, so SharedLooks must not move
    // its stored materials when it grows.
    const MaterialPtr& uniform = Look("Defender", Color::Hex(0x4E6B3A));
    const MaterialPtr& helmet = Look("DefenderHelmet", Color::Hex(0x2F3F25));
    const MaterialPtr& gun = Look("DefenderGun", Color::Hex(0x26262B));
    GameObject* model = Child(root, "Model");
    auto* animator = model->AddComponent<Animator>();
    auto* ghost = model->AddComponent<Ghost>();
    GameObject* hips = Child(model, "Hips", Vector3(0.f, 1.f, 0.f));
    Rigidbody* hipsBody = RagdollPart(hips, 20.f);
    hips->AddComponent<BoxCollider>()->size = Vector3(0.8f, 1.f, 0.5f);
    Visual(hips, 1, uniform, Vector3(0.8f, 1.f, 0.5f), Vec3::zero);
    // The gun is held at the hip, pointing where the defender faces.
    Visual(hips, 2, gun, Vector3(0.16f, 0.45f, 0.16f), Vector3(0.3f, 0.15f, 0.5f), Vector3(90.f, 0.f, 0.f));
    GameObject* head = Child(hips, "Head", Vector3(0.f, 0.8f, 0.f));
    RagdollPart(head, 5.f);
    head->AddComponent<SphereCollider>()->radius = 0.3f;
    Visual(head, 0, uniform, Vector3(0.6f), Vec3::zero);
    // Slightly wider than the head, 0.66 against 0.6, so that the head does not show through its
    // sides.
    Visual(head, 0, helmet, Vector3(0.66f, 0.36f, 0.66f), Vector3(0.f, 0.16f, 0.f));
    auto* neck = head->AddComponent<CharacterJoint>();
    neck->connectedBody = hipsBody;
    // The joint sits where head and hips meet: the head's centre is 1.8 above the feet, so the
    // anchor is at 1.5, which is also the top of the hips box (1 + 0.5).
    neck->anchor = Vector3(0.f, -0.3f, 0.f);
    ghost->ragdoll = hips;
    ghost->matDie = Look("Ghost", Color(0.8f, 0.9f, 1.f, 0.45f));

    auto* ragdoll = root->AddComponent<RagdollControll>();
    ragdoll->target = model;
    ragdoll->targetRigidbody = hipsBody;

    const Remains remains = AddRemains(root, 1.2f);
    GameObject* sad = HiddenChild(root, "EmojiSad", Vector3(0.f, 2.5f, 0.f));
    GameObject* dizzy = HiddenChild(root, "EmojiDizzy", Vector3(0.f, 2.5f, 0.f));
    // Lines up with the gun: the same 0.3 to the side, and a height of 1.15 from the hips at 1
    // plus the gun's 0.15. It lies 1 ahead, outside the walker's 0.5 radius. Bullets keep the
    // height they start at, so this also sets how high they fly.
    GameObject* muzzle = Child(root, "PointShoot", Vector3(0.3f, 1.15f, 1.f));
    GameObject* sign = Icon(root, "Znak", DrawnIcons::WarningSign(), 0.7f, {0.f, 3.2f, 0.f});

    auto* shot = root->AddComponent<AudioSource>();
    shot->clip = ShotClip();
    shot->outputAudioMixerGroup = "Sound";

    auto* defender = root->AddComponent<EnemyDefender>();
    defender->_rigidbody = body;
    defender->navAgent = root->GetComponent<NavMeshAgent>();
    defender->animator = animator;
    defender->ghost = ghost;
    defender->ragdollControll = ragdoll;
    defender->blood = remains.blood;
    defender->skul = remains.skul;
    defender->slowAura = remains.aura;
    defender->emoji = {sad, dizzy};
    defender->pointShoot = muzzle;
    // Stores only the template; no bullet exists until it is instantiated.
    defender->bulletShoot = DefenderBullet();
    defender->audioShoot = shot;
    defender->znak = sign;
    return root;
}

GameObject* BuildBullet() {
    GameObject* root = GameObject::Create("Bullet");
    root->tag = "Bullet";
    auto* area = root->AddComponent<SphereCollider>();
    area->isTrigger = true;
    area->radius = 0.25f;
    auto* body = root->AddComponent<Rigidbody>();
    // Bullet::Update sets the position itself, so physics must neither push the bullet nor let it
    // fall. Being a trigger, it reports touches without shoving what it hits.
    body->isKinematic = true;
    body->useGravity = false;
    Visual(root, 0, Look("Bullet", Color::Hex(0xFFE066), Color::Hex(0xFFB020)), Vector3(0.35f), Vec3::zero);
    auto* trail = root->AddComponent<TrailRenderer>();
    trail->time = 0.15f;
    trail->startWidth = 0.25f;
    trail->startColor = Color(1.f, 0.8f, 0.3f, 0.9f);
    auto* bullet = root->AddComponent<Bullet>();
    bullet->trailRenderer = trail;
    return root;
}

GameObject* BuildBot(const std::vector<MonsterLook>& looks) {
    GameObject* root = GameObject::Create("PvPBot");
    // A box touched by this tag breaks with isPlayer false, so it gives no vibration.
    root->tag = "pvp";
    Rigidbody* body = Walker(root, 0.6f, 2.f);
    auto* bot = root->AddComponent<EnemyPVP>();
    bot->_rigidbody = body;
    bot->navAgent = root->GetComponent<NavMeshAgent>();
    // An empty list still yields one model, so LookOf must cope with number 0 and no looks. Here
    // the model index is the monster number, unlike the boss, which maps one to the other.
    const size_t n = looks.empty() ? 1 : looks.size();
    for (size_t i = 0; i < n; ++i) {
        const auto number = static_cast<int32_t>(i);
        bot->boses.emplace_back(
            MonsterModels::Build(&root->transform(), number, MonsterModels::LookOf(looks, number), 1.f));
    }
    const Remains remains = AddRemains(root, 1.2f);
    bot->blood = remains.blood;
    bot->skul = remains.skul;
    return root;
}

}  // namespace

// The builder owns the list, so the template stays usable after the caller's copy is gone, and
// each build reads the same looks.
Prefab Boss(std::vector<MonsterLook> looks) {
    return Prefab{"Boss", [looks = std::move(looks)] { return BuildBoss(looks); }};
}

Prefab Defender() {
    return Prefab{"Defender", BuildDefender};
}

Prefab DefenderBullet() {
    return Prefab{"Bullet", BuildBullet};
}

Prefab PvPBot(std::vector<MonsterLook> looks) {
    return Prefab{"PvPBot", [looks = std::move(looks)] { return BuildBot(looks); }};
}

}  // namespace BossPrefabs
