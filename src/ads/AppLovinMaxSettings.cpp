#include "ads/AppLovinMaxSettings.h"

#include "platform/core/Resources.h"
#include "platform/json/Json.h"

namespace {

bool IsGuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = s[i];
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// The members of a parsed document; `fileName` names it in errors.
bool Read(const JsonDocument& doc, const std::string& fileName, AppLovinMaxSettings& out,
          std::string& error) {
    AppLovinMaxSettings read;
    std::string err;
    JsonReader r(doc.Root(), "", err);
    // Ad units may be absent or empty: that kind of ad is off. Each is read on its own: an
    // absent optional one reads as false and must not hide a wrong one after it.
    r.Text("sdkKey", read.sdkKey);
    if (r.ok()) r.Text("bannerId", read.bannerId, false);
    if (r.ok()) r.Text("interstitialId", read.interstitialId, false);
    if (r.ok()) r.Text("rewardedId", read.rewardedId, false);
    JsonValue ids = r.ok() ? r.Array("testDeviceAdvertisingIds", false) : JsonValue();
    for (size_t i = 0; r.ok() && ids.Exists() && i < ids.Size(); ++i) {
        const std::string where = "testDeviceAdvertisingIds[" + std::to_string(i) + "]";
        if (!ids[i].IsString() || !IsGuid(ids[i].AsString())) {
            r.Fail(where, "expected a 36-character GUID");
            break;
        }
        read.testDeviceAdvertisingIds.push_back(ids[i].AsString());
    }
    if (!r.ok()) {
        error = fileName + ": " + err;
        return false;
    }
    out = std::move(read);
    return true;
}

}  // namespace

bool AppLovinMaxSettings::Parse(const std::string& text, const std::string& fileName,
                                AppLovinMaxSettings& out, std::string& error) {
    JsonDocument doc;
    std::string inner;
    if (!ParseJson(text, doc, inner)) {
        error = fileName + ": " + inner;
        return false;
    }
    return Read(doc, fileName, out, error);
}

bool AppLovinMaxSettings::Load(const std::string& resourceName, AppLovinMaxSettings& out,
                               std::string& error) {
    const std::string path = Resources::Path(resourceName + ".json");
    JsonDocument doc;
    // The reader's errors already start with the file's path.
    if (!ReadJsonFile(path, doc, error)) return false;
    return Read(doc, path, out, error);
}
