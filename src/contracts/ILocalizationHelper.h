// The localisation helper as the ability draw calls it: the font for the current language
// and the translated names of the six abilities. The run-long helper registers as Instance;
// until it exists, a quiet stand-in writes the names in English with the default font.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Core.h"

class ILocalizationHelper : public Component {
public:
    static inline ServiceRef<ILocalizationHelper> Instance;

    // The ability names that are translated, exactly as written.
    static constexpr const char* AbilityNames[] = {"Gold Box", "Damage", "Speed", "Shoot", "Health", "Throw"};
    static bool IsAbilityName(const std::string& name);

    // A font name as texts take it ("Default" for the game's own).
    virtual std::string FontForCurrentLanguage() = 0;
    // The name in the current language; empty text for no name or a name that is not one of the six.
    virtual std::string AbilityNameTranslation(const std::string& name) = 0;
};

template <>
struct NullService<ILocalizationHelper> {
    static std::unique_ptr<ILocalizationHelper> Make();
};
