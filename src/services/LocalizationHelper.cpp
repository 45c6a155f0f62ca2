/*
 * Picks a font and translates ability names for the language that is current at the moment of the
 * call, and steps through a fixed list of languages to try them out. Nothing is cached, so a
 * change of language shows in the next answer; texts already filled are not touched here.
 */
#include "services/LocalizationHelper.h"

#include "platform/core/Singleton.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Text.h"

std::vector<LocalizationHelper::LanguageFont> LocalizationHelper::ShippedFonts() {
    return {{"Chinese (Simplified)", "CJK"}, {"Japanese", "CJK"}, {"Korean", "Korean"}, {"Thai", "Thai"}};
}

void LocalizationHelper::Awake() {
    ClaimFirstInstance(Instance, this);
}

void LocalizationHelper::OnDestroy() {
    Instance.Release(this);
}

// Names are compared exactly and the first match wins. With the shipped pairs "Japanese" gives
// "CJK", while "French" has no entry and gives _fontDefault.
std::string LocalizationHelper::FontForCurrentLanguage() {
    const std::string current = LocalizationManager::CurrentLanguage();
    for (const LanguageFont& entry : _fonts)
        if (entry.Language == current) return entry.Font;
    return _fontDefault;
}

std::string LocalizationHelper::AbilityNameTranslation(const std::string& name) {
    // An empty result means the name is not an ability; the caller has to handle it.
    if (name.empty() || !IsAbilityName(name)) return {};
    return LocalizationManager::GetTranslation(name);
}

void LocalizationTest::Start() {
    _languages = {"English (United States)",
                  "Chinese (Simplified)",
                  "Russian",
                  "Spanish",
                  "German(Germany)",
                  "French",
                  "Italian (Italy)",
                  "Portuguese",
                  "Japanese",
                  "Korean",
                  "Thai"};
    _currentLanguage = _languages.front();
}

void LocalizationTest::ApplyLanguage() {
    if (_languages.empty()) return;
    // With 11 languages, index 10 is followed by 0. The index moves before it is used, so the
    // first call after Start shows the second language.
    _currentIndex = _currentIndex + 1 >= static_cast<int32_t>(_languages.size()) ? 0 : _currentIndex + 1;
    _currentLanguage = _languages[static_cast<size_t>(_currentIndex)];
    if (LocalizationManager::HasLanguage(_currentLanguage))
        LocalizationManager::SetCurrentLanguage(_currentLanguage);
    if (text) text->text = _currentLanguage;
}
