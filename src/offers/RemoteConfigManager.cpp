#include "offers/RemoteConfigManager.h"

#include <cctype>
#include <charconv>

#include "platform/sdk/GameAnalyticsRemoteConfig.h"

namespace {
// The defaults the service answers with when it has no value for a key.
constexpr const char* kFirstInterDefault = "default";
constexpr const char* kCameraDefault = "default";
constexpr const char* kPvpArenaDefault = "none";

// A whole 32-bit decimal number, with optional sign and surrounding white space.
bool ParseInt32(const std::string& text, int32_t& out) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin < end && text[begin] == '+') ++begin;
    if (begin == end) return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    int32_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return false;
    out = value;
    return true;
}
}  // namespace

void RemoteConfigManager::Awake() {
    duplicate_ = !ClaimFirstInstance(Instance, this);
}

void RemoteConfigManager::OnEnable() {
    if (duplicate_ || subscribedTo_) return;
    subscribedTo_ = &GameAnalyticsRemoteConfig::Current();
    updateSubscription_ =
        subscribedTo_->OnRemoteConfigsUpdated.Subscribe([this] { UpdateRemoteConfigsValues(); });
}

void RemoteConfigManager::Start() {
    if (duplicate_) return;
    // Values that arrived before this manager started are taken now, not at the next notification.
    if (!_remoteConfigSaved && GameAnalyticsRemoteConfig::Current().IsRemoteConfigsReady())
        UpdateRemoteConfigsValues();
}

void RemoteConfigManager::OnDisable() {
    if (!subscribedTo_) return;
    updateSubscription_.Reset();
    subscribedTo_ = nullptr;
}

void RemoteConfigManager::OnDestroy() {
    Instance.Release(this);
}

void RemoteConfigManager::UpdateRemoteConfigsValues() {
    IGameAnalyticsRemoteConfig& remote = GameAnalyticsRemoteConfig::Current();
    FirstInterLevel =
        ToFirstInterLevel(remote.GetRemoteConfigsValueAsString(FirstInterKey, kFirstInterDefault));
    CameraPos = ToCameraPos(remote.GetRemoteConfigsValueAsString(CameraKey, kCameraDefault));
    PvpArenaMode = ToPvpArenaMode(remote.GetRemoteConfigsValueAsString(PvpArenaKey, kPvpArenaDefault));
    _remoteConfigSaved = true;
    RemoteConfigRecieved.Raise();
}

int32_t RemoteConfigManager::ToFirstInterLevel(const std::string& text) {
    int32_t n = 0;
    if (!ParseInt32(text, n)) return 0;
    // The remote value counts won levels from 1; the setting compares with completed levels.
    return n > 0 ? n - 1 : n;
}

std::string RemoteConfigManager::ToCameraPos(const std::string& text) {
    return text == "low" || text == "high" ? text : "high";
}

PVPArenaMode RemoteConfigManager::ToPvpArenaMode(const std::string& text) {
    if (text == "reward") return PVPArenaMode::Reward;
    if (text == "timer") return PVPArenaMode::Timer;
    return PVPArenaMode::None;
}
