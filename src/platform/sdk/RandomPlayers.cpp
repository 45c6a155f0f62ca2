/*
 * Makes up a player by drawing a name from a fixed list and a country code from the flags package,
 * then looking up the country's name and flag by that code. Nothing is remembered between calls
 * except the list itself, so the same name or country can come up again in later players.
 */
#include "platform/sdk/RandomPlayers.h"

#include "platform/core/Random.h"
#include "platform/sdk/CountryFlags.h"

namespace RandomPlayers {

const std::vector<std::string>& Names() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers need no copy.
    static const std::vector<std::string> names = {
        "ShadowFang", "PixelPanda",    "NightOwl",     "LunaStorm",    "IronMike",    "CaptainKiwi",
        "MegaMilo",   "TurboTina",     "SilentBob88",  "FrostByte",    "RoboRex",     "DarkKnightX",
        "LittleBear", "QueenBee",      "ZigZag",       "Noodle99",     "SirLancelot", "Blaze_07",
        "MiaPlays",   "KingKong21",    "StarDust",     "CoolCat",      "HyperNova",   "LazyLlama",
        "BananaJoe",  "CrazyTaco",     "SpeedyG",      "Ghosty",       "NinjaNora",   "Maverick",
        "TigerLily",  "RocketRaccoon", "Vortex",       "LuckyLuke",    "Pumpkin42",   "SnowWhite",
        "Thunder_Z",  "Wolfie",        "DragonSlayer", "Bubbles",      "Kaito",       "Sakura_7",
        "Mateo",      "Sofia_R",       "Lukas_M",      "Emma2010",     "Oliver_T",    "Noah_K",
        "Liam_P",     "Ava_B",         "Hugo",         "Leon_X",       "Chloe_F",     "Youssef",
        "Amir_K",     "Priya",         "Arjun_S",      "Chen_Li",      "Mei_Mei",     "Hiro",
        "Yuki_N",     "Minho",         "Jiwoo",        "Olga_V",       "Dmitri",      "Katya_S",
        "Ivan_IV",    "Ana_Silva",     "Joao_P",       "Lucas_BR",     "Isabela",     "Diego_M",
        "Valentina",  "Carlos_G",      "Nico",         "Giulia",       "Marco_R",     "Pierre",
        "Camille",    "Jonas",         "Freya",        "Lars_E",       "Ingrid",      "Mateusz",
        "Zofia",      "Ahmet",         "Elif",         "Omar",         "Layla",       "Kwame",
        "Amara",      "Tane",          "Aroha",        "Jack_O",       "Ruby_K",      "Max_Power",
        "Pixel_Pete", "Gamer_Girl",    "ProSniper",    "NoobMaster",   "Blink",       "Sparky",
        "Fizzy",      "Mango",         "Kiwi_Bird",    "PeanutButter", "Waffles",     "Sprinkles",
        "GrumpyCat",  "HappyHippo",    "BraveBunny",   "SneakyFox",    "WildWolf",    "OldTimer",
        "Doc_Brown",  "MrWhiskers",
    };
    return names;
}

RandomPlayer GetRandomPlayer() {
    const std::vector<std::string>& names = Names();
    const std::vector<std::string>& codes = CountryFlags::Codes();
    RandomPlayer player;
    // The index relies on Range leaving out its upper bound: with 3 names, Range(0, 3) may give 0,
    // 1 or 2. The name is drawn before the country; swapping the draws, or changing the length or
    // order of either list, changes which players a given seed produces.
    player.playerName = names[static_cast<size_t>(Random::Range(0, static_cast<int>(names.size())))];
    player.countryCode = codes[static_cast<size_t>(Random::Range(0, static_cast<int>(codes.size())))];
    // Name and flag both come from the code just drawn, not from draws of their own, so the three
    // country fields agree.
    player.countryName = CountryFlags::CountryName(player.countryCode);
    player.countrySprite = CountryFlags::GetFlag(player.countryCode);
    return player;
}

}  // namespace RandomPlayers
