// The country-flags package as the game uses it: a flag picture for a country code, and
// the phone's location as a country code. On the desktop the location comes from the
// system locale ("en_GB.UTF-8" is in GB); a locale that names no country ("C", "POSIX",
// a bare language) is answered as the real service answers without a connection: with
// the network-error flag. The answer arrives on the main thread at the next frame, as a
// web lookup's would; without a running engine it arrives at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Texture.h"

struct LocationInfo {
    // ISO 3166 alpha-2, upper case ("GB"); empty on an error.
    std::string countryCode;
    bool networkError = false;
    std::string error;
};

namespace CountryFlags {

// Pixels of every flag picture.
inline constexpr int FlagWidth = 48;
inline constexpr int FlagHeight = 32;

// The flag of `countryCode` (either case); a country the package does not know gets a
// plain white flag with a question mark's grey dot. One picture per code for the run.
SpriteRef GetFlag(std::string_view countryCode);
// Whether the package draws a flag of its own for the code.
bool HasFlag(std::string_view countryCode);
// The codes of every country the package draws, in its own order.
const std::vector<std::string>& Codes();
// The English name of a known country; empty for others.
std::string CountryName(std::string_view countryCode);

// The country a locale names ("de_AT.UTF-8" -> "AT", "pt-BR" -> "BR", "C" -> "", "fr" -> "").
std::string CountryOfLocale(std::string_view locale);
// The locale the system prefers: the platform's preferred-locale list, else LC_ALL,
// LC_MESSAGES, LANG; empty when nothing is set.
std::string SystemLocale();
// Asks for the phone's location; `callback` gets the country code or the network error.
void GetLocation(std::function<void(const LocationInfo&)> callback);

}  // namespace CountryFlags
