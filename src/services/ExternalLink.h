// Buttons that open the publisher's pages in the device's browser, and the key that saves
// screenshots while testing on a desktop.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Core.h"

class ExternalLink : public Component {
public:
    // Scene data: the publisher's support and privacy-policy pages.
    std::string supportUrl;
    std::string privacyPolicyUrl;

    struct Addresses {
        std::string supportUrl;
        std::string privacyPolicyUrl;
    };
    // ScriptableObjects/ExternalLinks.json: { "supportUrl": "https://...", "privacyPolicyUrl": "https://..."
    // }. False with `error` naming the file and member; both must be https addresses.
    static bool ReadAddresses(const std::string& path, Addresses& out, std::string& error);
    // The shipped addresses, read once per run.
    static const Addresses& ShippedAddresses();

    // Two small buttons, SUPPORT and PRIVACY POLICY, side by side centred `at` (reference
    // pixels) from the middle of `parent`, on an object carrying the links.
    static ExternalLink* BuildButtons(Transform& parent, Vector2 at);

    void Awake() override;
    void LinkTermsOfUse();
    void LinkPrivacyPolicy();
};

// Space saves the screen as "Screenshot_<count>.png" in the app data folder.
class Screeshot : public Component {
public:
    int32_t count = 0;
    void Awake() override;
    void Update() override;
};
