// One offer of the ability draw before a level, the offered sets and the catalogue the
// reels and icons show: plain records the level scene's builder fills from the game's data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/Helper.h"
#include "platform/ui/Texture.h"

struct Ability {
    enum class Special { None = 0, GoldBox = 1, Throw = 2, Shoot = 3, Damage = 4, Health = 5, Speed = 6 };
    enum class Price { Coin = 0, Rewards = 1, Free = 2 };

    std::string name;  // "Gold Box", "Damage", "Speed", "Shoot", "Health" or "Throw"
    Special special = Special::None;
    Price price = Price::Coin;
    int32_t priceCount = 0;
    int32_t upDamage = 0;
    int32_t upHealth = 0;
    float upSpeed = 0.f;
    float timer = 0.f;  // cool-down of Throw or Shoot, in seconds
};

// One offered set: an ability per ability button, in button order.
struct KitAbility {
    std::vector<Ability> ability;
};

// One catalogue entry for the reels and the icons.
struct IcoAbility {
    std::string name;
    Ability::Special special = Ability::Special::None;
    SpriteRef ico;
};
