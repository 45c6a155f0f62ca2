#include "content/GameScenes.h"

#include <memory>

#include "ads/AdsManager.h"
#include "ads/AppLovinMaxBehaviour.h"
#include "content/AnalyticsObjects.h"
#include "content/ArenaScene.h"
#include "content/LevelBuilder.h"
#include "content/LobbyScene.h"
#include "contracts/Placements.h"
#include "core/GameData.h"
#include "core/PauseGame.h"
#include "level/GameSounds.h"
#include "offers/PvpArenaOffer.h"
#include "offers/RemoteConfigManager.h"
#include "offers/TimersHandler.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"
#include "services/ExternalLink.h"
#include "services/LocalizationHelper.h"
#include "services/StoreReviewManager.h"
#include "xpromo/CacheManager.h"

namespace content {

namespace {

// The game's mixer: the master level "Volume", and groups for the monsters' voices
// ("Scream"), music and effects.
void SetUpMixer(AudioMixer& mixer) {
    if (mixer.HasGroup("Voices")) return;
    mixer.AddGroup("Voices");
    mixer.AddGroup("Music");
    mixer.AddGroup("Sound");
    mixer.ExposeParameter("Volume", "Master");
    mixer.ExposeParameter("Scream", "Voices");
}

// The run-long device services and the cross-promotion cache the screens' managers share.
void BuildDeviceServices() {
    GameObject::Create("GameReviewManager")->AddComponent<StoreReviewManager>();
    auto* localization = GameObject::Create("LocalizationHelper")->AddComponent<LocalizationHelper>();
    localization->_fonts = LocalizationHelper::ShippedFonts();
    GameObject::Create("Screeshot")->AddComponent<Screeshot>();
    GameObject* cache = GameObject::Create("XPromoCache");
    cache->AddComponent<CacheManager>();
    DontDestroyOnLoad(cache);
}

void BuildBoot(const GameConfig& config) {
    GameObject* root = GameObject::Create("GameData");
    auto* data = root->AddComponent<GameData>();
    ApplyGameConfig(config, *data);

    AudioMixer& mixer = Engine::Current()->GetSystem<AudioSystem>().mixer();
    SetUpMixer(mixer);
    BuildSoundPlayers(mixer, SoundTraits(config));
    GameObject* pause = GameObject::Create("PauseGame");
    pause->AddComponent<PauseGame>()->audioMixer = &mixer;

    GameObject::Create("TimersHandler")->AddComponent<TimersHandler>();
    GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    GameObject::Create("PvpArenaOffer")->AddComponent<PvpArenaOffer>();
    BuildAnalyticsObjects();
    BuildDeviceServices();

    // The facade and its source on one object: the source is the ad-mediation service's,
    // over whatever client the run registered (the desktop ad network, or none).
    GameObject* adsObject = GameObject::Create("AdsManager");
    auto* ads = adsObject->AddComponent<AdsManager>();
    data->appLovinMaxBehaviour = adsObject->AddComponent<AppLovinMaxBehaviour>();
    ads->location = BannerLocation::Bottom;
    ads->bannerPlacements = {Placements::Banner};
    ads->interstitialAdPlacements = {Placements::BeforeDebriefInterstitial, Placements::LevelFailedExitLobby,
                                     Placements::GUIRestart};
    DontDestroyOnLoad(&ads->gameObject());
}

}  // namespace

void RegisterGameScenes(const GameConfig& config) {
    // One copy for every builder: a copy in each level scene's builder would grow with the
    // square of the number of levels.
    auto shared = std::make_shared<const GameConfig>(config);
    SceneManager::RegisterScene(BootScene, [shared](Scene&) { BuildBoot(*shared); });
    SceneManager::RegisterScene(GameData::MainMenuScene, [shared](Scene&) { BuildLobbyScene(shared.get()); });
    SceneManager::RegisterScene(GameData::ArenaScene, [shared](Scene&) { BuildArenaScene(shared.get()); });
    for (const std::string& name : shared->nameScens)
        SceneManager::RegisterScene(name, [name, shared](Scene&) { BuildLevelScene(name, shared.get()); });
}

}  // namespace content
