// The fonts and the ability names for the current language of the localisation package,
// and a cycler through the shipped languages for checking translations on a device.
#pragma once

#include <string>
#include <vector>

#include "contracts/ILocalizationHelper.h"

class Text;

// Run-long: the first helper is Instance and survives scene loads; a later one removes itself.
class LocalizationHelper : public ILocalizationHelper {
public:
    struct LanguageFont {
        // A language as the localisation package names it ("Japanese").
        std::string Language;
        // A font name as texts take it.
        std::string Font;
    };

    // Scene data.
    std::vector<LanguageFont> _fonts;
    std::string _fontDefault = "Default";

    // The shipped pairing: the scripts that the default font lacks get fonts that have them.
    static std::vector<LanguageFont> ShippedFonts();

    void Awake() override;
    void OnDestroy() override;

    std::string FontForCurrentLanguage() override;
    std::string AbilityNameTranslation(const std::string& name) override;
};

class LocalizationTest : public Component {
public:
    std::vector<std::string> _languages;
    int32_t _currentIndex = 0;
    std::string _currentLanguage;
    Ref<Text> text;

    void Start() override;
    // The next language of the list (back to the first after the last); made current when the
    // package has it, and shown in any case.
    void ApplyLanguage();
};
