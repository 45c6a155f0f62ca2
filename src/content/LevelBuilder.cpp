#include "content/LevelBuilder.h"

#include "abilities/AbilityHud.h"
#include "abilities/AbilityManager.h"
#include "abilities/AbilityPopup.h"
#include "ads/AppLovinMaxBehaviour.h"
#include "content/GameConfig.h"
#include "content/LevelHud.h"
#include "content/MonsterModel.h"
#include "content/OpponentCells.h"
#include "content/PitFloor.h"
#include "content/TryMonsterStart.h"
#include "core/GameData.h"
#include "enemies/InfoPlayerHPUI.h"
#include "enemies/LevelPrefabs.h"
#include "enemies/OverlayPrefabs.h"
#include "level/Follow.h"
#include "level/GammaControll.h"
#include "level/Player.h"
#include "level/PlayerJoystick.h"
#include "level/RoomControll.h"
#include "level/Vibrations.h"
#include "lobby/CoinsEffect.h"
#include "lobby/DebriefScreens.h"
#include "lobby/SelectPlayer.h"
#include "lobby/SkinControll.h"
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
#include "services/ExternalLink.h"
#include "xpromo/XPromoScreens.h"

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
    // Floors and pit bottoms are all that a dead enemy's ghost still lies on.
    if (std::string_view(tag) == "Floor" || std::string_view(tag) == "Under")
        go->layer = LevelPrefabs::FloorLayer;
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
        case Cell::PvPBot:
            PlaceBot(at, config);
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

// How every skin of every monster looks, for the win panel's previews.
DebriefScreens::SkinLooks SkinLooksOf(const GameConfig* config) {
    if (!config) return DebriefScreens::PlainLooks(*GameData::ins);
    DebriefScreens::SkinLooks looks;
    for (const MonsterDef& monster : config->monsters) {
        std::vector<DebriefScreens::SkinLook> skins;
        for (const SkinDef& skin : monster.skins) skins.push_back({skin.color, skin.pattern});
        looks.push_back(std::move(skins));
    }
    return looks;
}

}  // namespace

// The first object of that name under `root`, depth first.
static Transform* FindDescendant(Transform& root, const std::string& name) {
    for (int i = 0; i < root.childCount(); ++i) {
        Transform* child = root.GetChild(i);
        if (child->gameObject().name == name) return child;
        if (Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

Vector3 CellCenter(const LevelDef& def, int row, int col) {
    return {kStartX + (col - def.playerCol) * kCellSize, kFloorTop,
            kStartZ + (def.playerRow - row) * kCellSize};
}

void CellAt(const LevelDef& def, const Vector3& p, int& row, int& col) {
    col = def.playerCol + static_cast<int>(std::floor((p.x - kStartX) / kCellSize + 0.5f));
    row = def.playerRow - static_cast<int>(std::floor((p.z - kStartZ) / kCellSize + 0.5f));
}

LevelParts BuildLevel(const LevelDef& def, const GameConfig* config, const LevelScreens& screens) {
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
    LevelParts parts{&canvasObj->transform(), &freeArea->transform(), room, nullptr, nullptr};
    if (screens) {
        screens(parts);
    } else {
        BuildLevelHud(&canvasObj->transform(), &freeArea->transform(), *room);
        const DebriefScreens::Built debrief =
            DebriefScreens::Build(freeArea->transform(), SkinLooksOf(config));
        room->WinLevel = debrief.winLevel;
        room->gameOverUI = debrief.gameOverUI;
        XPromoScreens::BuildDebriefSlot(*debrief.winLevel);
        if (Transform* paused = debrief.menu->transform().Find("Popup"))
            ExternalLink::BuildButtons(*paused, {0.f, -610.f});
    }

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
    abyss->layer = LevelPrefabs::FloorLayer;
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
    auto* player = monster->AddComponent<Player>();
    player->_rigidbody = body;
    player->capsuleCollider = capsule;
    // Every monster's model stands ready under the steered body: the selected one is shown,
    // and the try-monster offer may swap in another for this level.
    auto* select = monster->AddComponent<SelectPlayer>();
    select->_Player = player;
    for (int m = 0; m < static_cast<int>(GameData::ins->playerUnits.size()); ++m) {
        const MonsterUnit model = BuildMonsterUnit(&monster->transform(), m, "Unit" + std::to_string(m));
        // The dash's streak: shown by the throw ability while the monster flies at its target.
        GameObject* trail = GameObject::Create("Trail", &model.root->transform());
        trail->transform().SetLocalPosition({0.f, 1.f, 0.f});
        auto* streak = trail->AddComponent<TrailRenderer>();
        streak->startColor = Color(1.f, 0.95f, 0.7f, 0.9f);
        trail->SetActive(false);
        GameObject* hpAnchor = GameObject::Create("PointUI", &model.root->transform());
        hpAnchor->transform().SetLocalPosition({0.f, 2.6f, 0.f});
        model.root->SetActive(false);
        select->unitItems.push_back(UnitItem{model.root, model.animator, hpAnchor, trail, model.skin});
    }
    auto* joystick = monster->AddComponent<PlayerJoystick>();
    joystick->speed = def.monsterSpeed;
    joystick->variableJoystick = stick;
    joystick->rb = body;
    select->_PlayerJoystick = joystick;
    // The in-level ability controls, the ball and the range ring; the ball glows in each monster's colour.
    std::vector<Color> ballColours;
    if (config)
        for (const MonsterDef& m : config->monsters) ballColours.push_back(m.color);
    const AbilityHud::Parts abilityHud = AbilityHud::Build(freeArea->transform(), *player, ballColours, room);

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

    // The ability draw over the level, from the game's data (none without it). The first
    // level has no draw: the scene lets it start at once.
    AbilityPopupDef draw;
    if (config) {
        draw.catalogue = config->abilities.catalogue;
        draw.abilitiesRound = config->abilities.abilitiesRound;
        draw.abilitiesSpecial = config->abilities.abilitiesSpecial;
    }
    AbilityManager* abilities = AbilityPopup::Build(freeArea->transform(), draw, stick,
                                                    freeArea->GetComponentInChildren<InfoPlayerHPUI>(true));
    if (GameData::ins->countCloseLevels == 0) abilities->ActivateAbility();
    abilities->abilityControll = abilityHud.controll;
    BuildFinishBanner(&freeArea->transform());
    // The draw's coin offer showers its coins onto the popup's balance.
    if (abilities->abilityUI)
        if (Transform* balance = FindDescendant(abilities->abilityUI->transform(), "Coins"))
            if (auto* rt = balance->gameObject().GetComponent<RectTransform>())
                abilities->coinsEffect = DebriefScreens::BuildCoinShower(*rt);
    // Before a level's draw, the offer to play it with another monster. A scene with its own
    // screens (the arena, which picks an open monster itself) has none.
    if (!screens) BuildTryMonsterStart(freeArea->transform(), *abilities);
    parts.monster = monster;
    parts.camera = camObj;
    return parts;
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
