// The remote-configuration service at the edge of the game: values and readiness set by
// the test, the notification raised on demand.
#pragma once

#include <map>
#include <string>

#include "platform/sdk/GameAnalyticsRemoteConfig.h"

class FakeRemoteConfig final : public IGameAnalyticsRemoteConfig {
public:
    bool ready = false;
    std::map<std::string, std::string> values;
    bool IsRemoteConfigsReady() const override { return ready; }
    std::string GetRemoteConfigsValueAsString(const std::string& key, const std::string& def) const override {
        auto it = values.find(key);
        return it == values.end() ? def : it->second;
    }
    void Deliver(std::map<std::string, std::string> v) {
        values = std::move(v);
        ready = true;
        OnRemoteConfigsUpdated.Raise();
    }
};
