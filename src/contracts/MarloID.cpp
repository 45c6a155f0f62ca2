/*
 * Reads the player's id from the save, making and storing it when there is none.
 */
#include "contracts/MarloID.h"

#include "platform/device/Device.h"
#include "platform/storage/Settings.h"

std::string MarloID::Value() {
    std::string id = PlayerPrefs::GetString("MarloID", "");
    // An empty stored value counts as no id, so it is replaced as on a first read.
    if (!id.empty()) return id;
    id = "Marlo_" + Device::DeviceUniqueIdentifier();
    PlayerPrefs::SetString("MarloID", id);
    return id;
}
