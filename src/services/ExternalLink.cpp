#include "services/ExternalLink.h"

#include <filesystem>

#include "platform/core/Resources.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/json/Json.h"
#include "platform/render/Screenshot.h"

namespace {

bool IsWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 && url.size() > 8 &&
           url.find_first_of(" \t\r\n") == std::string::npos;
}

void Open(const std::string& url, const char* what) {
    if (url.empty()) {
        Debug::LogWarning(std::string("ExternalLink: no address is set for the ") + what);
        return;
    }
    Device::OpenURL(url);
}

}  // namespace

bool ExternalLink::ReadAddresses(const std::string& path, Addresses& out, std::string& error) {
    JsonDocument doc;
    if (!ReadJsonFile(path, doc, error, JsonLimits{64u << 10, 4})) return false;
    Addresses read;
    JsonReader r(doc.Root(), "", error);
    r.Text("supportUrl", read.supportUrl);
    r.Text("privacyPolicyUrl", read.privacyPolicyUrl);
    for (auto [key, value] :
         {std::pair{"supportUrl", &read.supportUrl}, {"privacyPolicyUrl", &read.privacyPolicyUrl}})
        if (r.ok() && !IsWebAddress(*value))
            r.Fail(r.Path(key), "\"" + *value + "\" is not an https address");
    if (!r.ok()) {
        error = path + ": " + error;
        return false;
    }
    out = read;
    return true;
}

const ExternalLink::Addresses& ExternalLink::ShippedAddresses() {
    static const Addresses addresses = [] {
        Addresses a;
        std::string error;
        if (!ReadAddresses(Resources::Path("ScriptableObjects/ExternalLinks.json"), a, error))
            Debug::LogError("ExternalLink: " + error + "; the publisher's pages do not open");
        return a;
    }();
    return addresses;
}

void ExternalLink::Awake() {
    if (supportUrl.empty()) supportUrl = ShippedAddresses().supportUrl;
    if (privacyPolicyUrl.empty()) privacyPolicyUrl = ShippedAddresses().privacyPolicyUrl;
}

void ExternalLink::LinkTermsOfUse() {
    Open(supportUrl, "support page");
}

void ExternalLink::LinkPrivacyPolicy() {
    Open(privacyPolicyUrl, "privacy policy");
}

void Screeshot::Awake() {
    if (!transform().parent()) DontDestroyOnLoad(&gameObject());
}

void Screeshot::Update() {
    if (!Input::GetKeyDown(KeyCode::Space)) return;
    const std::string name = "Screenshot_" + std::to_string(count) + ".png";
    const std::string folder = Device::PersistentDataPath();
    Screenshot::CaptureScreenshot(folder.empty() ? name : (std::filesystem::path(folder) / name).string());
    count = count + 1;
}
