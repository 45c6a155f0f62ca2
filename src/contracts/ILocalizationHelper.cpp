/*
 * Checks ability names against the fixed list and supplies an English helper that returns a known
 * name unchanged.
 */
#include "contracts/ILocalizationHelper.h"

// Compares text exactly, including case and spaces: "Gold Box" is found, "gold box" is not.
bool ILocalizationHelper::IsAbilityName(const std::string& name) {
    for (const char* known : AbilityNames)
        if (name == known) return true;
    return false;
}

namespace {
class EnglishNames final : public ILocalizationHelper {
public:
    std::string FontForCurrentLanguage() override { return "Default"; }
    std::string AbilityNameTranslation(const std::string& name) override {
        return IsAbilityName(name) ? name : std::string();
    }
};
}  // namespace

std::unique_ptr<ILocalizationHelper> NullService<ILocalizationHelper>::Make() {
    return std::make_unique<EnglishNames>();
}
