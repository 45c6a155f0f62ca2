/*
 * Flags are painted from code rather than loaded: each table row pairs a country code and name
 * with a function that gives the colour at a point of the cloth. GetFlag looks the code up, has
 * Draw sample that function over a texture, and keeps the sprite for later calls; a code outside
 * the table gets a grey disc. The second half finds the player's country without any network:
 * SystemLocale names the locale, CountryOfLocale cuts the region out of it, and GetLocation hands
 * the result to a callback.
 */
#include "platform/sdk/CountryFlags.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/core/Core.h"
#include "platform/render/Texture2D.h"

namespace CountryFlags {
namespace {

// A flag is a colour at each point of its cloth: u from the hoist (0) to the fly (1),
// v from the top (0) to the bottom (1). The designs are simplified to what reads at the
// size of a leaderboard icon.
using Design = Color (*)(float u, float v);

Color C(unsigned hex) {
    return Color::Hex(hex);
}

// Bands of equal height from the top, or from the hoist.
template <size_t N>
Color Rows(const unsigned (&colours)[N], float v) {
    // With three colours v = 0.5 gives 1.5, so index 1, the middle band. The min keeps v = 1 on
    // the last band instead of one past it. Unequal bands are made by repeating a colour.
    return C(colours[std::min<size_t>(static_cast<size_t>(v * N), N - 1)]);
}
template <size_t N>
Color Columns(const unsigned (&colours)[N], float u) {
    // The same banding, with u in place of v.
    return Rows(colours, u);
}

// The radius is a fraction of the flag's height: r = 0.3 reaches 0.3 up and down but only 0.2 in
// u.
bool InDisc(float u, float v, float cu, float cv, float r) {
    // The cloth is 3:2, so a circle is squeezed in u.
    const float du = (u - cu) * 1.5f, dv = v - cv;
    return du * du + dv * dv <= r * r;
}

bool InStar(float u, float v, float cu, float cv, float r) {
    // A five-pointed star, one point up: a polygon of ten corners alternating between the
    // outer radius and the inner one; even-odd crossing test.
    const float x = (u - cu) * 1.5f, y = cv - v;
    // Everything beyond the outer radius is rejected before any corner is worked out.
    if (x * x + y * y > r * r) return false;
    constexpr float kPi = 3.14159265f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        // Even corners lie on the outer radius, odd ones on the inner; 0.382 is the ratio of a
        // regular pentagram. Corner 0 is at 90 degrees, straight up, and the others follow every
        // 36.
        const float radius = i % 2 == 0 ? r : r * 0.382f;
        const float angle = kPi / 2.f + static_cast<float>(i) * kPi / 5.f;
        px[i] = radius * std::cos(angle);
        py[i] = radius * std::sin(angle);
    }
    bool inside = false;
    // j trails i by one and starts at 9, which closes the outline. Each edge crossed to the right
    // of the point flips inside. Comparing with > on both ends counts a shared corner once and
    // skips level edges, whose height difference would divide by zero.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
            inside = !inside;
    return inside;
}

// A Nordic cross: arms of half-width w, the upright a third of the way from the hoist.
bool InNordicCross(float u, float v, float w) {
    // The upright is narrowed by 0.66 to make up for the 3:2 cloth: w = 0.1 gives 0.066 of the
    // width, about 0.1 of the height, so both arms look equally thick.
    return std::fabs(v - 0.5f) <= w || std::fabs(u - 0.36f) <= w * 0.66f;
}

// Codes must be in upper case, since Find compares against an upper-cased copy. The design is a
// plain function pointer, so its lambda can capture nothing.
struct Country {
    const char* code;
    const char* name;
    Design design;
};

// The row order is the order Codes() returns. Inside a design the first test that matches wins, so
// what lies on top is tested first.
const Country kCountries[] = {
    {"US", "United States",
     [](float u, float v) {
         // The canton ends near 7/13 of the height, the lower edge of the seventh stripe.
         if (u < 0.42f && v < 0.54f) {
             // Rows of small white stars, drawn as dots at this size.
             const float cu = (std::floor(u / 0.07f) + 0.5f) * 0.07f,
                         cv = (std::floor(v / 0.09f) + 0.5f) * 0.09f;
             // cu and cv are the centre of the grid cell the point falls in: u = 0.1 is in cell 1,
             // centred on 0.105. The canton holds six cells each way, one dot in each.
             return InDisc(u, v, cu, cv, 0.022f) ? C(0xFFFFFF) : C(0x3C3B6E);
         }
         // Thirteen stripes numbered 0 to 12, even ones red, so both the top and the bottom stripe
         // are red.
         return static_cast<int>(v * 13.f) % 2 == 0 ? C(0xB22234) : C(0xFFFFFF);
     }},
    {"GB", "United Kingdom",
     [](float u, float v) {
         // du is brought to the scale of dv, so equal values lie on a 45 degree diagonal. The
         // upright cross comes first, then its white edge, then the diagonals and theirs; each
         // wider test only colours what the narrower ones left.
         const float du = (u - 0.5f) * 1.5f, dv = v - 0.5f;
         if (std::fabs(du) < 0.09f || std::fabs(dv) < 0.1f) return C(0xC8102E);
         if (std::fabs(du) < 0.15f || std::fabs(dv) < 0.17f) return C(0xFFFFFF);
         if (std::fabs(std::fabs(du) - std::fabs(dv)) < 0.06f) return C(0xC8102E);
         if (std::fabs(std::fabs(du) - std::fabs(dv)) < 0.12f) return C(0xFFFFFF);
         return C(0x012169);
     }},
    {"DE", "Germany",
     [](float, float v) {
         return Rows({0x000000u, 0xDD0000u, 0xFFCE00u}, v);
     }},
    {"FR", "France",
     [](float u, float) {
         return Columns({0x0055A4u, 0xFFFFFFu, 0xEF4135u}, u);
     }},
    {"IT", "Italy",
     [](float u, float) {
         return Columns({0x009246u, 0xFFFFFFu, 0xCE2B37u}, u);
     }},
    {"ES", "Spain",
     [](float, float v) {
         // The doubled yellow makes the middle band half the height.
         return Rows({0xAA151Bu, 0xF1BF00u, 0xF1BF00u, 0xAA151Bu}, v);
     }},
    {"PT", "Portugal",
     [](float u, float v) {
         if (InDisc(u, v, 0.4f, 0.5f, 0.16f))
             return InDisc(u, v, 0.4f, 0.5f, 0.11f) ? C(0xFFFFFF) : C(0xFFE000);
         return u < 0.4f ? C(0x046A38) : C(0xDA291C);
     }},
    {"NL", "Netherlands",
     [](float, float v) {
         return Rows({0xAE1C28u, 0xFFFFFFu, 0x21468Bu}, v);
     }},
    {"BE", "Belgium",
     [](float u, float) {
         return Columns({0x000000u, 0xFDDA24u, 0xEF3340u}, u);
     }},
    {"IE", "Ireland",
     [](float u, float) {
         return Columns({0x169B62u, 0xFFFFFFu, 0xFF883Eu}, u);
     }},
    {"AT", "Austria",
     [](float, float v) {
         return Rows({0xED2939u, 0xFFFFFFu, 0xED2939u}, v);
     }},
    {"CH", "Switzerland",
     [](float u, float v) {
         // Folding both axes around the centre lets one quarter describe the whole cross; in
         // height units its arms come out equally long.
         const float du = std::fabs(u - 0.5f) * 1.5f, dv = std::fabs(v - 0.5f);
         const bool cross = (du < 0.09f && dv < 0.3f) || (dv < 0.09f && du < 0.3f);
         return cross ? C(0xFFFFFF) : C(0xDA291C);
     }},
    {"PL", "Poland",
     [](float, float v) {
         return Rows({0xFFFFFFu, 0xDC143Cu}, v);
     }},
    {"CZ", "Czechia",
     [](float u, float v) {
         // The wedge's tip is at u = 0.5 when v = 0.5; at v = 0.25 it reaches only 0.25, and at
         // the top and bottom edges nothing.
         if (u < 0.5f * (1.f - std::fabs(v - 0.5f) * 2.f)) return C(0x11457E);
         return v < 0.5f ? C(0xFFFFFF) : C(0xD7141A);
     }},
    {"HU", "Hungary",
     [](float, float v) {
         return Rows({0xCE2939u, 0xFFFFFFu, 0x477050u}, v);
     }},
    {"RO", "Romania",
     [](float u, float) {
         return Columns({0x002B7Fu, 0xFCD116u, 0xCE1126u}, u);
     }},
    {"UA", "Ukraine",
     [](float, float v) {
         return Rows({0x0057B7u, 0xFFD700u}, v);
     }},
    {"RU", "Russia",
     [](float, float v) {
         return Rows({0xFFFFFFu, 0x0039A6u, 0xD52B1Eu}, v);
     }},
    {"SE", "Sweden", [](float u, float v) { return InNordicCross(u, v, 0.1f) ? C(0xFECC02) : C(0x006AA7); }},
    {"NO", "Norway",
     [](float u, float v) {
         // The narrow cross is tested before the wide one, which leaves a white border from 0.07
         // to 0.13.
         if (InNordicCross(u, v, 0.07f)) return C(0x00205B);
         return InNordicCross(u, v, 0.13f) ? C(0xFFFFFF) : C(0xBA0C2F);
     }},
    {"DK", "Denmark",
     [](float u, float v) { return InNordicCross(u, v, 0.09f) ? C(0xFFFFFF) : C(0xC8102E); }},
    {"FI", "Finland",
     [](float u, float v) { return InNordicCross(u, v, 0.12f) ? C(0x003580) : C(0xFFFFFF); }},
    {"GR", "Greece",
     [](float u, float v) {
         // 0.56 is close to five of the nine stripes, so the canton ends about where the fifth
         // does.
         if (u < 0.37f && v < 0.56f)
             return (std::fabs(u - 0.185f) < 0.045f || std::fabs(v - 0.28f) < 0.06f) ? C(0xFFFFFF)
                                                                                     : C(0x0D5EAF);
         return static_cast<int>(v * 9.f) % 2 == 0 ? C(0x0D5EAF) : C(0xFFFFFF);
     }},
    {"TR", "Turkey",
     [](float u, float v) {
         if (InStar(u, v, 0.56f, 0.5f, 0.12f)) return C(0xFFFFFF);
         // A disc with a smaller one, shifted to the fly, cut out of it. At mid-height the
         // crescent runs from about u = 0.21 to 0.29, and its open side faces the star.
         const bool crescent = InDisc(u, v, 0.38f, 0.5f, 0.25f) && !InDisc(u, v, 0.42f, 0.5f, 0.2f);
         return crescent ? C(0xFFFFFF) : C(0xE30A17);
     }},
    {"JP", "Japan",
     [](float u, float v) { return InDisc(u, v, 0.5f, 0.5f, 0.3f) ? C(0xBC002D) : C(0xFFFFFF); }},
    {"KR", "South Korea",
     [](float u, float v) {
         if (!InDisc(u, v, 0.5f, 0.5f, 0.25f)) return C(0xFFFFFF);
         // The dividing line tilts through the centre: at u = 0.5 it is at v = 0.5, at u = 0.6 at
         // 0.54.
         return v < 0.5f + (u - 0.5f) * 0.4f ? C(0xCD2E3A) : C(0x0047A0);
     }},
    {"CN", "China",
     [](float u, float v) { return InStar(u, v, 0.17f, 0.25f, 0.15f) ? C(0xFFDE00) : C(0xEE1C25); }},
    {"VN", "Vietnam",
     [](float u, float v) { return InStar(u, v, 0.5f, 0.5f, 0.3f) ? C(0xFFCD00) : C(0xDA251D); }},
    {"IN", "India",
     [](float u, float v) {
         // Only the ring between the two radii is coloured here; points inside it fall through to
         // the bands.
         if (InDisc(u, v, 0.5f, 0.5f, 0.11f) && !InDisc(u, v, 0.5f, 0.5f, 0.08f)) return C(0x06038D);
         return Rows({0xFF9933u, 0xFFFFFFu, 0x138808u}, v);
     }},
    {"ID", "Indonesia",
     [](float, float v) {
         return Rows({0xFF0000u, 0xFFFFFFu}, v);
     }},
    {"TH", "Thailand",
     [](float, float v) {
         return Rows({0xA51931u, 0xF4F5F8u, 0x2D2A4Au, 0x2D2A4Au, 0xF4F5F8u, 0xA51931u}, v);
     }},
    {"PH", "Philippines",
     [](float u, float v) {
         if (u < 0.45f * (1.f - std::fabs(v - 0.5f) * 2.f))
             return InStar(u, v, 0.15f, 0.5f, 0.1f) ? C(0xFCD116) : C(0xFFFFFF);
         return v < 0.5f ? C(0x0038A8) : C(0xCE1126);
     }},
    {"BR", "Brazil",
     [](float u, float v) {
         if (InDisc(u, v, 0.5f, 0.5f, 0.22f)) return C(0x002776);
         // The two distances are shares of the half-diagonals and may add up to 1, so the diamond
         // spans u from 0.08 to 0.92 and v from 0.1 to 0.9.
         const bool diamond = std::fabs(u - 0.5f) / 0.42f + std::fabs(v - 0.5f) / 0.4f <= 1.f;
         return diamond ? C(0xFEDF00) : C(0x009C3B);
     }},
    {"AR", "Argentina",
     [](float u, float v) {
         if (InDisc(u, v, 0.5f, 0.5f, 0.1f)) return C(0xF6B40E);
         return Rows({0x74ACDFu, 0xFFFFFFu, 0x74ACDFu}, v);
     }},
    {"MX", "Mexico",
     [](float u, float v) {
         if (InDisc(u, v, 0.5f, 0.5f, 0.13f)) return C(0x8C5A2B);
         return Columns({0x006847u, 0xFFFFFFu, 0xCE1126u}, u);
     }},
    {"CA", "Canada",
     [](float u, float v) {
         if (u < 0.25f || u > 0.75f) return C(0xD52B1E);
         return InStar(u, v, 0.5f, 0.52f, 0.26f) ? C(0xD52B1E) : C(0xFFFFFF);
     }},
    {"CO", "Colombia",
     [](float, float v) { return v < 0.5f ? C(0xFCD116) : (v < 0.75f ? C(0x003893) : C(0xCE1126)); }},
    {"PE", "Peru",
     [](float u, float) {
         return Columns({0xD91023u, 0xFFFFFFu, 0xD91023u}, u);
     }},
    {"CL", "Chile",
     [](float u, float v) {
         if (v < 0.5f && u < 0.33f) return InStar(u, v, 0.165f, 0.25f, 0.12f) ? C(0xFFFFFF) : C(0x0039A6);
         return v < 0.5f ? C(0xFFFFFF) : C(0xD52B1E);
     }},
    {"NG", "Nigeria",
     [](float u, float) {
         return Columns({0x008751u, 0xFFFFFFu, 0x008751u}, u);
     }},
    {"EG", "Egypt",
     [](float u, float v) {
         if (InDisc(u, v, 0.5f, 0.5f, 0.09f)) return C(0xC09300);
         return Rows({0xCE1126u, 0xFFFFFFu, 0x000000u}, v);
     }},
    {"BD", "Bangladesh",
     [](float u, float v) { return InDisc(u, v, 0.45f, 0.5f, 0.3f) ? C(0xF42A41) : C(0x006A4E); }},
    {"AU", "Australia",
     [](float u, float v) {
         if (InStar(u, v, 0.25f, 0.75f, 0.13f) || InStar(u, v, 0.75f, 0.3f, 0.08f) ||
             InStar(u, v, 0.8f, 0.7f, 0.08f))
             return C(0xFFFFFF);
         if (u < 0.5f && v < 0.5f && (std::fabs(u - 0.25f) < 0.04f || std::fabs(v - 0.25f) < 0.06f))
             return C(0xE4002B);
         return C(0x00008B);
     }},
};

// Any letter case is accepted, but the whole code must match: "de" finds Germany, "DEU" gives
// null.
const Country* Find(std::string_view code) {
    std::string upper(code);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Country& country : kCountries)
        if (upper == country.code) return &country;
    return nullptr;
}

// Has the signature of a Design so that Draw can take it like any country's.
Color Unknown(float u, float v) {
    return InDisc(u, v, 0.5f, 0.5f, 0.14f) ? C(0x9AA0A6) : C(0xF2F2F2);
}

SpriteRef Draw(const std::string& code, Design design) {
    // Nine samples are averaged for each pixel, which softens edges: with three of nine on white
    // and the rest on black, the pixel is a one-third grey.
    constexpr int kSamples = 3;
    TextureHandle texture = Texture2D::Create("flag/" + code, FlagWidth, FlagHeight);
    TexturePixels* pixels = Texture2D::PixelsOf(texture);
    for (int row = 0; row < FlagHeight; ++row)
        for (int x = 0; x < FlagWidth; ++x) {
            float r = 0.f, g = 0.f, b = 0.f;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The half-step puts samples inside the pixel, so u and v stay strictly
                    // between 0 and 1. The stripe counts rely on that: v * 13 never reaches 13.
                    const float u = (static_cast<float>(x) + (sx + 0.5f) / kSamples) / FlagWidth;
                    const float v = (static_cast<float>(row) + (sy + 0.5f) / kSamples) / FlagHeight;
                    const Color c = design(u, v);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            const float n = kSamples * kSamples;
            // Rows are stored from the bottom up.
            pixels->SetPixel(x, FlagHeight - 1 - row, Color(r / n, g / n, b / n, 1.f));
        }
    return MakeSprite("flag/" + code, texture);
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SpriteRef GetFlag(std::string_view countryCode) {
    // Pictures are drawn once per code and kept for the run; flags are asked for from the
    // main thread only, but the lock costs nothing and keeps the cache whole regardless.
    static std::mutex mutex;
    static std::map<std::string, SpriteRef, std::less<>> drawn;
    // The upper-cased code is the key, so "de" and "DE" share one sprite. Codes without a design
    // are cached too, each under its own key.
    const std::string code = Upper(countryCode);
    // Held while drawing as well, so two callers cannot both draw the same code.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = drawn.find(code); it != drawn.end()) return it->second;
    const Country* country = Find(code);
    SpriteRef flag = Draw(country ? code : std::string("unknown"), country ? country->design : Unknown);
    drawn.emplace(code, flag);
    return flag;
}

// GetFlag returns a picture for any code; this tells a real design from the grey disc.
bool HasFlag(std::string_view countryCode) {
    return Find(countryCode) != nullptr;
}

const std::vector<std::string>& Codes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> out;
        for (const Country& c : kCountries) out.emplace_back(c.code);
        return out;
    }();
    return codes;
}

std::string CountryName(std::string_view countryCode) {
    const Country* c = Find(countryCode);
    return c ? c->name : std::string();
}

std::string CountryOfLocale(std::string_view locale) {
    // language[_TERRITORY][.codeset][@modifier], or the BCP 47 form language-REGION.
    const size_t end = std::min(locale.find('.'), locale.find('@'));
    const std::string_view base = locale.substr(0, end);
    const size_t sep = base.find_first_of("_-");
    // A bare language or the "C" locale names no region.
    if (sep == std::string_view::npos) return {};
    // For "zh-Hant-TW" this is "Hant-TW", and the next step leaves "TW".
    std::string_view region = base.substr(sep + 1);
    // A script subtag (zh-Hant-TW) comes before the region.
    if (const size_t more = region.find_first_of("_-"); more != std::string_view::npos)
        region = region.substr(more + 1);
    // Only two letters pass, so the area number in "es-419" gives an empty result. The region need
    // not be in the flag table.
    if (region.size() != 2 || !std::isalpha(static_cast<unsigned char>(region[0])) ||
        !std::isalpha(static_cast<unsigned char>(region[1])))
        return {};
    return Upper(region);
}

std::string SystemLocale() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string found;
        // SDL ends the list with an entry whose language is null. The first entry with a country
        // wins, even over an earlier one without: "en" then "de" with "DE" gives "de_DE". If none
        // has a country, the first language is kept.
        for (SDL_Locale* l = locales; l->language; ++l) {
            if (l->country) {
                found = std::string(l->language) + "_" + l->country;
                break;
            }
            if (found.empty()) found = l->language;
        }
        // One call frees the whole list; found already holds its own copy.
        SDL_free(locales);
        if (!found.empty()) return found;
    }
    // LC_ALL overrides the others by POSIX rule, so it is asked first. A variable that is set but
    // empty is passed over.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

void GetLocation(std::function<void(const LocationInfo&)> callback) {
    if (!callback) return;
    LocationInfo info;
    const std::string locale = SystemLocale();
    info.countryCode = CountryOfLocale(locale);
    if (info.countryCode.empty()) {
        // No network is used; the flag marks that no country was found, and the error text says
        // whether the locale was absent or had no region.
        info.networkError = true;
        info.error = locale.empty() ? "no location: the system names no locale"
                                    : "no location: the locale \"" + locale + "\" names no country";
    }
    Engine* engine = Engine::Current();
    if (!engine) {
        // Without an engine there is no queue, so the callback runs before GetLocation returns.
        // With one it is posted, and callers must not count on the answer being there on return.
        callback(info);
        return;
    }
    // Both captures are owned by the closure, because info and callback are gone by the time it
    // runs.
    engine->mainThread().Post([callback = std::move(callback), info] { callback(info); });
}

}  // namespace CountryFlags
