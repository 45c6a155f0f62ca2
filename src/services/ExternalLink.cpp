/*
 * Opens the publisher's support and privacy pages from two buttons built in code, and saves a
 * screenshot on a key press. The addresses come from a JSON file that is checked as a whole and
 * kept for the run; Awake copies them into the fields the scene left empty, and a press hands the
 * matching field to the device. An address that is still empty by then ends in a warning instead
 * of an opened page.
 */
#include "services/ExternalLink.h"

#include <filesystem>

#include "platform/anim/Tween.h"
#include "platform/core/Resources.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/json/Json.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextureGenerator.h"
#include "platform/ui/UI.h"

namespace {

bool IsWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 && url.size() > 8 &&
           url.find_first_of(" \t\r\n") == std::string::npos;
}

// `what` is used in the warning alone; the address itself is not checked again here.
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
    // Filled apart from `out`, so a file that fails halfway leaves the caller's addresses as they
    // were.
    Addresses read;
    JsonReader r(doc.Root(), "", error);
    r.Text("supportUrl", read.supportUrl);
    r.Text("privacyPolicyUrl", read.privacyPolicyUrl);
    // The ok() test keeps the first error: once one member has failed, the next is not checked and
    // cannot replace the message.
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

// The lambda runs on the first call and its result is kept, a failure included: after a refused
// file both addresses stay empty for the rest of the run and the error is logged once.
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

ExternalLink* ExternalLink::BuildButtons(Transform& parent, Vector2 at) {
    RectTransform* row = RectTransform::Of(*GameObject::Create("ExternalLinks", &parent));
    row->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // 660 is the width of the pair: two buttons of 320 centred at -170 and 170 cover -330 to -10
    // and 10 to 330, with a gap of 20 between them.
    row->SetSizeDelta({660.f, 90.f});
    row->SetAnchoredPosition(at);
    auto* links = row->gameObject().AddComponent<ExternalLink>();
    struct Entry {
        const char* name;
        const char* caption;
        float x;
        void (ExternalLink::*open)();
    };
    // Each entry carries the member function its button calls, so a new button needs an entry
    // here, a method, and room in the row.
    const Entry entries[] = {{"ButtonSupport", "SUPPORT", -170.f, &ExternalLink::LinkTermsOfUse},
                             {"ButtonPrivacy", "PRIVACY POLICY", 170.f, &ExternalLink::LinkPrivacyPolicy}};
    for (const Entry& e : entries) {
        RectTransform* rt = RectTransform::Of(*GameObject::Create(e.name, &row->transform()));
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta({320.f, 90.f});
        rt->SetAnchoredPosition({e.x, 0.f});
        auto* face = rt->gameObject().AddComponent<Image>();
        face->sprite = MakeSprite("Link", TextureGenerator::Shape(SpriteShape::RoundedBox, 128));
        face->color = Color::Hex(0x2A2F55, 0.92f);
        auto* button = rt->gameObject().AddComponent<Button>();
        button->targetGraphic = face;
        RectTransform* label = RectTransform::Of(*GameObject::Create("Caption", &rt->transform()));
        // Anchors at the parent's corners with a zero size delta stretch the caption over the
        // whole button.
        label->SetAnchors({0.f, 0.f}, {1.f, 1.f});
        label->SetSizeDelta({0.f, 0.f});
        auto* text = label->gameObject().AddComponent<Text>();
        text->text = e.caption;
        text->fontSize = 28;
        text->fontStyle = FontStyle::Bold;
        text->alignment = TextAnchor::MiddleCenter;
        text->color = Color::Hex(0xC9CCF2);
        // The caption covers the button, so it must not take the presses meant for the face below
        // it.
        text->raycastTarget = false;
        // The listener outlives this function, so it copies the method pointer out of `e` and
        // holds the objects by Ref, testing both before use.
        button->onClick.AddListener([links = Ref<ExternalLink>(links),
                                     target = Ref<GameObject>(&rt->gameObject()), open = e.open] {
            if (target) {
                // A second press during the bounce would otherwise start from a half-grown button;
                // ending the old tween and going back to 1 first keeps the size from creeping up.
                Tween::Kill(&target->transform());
                target->transform().SetLocalScale(Vector3(1.f));
                Tween::Scale(target->transform(), 1.08f, 0.07f).SetLoops(2, LoopType::Yoyo).SetUpdate(true);
            }
            if (links) (links.get()->*open)();
        });
    }
    return links;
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
    // Only a root object can be carried over a scene load; a child shares the fate of its parent.
    if (!transform().parent()) DontDestroyOnLoad(&gameObject());
}

void Screeshot::Update() {
    if (!Input::GetKeyDown(KeyCode::Space)) return;
    const std::string name = "Screenshot_" + std::to_string(count) + ".png";
    const std::string folder = Device::PersistentDataPath();
    // With no data folder the bare file name is used, which leaves the place to the working
    // directory.
    Screenshot::CaptureScreenshot(folder.empty() ? name : (std::filesystem::path(folder) / name).string());
    count = count + 1;
}
