/*
 * Assembles level objects in code. Each factory returns a Prefab, a name paired with a build
 * function, and no object exists until that function runs. The build functions stack children,
 * colliders, visuals and components through the small helpers at the top, then point the game
 * components at the parts just made. Materials and the gold texture come from the current
 * SharedLooks and meshes from function-local statics, so copies share them. GoldBox starts from a
 * finished CoinBox, which in turn holds Coin as its template. DefineLayers stands apart from the
 * factories and has to run for each physics world that needs the ghost rule.
 */
#include "enemies/LevelPrefabs.h"

#include <string>

#include "enemies/BarrelNuke.h"
#include "enemies/BarrelNukeTNT.h"
#include "enemies/BitcoinPush.h"
#include "enemies/Box.h"
#include "enemies/Enemy.h"
#include "enemies/Ghost.h"
#include "enemies/GoldBox.h"
#include "enemies/HeartHealth.h"
#include "enemies/LevelTriggers.h"
#include "enemies/LookPickers.h"
#include "enemies/RagdollControll.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SharedLooks.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/ParticleSystem.h"

namespace LevelPrefabs {
namespace {

GameObject* Child(GameObject* parent, const std::string& name, const Vector3& localPosition = Vec3::zero) {
    // The parent is given at creation, so the offset that follows is measured from it and not from
    // the world origin.
    GameObject* go = GameObject::Create(name, &parent->transform());
    go->transform().SetLocalPosition(localPosition);
    return go;
}

GameObject* HiddenChild(GameObject* parent, const std::string& name,
                        const Vector3& localPosition = Vec3::zero) {
    GameObject* go = Child(parent, name, localPosition);
    // Switched off before the caller adds anything, so a burst with playOnAwake placed on this
    // child waits until the object is shown.
    go->SetActive(false);
    return go;
}

// Plain looks, shared by every copy: one material per kind of object and engine.
MaterialPtr Look(const char* name, const Color& color) {
    MaterialPtr m = Material::Create(name);
    m->SetColor(color);
    return m;
}
const MaterialPtr& EnemyLook() {
    return SharedLooks::Current().Material("Enemy", [] { return Look("Enemy", Color::Hex(0xc0476f)); });
}
const MaterialPtr& BoxLook() {
    return SharedLooks::Current().Material("Box", [] { return Look("Box", Color::Hex(0xa0703c)); });
}
const MaterialPtr& NukeLook() {
    return SharedLooks::Current().Material("BarrelNuke",
                                           [] { return Look("BarrelNuke", Color::Hex(0xe0d020)); });
}
const MaterialPtr& TntLook() {
    return SharedLooks::Current().Material("BarrelNukeTNT",
                                           [] { return Look("BarrelNukeTNT", Color::Hex(0xc02020)); });
}
const MaterialPtr& PoolLook() {
    return SharedLooks::Current().Material("GreenPool",
                                           [] { return Look("GreenPool", Color::Hex(0x40ff40, 0.7f)); });
}
const MaterialPtr& CoinLook() {
    return SharedLooks::Current().Material("Coin", [] { return Look("Coin", Color::Hex(0xffc81e)); });
}
const MaterialPtr& HeartLook() {
    return SharedLooks::Current().Material("Heart", [] { return Look("Heart", Color::Hex(0xff3050)); });
}
const MaterialPtr& SkullLook() {
    return SharedLooks::Current().Material("Skull", [] { return Look("Skull", Color::Hex(0xf0f0e0)); });
}
const MaterialPtr& GhostLook() {
    // A ghost needs a render queue besides its colour, so the material is finished inside the
    // factory, before it is shared. Changing it later on one body would change every body that
    // uses it.
    return SharedLooks::Current().Material("Ghost", [] {
        MaterialPtr g = Look("Ghost", Color(0.8f, 0.9f, 1.f, 0.45f));
        g->renderQueue = 3000;
        return g;
    });
}
const TextureHandle& GoldTexture() {
    return SharedLooks::Current().Texture(
        "GoldBox", [] { return TextureGenerator::Skin("cracks", Color::Hex(0xF5C542)); });
}

// A drawn shape as a child of `parent`, so colliders and scale stay apart.
MeshRenderer* Visual(GameObject* parent, const MeshPtr& mesh, const MaterialPtr& look, const Vector3& scale,
                     const Vector3& localPosition) {
    GameObject* go = GameObject::Create("Mesh", &parent->transform());
    go->transform().SetLocalPosition(localPosition);
    // Only the mesh child is scaled. A coin can therefore be flattened to 0.04 while the sphere
    // collider on its parent keeps a plain radius of 0.2.
    go->transform().SetLocalScale(scale);
    return go->AddComponent<MeshRenderer>(mesh, look);
}
const MeshPtr& CubeMesh() {
    // Built on the first call and kept until the program ends, unlike the looks, which are asked
    // of the current SharedLooks each time.
    static const MeshPtr m = Mesh::Cube();
    return m;
}
const MeshPtr& SphereMesh() {
    static const MeshPtr m = Mesh::Sphere();
    return m;
}
const MeshPtr& CylinderMesh() {
    static const MeshPtr m = Mesh::Cylinder();
    return m;
}

// A one-shot burst that plays whenever its object is shown.
ParticleSystem* Burst(GameObject* go, int count, float lifetime, const Color& color, bool playOnAwake) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->playOnAwake = playOnAwake;
    // Duration and particle lifetime are the same value, so the system does not count as running
    // long after its particles are gone.
    ps->duration = lifetime;
    ps->startLifetime = lifetime;
    ps->startSpeed = 3.f;
    ps->startSize = 0.2f;
    ps->startColor = color;
    ps->gravityModifier = 1.f;
    // In world space, particles already thrown keep their own path when the emitter's object
    // moves.
    ps->simulationSpace = ParticleSimulationSpace::World;
    // With no continuous rate, the single burst at time zero is the only source of particles, so
    // `count` is the exact number emitted per play.
    ps->emission.rateOverTime = 0.f;
    ps->emission.bursts = {ParticleBurst{0.f, count}};
    return ps;
}

// A few loose pieces that tumble where something broke.
GameObject* Debris(GameObject* parent, const Vector3& pieceSize, const MaterialPtr& look) {
    // All pieces hang under one hidden object, so a single SetActive on it releases them together.
    GameObject* debris = HiddenChild(parent, "Debris");
    for (int i = 0; i < 3; ++i) {
        // For i = 0, 1, 2 the pieces stand at x = -0.3, 0 and 0.3, raised by one piece height. A
        // 0.4 cube thus starts with its underside 0.2 above the parent's origin.
        GameObject* piece = Child(debris, "Piece" + std::to_string(i),
                                  Vector3(0.3f * static_cast<float>(i - 1), pieceSize.y, 0.f));
        piece->AddComponent<BoxCollider>()->size = pieceSize;
        piece->AddComponent<Rigidbody>()->mass = 0.2f;
        Visual(piece, CubeMesh(), look, pieceSize, Vec3::zero);
    }
    return debris;
}

// A body part of a ragdoll: simulated only once the ragdoll is switched on.
Rigidbody* RagdollPart(GameObject* part, float mass) {
    part->tag = "ragdoll";
    auto* body = part->AddComponent<Rigidbody>();
    body->mass = mass;
    // A free body would drop away from the model at once; a kinematic one ignores gravity and
    // moves with its parent.
    body->isKinematic = true;
    return body;
}

}  // namespace

namespace {

// The layer named `name`, naming `preferred` when no layer has that name yet; -1 when
// `preferred` is taken by another name.
int NamedLayer(const char* name, int preferred) {
    // An existing name wins wherever it sits: if the name is already on layer 12 while `preferred`
    // is 8, the result is 12 and layer 8 is left alone. This also makes repeated calls return the
    // same layer.
    const int existing = LayerMask::NameToLayer(name);
    if (existing >= 0) return existing;
    // An empty name marks a free slot. Renaming a used one would silently move another kind of
    // object under this layer's rules, so that is refused with an error.
    if (!LayerMask::LayerToName(preferred).empty()) {
        Debug::LogError("LevelPrefabs: layer " + std::to_string(preferred) + " is taken by \"" +
                        LayerMask::LayerToName(preferred) + "\"; no \"" + name + "\" layer defined");
        return -1;
    }
    LayerMask::SetLayerName(preferred, name);
    return preferred;
}

}  // namespace

void DefineLayers() {
    // Both layers are resolved before the loop, which compares against their actual numbers. With
    // the ghost on 9 and the floor on 8, layer 8 gets false and still collides, while layers 7 and
    // 9 get true; the latter means that ghosts do not collide with each other either.
    const int ghost = NamedLayer(Ghost::GhostLayerName, GhostLayer);
    const int floor = NamedLayer(FloorLayerName, FloorLayer);
    // A negative index cannot be given a collision rule, so the matrix stays as it was.
    if (ghost < 0) return;
    // The rule belongs to each engine's physics world, so it is set for every level built.
    for (int layer = 0; layer < PhysicsWorld::kLayerCount; ++layer)
        Physics::IgnoreLayerCollision(ghost, layer, layer != floor);
}

Prefab Coin() {
    return Prefab{"Coin", [] {
                      GameObject* coin = GameObject::Create("Coin");
                      // The solid shape is a ball although the coin is drawn as a disc; its radius
                      // is half of the 0.4 width scale.
                      coin->AddComponent<SphereCollider>()->radius = 0.2f;
                      Visual(coin, CylinderMesh(), CoinLook(), Vector3(0.4f, 0.04f, 0.4f), Vec3::zero);
                      auto* body = coin->AddComponent<Rigidbody>();
                      body->mass = 0.1f;
                      body->drag = 0.5f;
                      coin->AddComponent<BitCoinFly>();
                      return coin;
                  }};
}

Prefab CommonEnemy(bool isFat) {
    // The flag is captured by value because the build function runs after this factory has
    // returned, possibly many times.
    return Prefab{isFat ? "FatEnemy" : "Enemy", [isFat] {
                      GameObject* root = GameObject::Create(isFat ? "FatEnemy" : "Enemy");
                      root->tag = "Enemy";
                      // One factor sizes agent, capsule, model and effect heights together, so a
                      // new part that should grow with a fat enemy has to use it too.
                      const float scale = isFat ? 1.3f : 1.f;

                      auto* agent = root->AddComponent<NavMeshAgent>();
                      agent->radius = 0.5f * scale;
                      agent->height = 2.f * scale;
                      agent->acceleration = 16.f;
                      // Driven by the agent until a blow throws it; it must not tip over then.
                      auto* body = root->AddComponent<Rigidbody>();
                      body->isKinematic = true;
                      // The knock-back of 25 sends it off at 12.5 units a second.
                      body->mass = 2.f;
                      body->constraints = RigidbodyConstraints::FreezeRotation;
                      auto* capsule = root->AddComponent<CapsuleCollider>();
                      // Half the height equals the centre's y, which keeps the capsule's bottom at
                      // the origin for either size: a fat enemy has height 2.6 and centre 1.3, so
                      // it spans 0 to 2.6. The agent gets the same radius and height, so
                      // navigation and collisions agree.
                      capsule->radius = 0.5f * scale;
                      capsule->height = 2.f * scale;
                      capsule->center = Vector3(0.f, scale, 0.f);

                      // Everything drawn of the living body hangs under this child, which is the
                      // unit SelectEnemy shows and hides. The agent, main body and capsule stay on
                      // the root and are not affected by that switch.
                      GameObject* model = Child(root, "Model");
                      auto* animator = model->AddComponent<Animator>();
                      auto* ghost = model->AddComponent<Ghost>();
                      // The hips box spans 0.5 to 1.5 above the foot at normal size, and the head
                      // is its child, so moving the hips carries the head along.
                      GameObject* hips = Child(model, "Hips", Vector3(0.f, 1.f * scale, 0.f));
                      Rigidbody* hipsBody = RagdollPart(hips, 20.f);
                      hips->AddComponent<BoxCollider>()->size = Vector3(0.8f, 1.f, 0.5f) * scale;
                      Visual(hips, CubeMesh(), EnemyLook(), Vector3(0.8f, 1.f, 0.5f) * scale, Vec3::zero);
                      GameObject* head = Child(hips, "Head", Vector3(0.f, 0.8f * scale, 0.f));
                      RagdollPart(head, 5.f);
                      head->AddComponent<SphereCollider>()->radius = 0.3f * scale;
                      Visual(head, SphereMesh(), EnemyLook(), Vector3(0.6f * scale), Vec3::zero);
                      auto* neck = head->AddComponent<CharacterJoint>();
                      neck->connectedBody = hipsBody;
                      // The anchor is in the head's own space. The head sits 0.8 above the hips'
                      // centre, and 0.8 - 0.3 = 0.5 is both the top face of the hips box and the
                      // bottom of the head sphere, so the neck bends where they meet.
                      neck->anchor = Vector3(0.f, -0.3f * scale, 0.f);
                      ghost->ragdoll = hips;
                      ghost->matDie = GhostLook();

                      auto* ragdoll = root->AddComponent<RagdollControll>();
                      ragdoll->targetRigidbody = hipsBody;
                      // The parts must not simulate before the enemy starts.
                      ragdoll->startDisable = true;

                      GameObject* bloodObject = HiddenChild(root, "Blood", Vector3(0.f, 1.2f * scale, 0.f));
                      // Unlike the explosion and the confetti, this burst has playOnAwake off, so
                      // showing its object does not by itself start it.
                      auto* blood = Burst(bloodObject, 20, 0.6f, Color::Red(), false);
                      GameObject* skul = HiddenChild(root, "Skull", Vector3(0.f, 0.2f, 0.f));
                      Visual(skul, SphereMesh(), SkullLook(), Vector3(0.4f), Vec3::zero);
                      // The aura and the two icons draw nothing; they are empty objects for the
                      // enemy's fields to refer to. The icons sit at 2.5 times the scale, above
                      // the capsule's top at 2 times the scale.
                      GameObject* aura = HiddenChild(root, "SlowAura");
                      GameObject* sad = HiddenChild(root, "EmojiSad", Vector3(0.f, 2.5f * scale, 0.f));
                      GameObject* dizzy = HiddenChild(root, "EmojiDizzy", Vector3(0.f, 2.5f * scale, 0.f));

                      // Added after its parts exist, since the references are handed over directly
                      // below. A renamed child does not break them, but a removed one has to be
                      // dropped here as well.
                      auto* enemy = root->AddComponent<Enemy>();
                      enemy->isFat = isFat;
                      enemy->_rigidbody = body;
                      enemy->navAgent = agent;
                      enemy->ragdollControll = ragdoll;
                      enemy->ghost = ghost;
                      enemy->blood = blood;
                      enemy->skul = skul;
                      enemy->slowAura = aura;
                      // The order matters to anything that picks by index: sad is 0, dizzy is 1.
                      enemy->emoji = {sad, dizzy};
                      enemy->savePosition = root;

                      auto* select = root->AddComponent<SelectEnemy>();
                      select->_Enemy = enemy;
                      select->_RagdollControll = ragdoll;
                      // Zero selects the only entry of unitItems. A negative number would make
                      // SelectEnemy take the index from the saved settings, which could lie
                      // outside this one-model list.
                      select->numEnemy = 0;
                      select->unitItems.push_back(UnitEnemyItem{model, hips, animator, hipsBody});
                      return root;
                  }};
}

Prefab CoinBox(bool isDrop, int coinCount) {
    return Prefab{isDrop ? "CoinBox" : "Box", [isDrop, coinCount] {
                      GameObject* root = GameObject::Create(isDrop ? "CoinBox" : "Box");
                      root->tag = "Enemy";
                      auto* collider = root->AddComponent<BoxCollider>();
                      collider->size = Vector3(1.4f);
                      // A 1.4 cube centred at 0.7 spans 0 to 1.4, so the box rests on its origin;
                      // the mesh is given the same size and offset and must change with it.
                      collider->center = Vector3(0.f, 0.7f, 0.f);
                      Visual(root, CubeMesh(), BoxLook(), Vector3(1.4f), Vector3(0.f, 0.7f, 0.f));
                      auto* box = root->AddComponent<Box>();
                      box->boxCollider = collider;
                      box->isDrop = isDrop;
                      box->destrObject = Debris(root, Vector3(0.4f), BoxLook());
                      // A box that drops nothing gets no Coins child, its bitcoinPush is left at
                      // the default, and `coinCount` has no effect.
                      if (isDrop) {
                          GameObject* burst = Child(root, "Coins", Vector3(0.f, 1.f, 0.f));
                          auto* push = burst->AddComponent<BitcoinPush>();
                          // This stores the template, not a coin: none is built along with the
                          // box.
                          push->rbCoin = Coin();
                          push->count = coinCount;
                          push->power = 1.5f;
                          box->bitcoinPush = push;
                      }
                      return root;
                  }};
}

Prefab GoldBox() {
    return Prefab{"GoldBox", [] {
                      // Runs the coin box's build function on the spot, with its default of ten
                      // coins, so `root` is already a complete box that only needs its gold part.
                      GameObject* root = CoinBox(true).build();
                      root->name = "GoldBox";
                      // The leading :: is required: inside this namespace, plain GoldBox names
                      // this factory function and not the component class.
                      auto* gold = root->AddComponent<::GoldBox>();
                      gold->_box = root->GetComponent<Box>();
                      gold->_bitcoinPush = root->GetComponentInChildren<BitcoinPush>(true);
                      // The search includes hidden children, so it also finds the debris meshes.
                      // Those hang under their pieces, not directly under the root, so the parent
                      // test leaves just the box's own mesh to be turned gold.
                      for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
                          if (r->transform().parent() == &root->transform())
                              gold->meshRenderers.emplace_back(r);
                      gold->goldTexture = GoldTexture();
                      return root;
                  }};
}

Prefab NuclearBarrel() {
    return Prefab{"BarrelNuke", [] {
                      GameObject* root = GameObject::Create("BarrelNuke");
                      root->tag = "Enemy";
                      auto* collider = root->AddComponent<CapsuleCollider>();
                      collider->radius = 0.5f;
                      collider->height = 1.4f;
                      // Half of the 1.4 height, so the capsule stands on the origin.
                      collider->center = Vector3(0.f, 0.7f, 0.f);
                      Visual(root, CylinderMesh(), NukeLook(), Vector3(1.f, 0.7f, 1.f),
                             Vector3(0.f, 0.7f, 0.f));
                      auto* barrel = root->AddComponent<BarrelNuke>();
                      // Barrels do not mark themselves as items; the level does.
                      barrel->isBox = true;
                      barrel->destrObject = Debris(root, Vector3(0.3f), NukeLook());
                      GameObject* pool = HiddenChild(root, "GreenPool");
                      // The tag sits on the pool because its own collider is the one a trigger
                      // contact reports; the root keeps "Enemy".
                      pool->tag = "GreenPool";
                      auto* area = pool->AddComponent<BoxCollider>();
                      area->isTrigger = true;
                      // Centred on the floor, the area reaches 0.2 above it. It is square while
                      // the pool is drawn round, so the two outlines differ at the corners.
                      area->size = Vector3(4.f, 0.4f, 4.f);
                      Visual(pool, CylinderMesh(), PoolLook(), Vector3(4.f, 0.02f, 4.f), Vec3::zero);
                      barrel->pool = pool;
                      return root;
                  }};
}

Prefab TNTBarrel(float radiusDamage) {
    return Prefab{"BarrelNukeTNT", [radiusDamage] {
                      GameObject* root = GameObject::Create("BarrelNukeTNT");
                      root->tag = "Enemy";
                      auto* collider = root->AddComponent<CapsuleCollider>();
                      collider->radius = 0.5f;
                      collider->height = 1.4f;
                      collider->center = Vector3(0.f, 0.7f, 0.f);
                      Visual(root, CylinderMesh(), TntLook(), Vector3(1.f, 0.7f, 1.f),
                             Vector3(0.f, 0.7f, 0.f));
                      auto* barrel = root->AddComponent<BarrelNukeTNT>();
                      barrel->isBox = true;
                      // Taken from the captured copy, so each template keeps the radius it was
                      // made with, and two templates with different radii can coexist.
                      barrel->radiusDamage = radiusDamage;
                      barrel->destrObject = Debris(root, Vector3(0.3f), TntLook());
                      // Placed at mid-height of the barrel. Its burst has playOnAwake on, so
                      // activating this object is all it takes to start the effect.
                      GameObject* boom = HiddenChild(root, "Boom", Vector3(0.f, 0.7f, 0.f));
                      Burst(boom, 60, 1.f, Color::Hex(0xff8800), true);
                      barrel->boom = boom;
                      return root;
                  }};
}

Prefab Heart() {
    return Prefab{"Heart", [] {
                      GameObject* heart = GameObject::Create("Heart");
                      heart->tag = "Health";
                      auto* area = heart->AddComponent<SphereCollider>();
                      area->isTrigger = true;
                      // Wider than the drawn heart, whose scale is 0.6 across: the area spans 0.2
                      // to 1.4 in height, so a near pass also counts as a touch. As a trigger it
                      // does not block movement.
                      area->radius = 0.6f;
                      area->center = Vector3(0.f, 0.8f, 0.f);
                      Visual(heart, SphereMesh(), HeartLook(), Vector3(0.6f), Vector3(0.f, 0.8f, 0.f));
                      heart->AddComponent<HeartHealth>();
                      return heart;
                  }};
}

Prefab ConfettiBox() {
    return Prefab{"ConfityBox", [] {
                      // The effect is the box's sibling, so it stays when the box hides.
                      GameObject* root = GameObject::Create("ConfityBox");
                      GameObject* confetti = HiddenChild(root, "Confetti", Vector3(0.f, 1.f, 0.f));
                      Burst(confetti, 80, 2.f, Color::Yellow(), true);
                      GameObject* box = Child(root, "Box");
                      auto* area = box->AddComponent<BoxCollider>();
                      area->isTrigger = true;
                      area->size = Vector3(1.2f);
                      area->center = Vector3(0.f, 0.6f, 0.f);
                      // The component sits on the child because it deactivates its own object when
                      // triggered; the reference lets it show the effect outside that object
                      // first.
                      box->AddComponent<ConfityBox>()->confity = confetti;
                      return root;
                  }};
}

Prefab ExitBlock(const Vector3& size) {
    // `size` is copied into the build function. Capturing the reference would leave it dangling
    // when the caller passes a temporary or uses the default argument.
    return Prefab{"Openblock", [size] {
                      GameObject* block = GameObject::Create("Openblock");
                      auto* area = block->AddComponent<BoxCollider>();
                      area->isTrigger = true;
                      area->size = size;
                      // Raised by half its height so that it stands on the origin: the default
                      // height of 3 gives a centre at 1.5 and covers 0 to 3.
                      area->center = Vector3(0.f, size.y * 0.5f, 0.f);
                      // roomControll stays unset here, so on contact the block falls back to the
                      // controller held by GameData.
                      block->AddComponent<Openblock>();
                      return block;
                  }};
}

Prefab NavigationPoint() {
    return Prefab{"PointWay", [] {
                      // Only a tag and a position: with no collider or mesh, the point neither
                      // blocks anything nor shows in the level.
                      GameObject* point = GameObject::Create("PointWay");
                      point->tag = "PointWay";
                      return point;
                  }};
}

}  // namespace LevelPrefabs
