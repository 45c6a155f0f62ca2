#include "content/LevelBuilder.h"

#include "abilities/AbilityManager.h"
#include "ads/AppLovinMaxBehaviour.h"
#include "content/GameConfig.h"
#include "content/LevelHud.h"
#include "content/OpponentCells.h"
#include "content/PitFloor.h"
#include "core/GameData.h"
#include "enemies/LevelPrefabs.h"
#include "enemies/OverlayPrefabs.h"
#include "level/Follow.h"
#include "level/GammaControll.h"
#include "level/Player.h"
#include "level/PlayerJoystick.h"
#include "level/RoomControll.h"
#include "level/Vibrations.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SharedLooks.h"
#include "platform/render/TextureGenerator.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {

namespace {

constexpr float kWallHeight = 2.f;
constexpr float kSlab = 1.f;  // thickness of floor tiles
// A blast reaches the cells around its barrel, not the whole room.
constexpr float kTntRadius = 4.f;

struct Looks {
    MaterialPtr floor = Material::Create("Floor");
    MaterialPtr wall = Material::Create("Wall");
    MaterialPtr fragment = Material::Create("FragmentWall");
    MaterialPtr door = Material::Create("Door");
    MaterialPtr under = Material::Create("Under");
    MaterialPtr water = Material::Create("Water");
};

GameObject* Block(const char* name, const char* tag, const Vector3& center, const Vector3& size,
                  const MaterialPtr& look, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->tag = tag;
    go->transform().SetPosition(center);
    go->transform().SetLocalScale(size);
    // Colliders and navigation sources are in local space: a unit box scaled to size.
    go->AddComponent<BoxCollider>()->size = Vector3(1.f);
    if (look) go->AddComponent<MeshRenderer>(Mesh::Cube(), look);
    return go;
}

void AddNavSource(GameObject* go, NavMeshSourceKind kind) {
    auto* s = go->AddComponent<NavMeshSource>();
    s->kind = kind;
    s->size = Vector3(1.f);
}

// Floor tiles: one slab per run of walkable cells in a row, so a room is a handful of bodies.
// The exit's cell has floor but is left out of the navigation mesh: enemies roaming into
// the exit trigger would end the room for the player.
void BuildFloor(const LevelDef& def, const Looks& looks, Transform* root, GammaControll& gamma) {
    auto roamable = [&](int r, int c) { return IsWalkable(def.At(r, c)) && def.At(r, c) != Cell::Exit; };
    for (int r = 0; r < def.height; ++r) {
        for (int c = 0; c < def.width; ++c) {
            if (def.At(r, c) != Cell::Exit) continue;
            Vector3 at = CellCenter(def, r, c);
            gamma.floorObjects.push_back(Block("Floor", "Floor", at - Vector3(0.f, kSlab * 0.5f, 0.f),
                                               Vector3(kCellSize, kSlab, kCellSize), looks.floor, root));
        }
        int c = 0;
        while (c < def.width) {
            if (!roamable(r, c)) {
                ++c;
                continue;
            }
            int start = c;
            while (c < def.width && roamable(r, c)) ++c;
            Vector3 a = CellCenter(def, r, start), b = CellCenter(def, r, c - 1);
            Vector3 center((a.x + b.x) * 0.5f, kFloorTop - kSlab * 0.5f, a.z);
            Vector3 size((c - start) * kCellSize, kSlab, kCellSize);
            GameObject* tile = Block("Floor", "Floor", center, size, looks.floor, root);
            AddNavSource(tile, NavMeshSourceKind::Walkable);
            gamma.floorObjects.push_back(tile);
        }
    }
}

void BuildCell(const LevelDef& def, int r, int c, const Looks& looks, Transform* root, GammaControll& gamma,
               RoomControll& room, const GameConfig* config) {
    const Cell cell = def.At(r, c);
    const Vector3 at = CellCenter(def, r, c);
    const Vector3 full(kCellSize, kWallHeight, kCellSize);
    const Vector3 wallCenter = at + Vector3(0.f, kWallHeight * 0.5f, 0.f);
    // Every enemy carries its health bar over its head.
    auto enemy = [&at](bool fat) {
        if (GameObject* e = Instantiate(LevelPrefabs::CommonEnemy(fat), at))
            Instantiate(OverlayPrefabs::EnemyHealthBar(), &e->transform());
    };
    switch (cell) {
        case Cell::Wall: {
            GameObject* w = Block("Wall", "Wall", wallCenter, full, looks.wall, root);
            AddNavSource(w, NavMeshSourceKind::Obstacle);
            gamma.wallObjects.push_back(w);
            break;
        }
        case Cell::FragmentWall: {
            GameObject* w = Block("FragmentWall", "fragmentWall", wallCenter, full, looks.fragment, root);
            AddNavSource(w, NavMeshSourceKind::Obstacle);
            gamma.fragmentWallObjects.push_back(w);
            break;
        }
        case Cell::Door: {
            // The entry door stands open until the monster is in the room.
            GameObject* d = Block("Door", "Door", wallCenter, full, looks.door, root);
            gamma.doorObjects.push_back(d);
            d->SetActive(false);
            room.doorIn = d;
            break;
        }
        case Cell::Water:
        case Cell::Hole: {
            const bool water = cell == Cell::Water;
            GameObject* t =
                Block(water ? "Water" : "Hole", water ? "Water" : "Hole", at + Vector3(0.f, -0.4f, 0.f),
                      Vector3(kCellSize, 0.8f, kCellSize), water ? looks.water : nullptr, root);
            t->GetComponent<BoxCollider>()->isTrigger = true;
            GameObject* under = Block("Under", "Under", at + Vector3(0.f, water ? -2.5f : -7.5f, 0.f),
                                      Vector3(kCellSize, 1.f, kCellSize), looks.under, root);
            under->AddComponent<PitFloor>();
            gamma.underObjects.push_back(under);
            break;
        }
        case Cell::NavPoint:
            Instantiate(LevelPrefabs::NavigationPoint(), at);
            break;
        case Cell::Enemy:
            enemy(false);
            break;
        case Cell::FatEnemy:
            enemy(true);
            break;
        case Cell::Boss:
            PlaceBoss(at, config);
            break;
        case Cell::Defender:
            PlaceDefender(at);
            break;
        case Cell::Box:
            Instantiate(LevelPrefabs::CoinBox(true), at);
            break;
        case Cell::EmptyBox:
            Instantiate(LevelPrefabs::CoinBox(false), at);
            break;
        case Cell::GoldBox:
            Instantiate(LevelPrefabs::GoldBox(), at);
            break;
        case Cell::NukeBarrel:
            Instantiate(LevelPrefabs::NuclearBarrel(), at);
            break;
        case Cell::TntBarrel:
            Instantiate(LevelPrefabs::TNTBarrel(kTntRadius), at);
            break;
        case Cell::Heart:
            Instantiate(LevelPrefabs::Heart(), at);
            break;
        case Cell::ConfettiBox:
            Instantiate(LevelPrefabs::ConfettiBox(), at);
            break;
        case Cell::Exit:
            Instantiate(LevelPrefabs::ExitBlock(), at);
            break;
        default:
            break;
    }
}

// Five colour sets; the room takes the one of the monster's level.
std::vector<ColorSet> ColourSets() {
    auto set = [](unsigned wall, unsigned floor, unsigned door, unsigned under, unsigned bg, unsigned light,
                  unsigned water) {
        ColorSet s;
        s.wall = Color::Hex(wall);
        s.wallEmission = Color32(0, 0, 0, 255);
        s.floor = Color::Hex(floor);
        s.floorEmission = Color32(0, 0, 0, 255);
        s.door = Color::Hex(door);
        s.doorEmission = Color32(20, 10, 0, 255);
        s.under = Color::Hex(under);
        s.underEmission = Color32(0, 0, 0, 255);
        s.backGround = Color::Hex(bg);
        s.light = Color::Hex(light);
        s.water = Color::Hex(water, 0.8f);
        return s;
    };
    return {
        set(0x6C7A89, 0xD9D4C7, 0x8B5A2B, 0x2B2F36, 0x2E3A4A, 0xFFF4E0, 0x3FA7D6),
        set(0x8E6C8A, 0xE8D9E6, 0x5E3B56, 0x2A1F2A, 0x3B2A3F, 0xFFE6F0, 0x59C3C3),
        set(0x5B7F5B, 0xD6E5C9, 0x3E5C3E, 0x1E2B1E, 0x23352A, 0xF0FFE0, 0x4FB0A5),
        set(0xA0714F, 0xF0DEC8, 0x6B4226, 0x2E2016, 0x3A2A20, 0xFFE9CC, 0x3D8FD1),
        set(0x4F6D8F, 0xCCD8E8, 0x2F4A6B, 0x1A2230, 0x1E2838, 0xE0ECFF, 0x2E86C1),
    };
}

GameObject* MakeLabel(Transform* parent, const std::string& caption, Vector2 at, Vector2 size, int fontSize) {
    GameObject* go = GameObject::Create(caption, parent);
    auto* rt = RectTransform::Of(*go);
    rt->SetAnchors(Vector2(0.5f), Vector2(0.5f));
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
    auto* text = go->AddComponent<Text>();
    text->text = caption;
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::White();
    text->raycastTarget = false;
    return go;
}

// A button of the end-of-level screens; a tap runs `action` on the game controller.
void MakeButton(Transform* panel, const std::string& caption, Vector2 at, const Color& face,
                std::function<void(GameData&)> action) {
    GameObject* go = GameObject::Create("Button " + caption, panel);
    auto* rt = RectTransform::Of(*go);
    rt->SetAnchors(Vector2(0.5f), Vector2(0.5f));
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(Vector2(560.f, 160.f));
    auto* image = go->AddComponent<Image>();
    image->color = face;
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = image;
    button->onClick.AddListener([action] { action(*GameData::ins); });
    MakeLabel(&go->transform(), caption, Vector2(0.f), Vector2(560.f, 160.f), 64);
}

GameObject* MakePanel(const char* name, Transform* canvas, const Color& tint) {
    GameObject* panel = GameObject::Create(name, canvas);
    auto* rt = RectTransform::Of(*panel);
    rt->SetAnchors(Vector2(0.f), Vector2(1.f));
    rt->SetSizeDelta(Vector2(0.f));
    panel->AddComponent<Image>()->color = tint;
    panel->SetActive(false);
    return panel;
}

// The win and fail screens, until the debrief screens replace them: a title and the
// controller's ways on (the next level; or a restart or the lobby).
void MakeEndPanels(RoomControll& room, Transform* canvas) {
    GameObject* win = MakePanel("WinLevel", canvas, Color(0.08f, 0.42f, 0.2f, 0.88f));
    MakeLabel(&win->transform(), "Level complete!", Vector2(0.f, 360.f), Vector2(1000.f, 200.f), 96);
    MakeButton(&win->transform(), "Continue", Vector2(0.f, -120.f), Color::Hex(0xF5B82E),
               [](GameData& gd) { gd.NextLevel(); });
    room.WinLevel = win;

    GameObject* fail = MakePanel("GameOverUI", canvas, Color(0.45f, 0.08f, 0.1f, 0.88f));
    MakeLabel(&fail->transform(), "Level failed", Vector2(0.f, 360.f), Vector2(1000.f, 200.f), 96);
    MakeButton(&fail->transform(), "Restart", Vector2(0.f, -60.f), Color::Hex(0xF5B82E),
               [](GameData& gd) { gd.ReloadLevel(); });
    MakeButton(&fail->transform(), "Lobby", Vector2(0.f, -260.f), Color::Hex(0x8FA3B8),
               [](GameData& gd) { gd.ToMenu(); });
    room.gameOverUI = fail;
}

}  // namespace

Vector3 CellCenter(const LevelDef& def, int row, int col) {
    return {kStartX + (col - def.playerCol) * kCellSize, kFloorTop,
            kStartZ + (def.playerRow - row) * kCellSize};
}

void CellAt(const LevelDef& def, const Vector3& p, int& row, int& col) {
    col = def.playerCol + static_cast<int>(std::floor((p.x - kStartX) / kCellSize + 0.5f));
    row = def.playerRow - static_cast<int>(std::floor((p.z - kStartZ) / kCellSize + 0.5f));
}

// The selected monster's worn skin as a material: its colour and its generated pattern.
// A part of a composite model: a primitive mesh under `parent`, in its local space.
static GameObject* Part(Transform* parent, const char* name, const MeshPtr& mesh, const MaterialPtr& look,
                        const Vector3& at, const Vector3& scale, const Vector3& euler = Vector3(0.f)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalEulerAngles(euler);
    go->AddComponent<MeshRenderer>(mesh, look);
    return go;
}

// Eyes that look where the monster goes, and what tells one monster from another.
static void DressMonster(Transform* model, int monsterNumber, const MaterialPtr& skin) {
    auto look = [](std::string_view name, uint32_t hex) {
        return SharedLooks::Current().Material(name, [name, hex] {
            MaterialPtr m = Material::Create(std::string(name));
            m->SetColor("_BaseColor", Color::Hex(hex));
            return m;
        });
    };
    const MaterialPtr& white = look("EyeWhite", 0xF4F4F0);
    const MaterialPtr& pupil = look("Pupil", 0x151518);
    const MaterialPtr& horn = look("Horn", 0xE8D8B0);
    auto eye = [&](float x, float size) {
        Part(model, "Eye", Mesh::Sphere(), white, {x, 0.45f, 0.42f}, Vector3(size));
        Part(model, "Pupil", Mesh::Sphere(), pupil, {x, 0.45f, 0.42f + size * 0.4f}, Vector3(size * 0.45f));
    };
    if (monsterNumber == 4) {
        eye(0.f, 0.42f);  // the Cyclops has the one
    } else {
        eye(-0.2f, 0.26f);
        eye(0.2f, 0.26f);
    }
    switch (monsterNumber) {
        case 0:  // antennae
            for (float x : {-0.22f, 0.22f}) {
                Part(model, "Antenna", Mesh::Cylinder(), skin, {x, 1.15f, 0.f}, {0.06f, 0.3f, 0.06f});
                Part(model, "AntennaTip", Mesh::Sphere(), horn, {x, 1.48f, 0.f}, Vector3(0.16f));
            }
            break;
        case 1:  // legs
            for (int i = 0; i < 6; ++i) {
                float side = i < 3 ? -1.f : 1.f, z = -0.35f + 0.35f * static_cast<float>(i % 3);
                Part(model, "Leg", Mesh::Cube(), skin, {side * 0.65f, -0.55f, z}, {0.7f, 0.1f, 0.1f},
                     {0.f, 0.f, side * 35.f});
            }
            break;
        case 2:  // a stem
            Part(model, "Stem", Mesh::Cylinder(), horn, {0.f, 1.1f, 0.f}, {0.12f, 0.2f, 0.12f});
            break;
        case 3:  // a fin
            Part(model, "Fin", Mesh::Cube(), skin, {0.f, 0.7f, -0.45f}, {0.08f, 0.6f, 0.5f},
                 {-30.f, 0.f, 0.f});
            break;
        case 5:
        case 6:  // horns; the dragon has wings too
            for (float x : {-0.25f, 0.25f})
                Part(model, "Horn", Mesh::Cube(), horn, {x, 1.05f, 0.05f}, {0.1f, 0.35f, 0.1f},
                     {0.f, 0.f, x * -60.f});
            if (monsterNumber == 6)
                for (float x : {-1.f, 1.f})
                    Part(model, "Wing", Mesh::Cube(), skin, {x * 0.75f, 0.35f, -0.2f}, {0.9f, 0.06f, 0.55f},
                         {0.f, 0.f, x * 20.f});
            break;
        default:
            break;
    }
}

static MaterialPtr MonsterLook(const GameConfig* config) {
    MaterialPtr look = Material::Create("Monster");
    const GameData* gd = &*GameData::ins;
    if (!config || gd->selectUnit < 0 || gd->selectUnit >= static_cast<int>(config->monsters.size()))
        return look;
    const MonsterDef& monster = config->monsters[gd->selectUnit];
    int skin = gd->playerUnits[gd->selectUnit].numSkin;
    if (skin < 0 || skin >= static_cast<int>(monster.skins.size())) skin = 0;
    const SkinDef& worn = monster.skins[skin];
    look->SetColor("_BaseColor", Color::White());
    look->SetMainTexture(TextureGenerator::Skin(worn.pattern, worn.color));
    return look;
}

void BuildLevel(const LevelDef& def, const GameConfig* config) {
    LevelPrefabs::DefineLayers();
    Looks looks;
    GameObject* level = GameObject::Create("Level");
    Transform* root = &level->transform();

    // Interface: the canvas holding the joystick and the end-of-level panels.
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    RectTransform::Of(*canvasObj);
    // Everything the player touches or reads stays in the area the banner leaves free.
    GameObject* freeArea = GameObject::Create("FreeArea", &canvasObj->transform());
    auto* freeRect = RectTransform::Of(*freeArea);
    freeRect->SetAnchors(Vector2(0.f), Vector2(1.f));
    freeRect->SetSizeDelta(Vector2(0.f));
    freeArea->AddComponent<AdsSizeAdapter>();
    GameObject* stickObj = GameObject::Create("Joystick", &freeArea->transform());
    auto* stickRect = RectTransform::Of(*stickObj);
    stickRect->SetAnchors(Vector2(0.f), Vector2(1.f));
    stickRect->SetSizeDelta(Vector2(0.f));
    auto* stick = stickObj->AddComponent<FloatingJoystick>();
    // The monster's bar above the joystick and below the end-of-level panels.
    Instantiate(OverlayPrefabs::MonsterHealthBar(), &freeArea->transform());

    // The room controller's volume is the monster's starting row, just inside the door: the
    // door closes behind it as it steps in. Kept to that row so the roaming enemies rarely
    // touch it (a volume over the whole room costs an overlap test per enemy per step).
    GameObject* roomObj = GameObject::Create("RoomControll");
    Vector3 rowLeft = CellCenter(def, def.playerRow, 0),
            rowRight = CellCenter(def, def.playerRow, def.width - 1);
    roomObj->transform().SetPosition((rowLeft + rowRight) * 0.5f + Vector3(0.f, 1.5f, 0.f));
    auto* roomVolume = roomObj->AddComponent<BoxCollider>();
    roomVolume->isTrigger = true;
    roomVolume->size = Vector3(rowRight.x - rowLeft.x + kCellSize, 3.f, kCellSize);
    auto* room = roomObj->AddComponent<RoomControll>();
    room->isBossLevel = def.isBossLevel;
    room->isShowInterstitial = def.isShowInterstitial;
    room->isShowRequestStoreReview = def.isShowRequestStoreReview;
    room->transformCanvas = canvasObj;
    room->targetPointerTemplate = OverlayPrefabs::TargetPointerTemplate();
    BuildLevelHud(&canvasObj->transform(), &freeArea->transform(), *room);
    MakeEndPanels(*room, &freeArea->transform());

    // Light, colours and haptics.
    GameObject* lightObj = GameObject::Create("Directional Light");
    lightObj->tag = "Light";
    lightObj->transform().SetEulerAngles({50.f, -30.f, 0.f});
    lightObj->AddComponent<Light>();
    auto* gamma = GameObject::Create("GammaControll")->AddComponent<GammaControll>();
    gamma->gammaScene.push_back(GammaColorsMonster{"", ColourSets()});
    GameObject::Create(Player::VibrationsObjectName)->AddComponent<Vibrations>();

    BuildFloor(def, looks, root, *gamma);
    for (int r = 0; r < def.height; ++r)
        for (int c = 0; c < def.width; ++c) BuildCell(def, r, c, looks, root, *gamma, *room, config);
    // Far below everything, a floor that takes whatever a blow threw out of the level.
    GameObject* abyss =
        Block("Abyss", "Untagged", Vector3(0.f, -20.f, 0.f), Vector3(1000.f, 10.f, 1000.f), nullptr, root);
    abyss->AddComponent<PitFloor>();
    // Every pool of the level shares the water material the colour set tints.
    std::vector<GameObject*> pools = GameObject::FindGameObjectsWithTag("Water");
    if (!pools.empty()) {
        gamma->waterRenderer = pools.front()->GetComponent<MeshRenderer>();
        MaterialPtr water = gamma->waterRenderer->material();
        for (GameObject* pool : pools)
            if (auto* r = pool->GetComponent<MeshRenderer>()) r->SetSharedMaterial(water);
    }

    // The monster: origin at its feet, a capsule above them, moved by its joystick.
    GameObject* monster = GameObject::Create("Monster");
    monster->tag = "Player";
    monster->transform().SetPosition(CellCenter(def, def.playerRow, def.playerCol));
    auto* body = monster->AddComponent<Rigidbody>();
    body->constraints = RigidbodyConstraints::FreezeRotation;
    auto* capsule = monster->AddComponent<CapsuleCollider>();
    capsule->center = Vector3(0.f, 1.f, 0.f);
    capsule->radius = 0.6f;
    capsule->height = 2.f;
    GameObject* model = GameObject::Create("Model", &monster->transform());
    MaterialPtr skin = MonsterLook(config);
    model->AddComponent<MeshRenderer>(Mesh::Capsule(), skin);
    model->transform().SetLocalPosition({0.f, 1.f, 0.f});
    DressMonster(&model->transform(), GameData::ins->selectUnit, skin);
    auto* animator = model->AddComponent<Animator>();
    // The dash's streak: shown by the throw ability while the monster flies at its target.
    GameObject* trail = GameObject::Create("Trail", &monster->transform());
    trail->transform().SetLocalPosition({0.f, 1.f, 0.f});
    auto* streak = trail->AddComponent<TrailRenderer>();
    streak->startColor = Color(1.f, 0.95f, 0.7f, 0.9f);
    trail->SetActive(false);
    GameObject* hpAnchor = GameObject::Create("PointUI", &monster->transform());
    hpAnchor->transform().SetLocalPosition({0.f, 2.6f, 0.f});
    auto* player = monster->AddComponent<Player>();
    player->animator = animator;
    player->_rigidbody = body;
    player->capsuleCollider = capsule;
    player->trail = trail;
    player->pointUI = hpAnchor;
    auto* joystick = monster->AddComponent<PlayerJoystick>();
    joystick->speed = def.monsterSpeed;
    joystick->variableJoystick = stick;
    joystick->rb = body;
    joystick->animator = animator;
    joystick->transformUnit = model;

    // The camera rig follows the monster from above and behind.
    GameObject* rig = GameObject::Create("CameraRig");
    GameObject* camObj = GameObject::Create("Main Camera", &rig->transform());
    camObj->tag = "MainCamera";
    camObj->transform().SetLocalPosition({0.f, 18.f, -8.f});
    camObj->transform().SetLocalEulerAngles({65.f, 0.f, 0.f});
    auto* camera = camObj->AddComponent<Camera>();
    auto* follow = rig->AddComponent<Follow>();
    follow->target = monster;
    follow->camera = camera;

    // The ability draw comes later; the scene lets the level start at once.
    auto* abilities = GameObject::Create("AbilityManager")->AddComponent<AbilityManager>();
    abilities->ActivateAbility();
}

void BuildLevelScene(const std::string& levelName, const GameConfig* config) {
    LevelDef def;
    std::string error;
    if (!LoadLevelFile(LevelPath(levelName), def, error)) {
        Debug::LogError("level \"" + levelName + "\" is refused: " + error + "; going to the lobby");
        SceneManager::LoadScene(GameData::MainMenuScene);
        return;
    }
    BuildLevel(def, config);
}

}  // namespace content
