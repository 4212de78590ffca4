#include "profile/PlayerUnlockModels.h"

#include "data/DataCharacterModel.h"
#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "profile/PlayerData.h"
#include "services/NubraWalletUtil.h"

namespace {
template <typename Rec>
const Rec* FindById(const std::vector<Rec>& list, const std::string& identifier) {
    for (const auto& r : list)
        if (r.identifier == identifier) return &r;
    return nullptr;
}
}  // namespace

const PlayerCharacterUnlock* PlayerCharacterUnlockModel::GetCharacterById(const std::string& identifier) const {
    return FindById(playerCharacterUnlocks, identifier);
}

const PlayerRideUnlock* PlayerRideUnlockModel::GetRideById(const std::string& identifier) const {
    return FindById(playerRideUnlocks, identifier);
}

bool PlayerCharacterUnlockModel::UnlockCharacter(const std::string& identifier, const std::string& reason,
                                                 const std::string& location) {
    if (GetCharacterById(identifier)) return false;
    auto sheet = DataManager::DataSheet();
    const DataCharacter* row = sheet && sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(identifier) : nullptr;
    if (!row) return false;
    PlayerCharacterUnlock rec;
    rec.identifier = identifier;
    playerCharacterUnlocks.push_back(rec);
    if (!row->fixedRide.empty()) {
        if (auto profile = DataManager::PlayerData()) profile->RideUnlocks.UnlockRide(row->fixedRide, reason, location);
    }
    NubraWalletUtil::QueueWalletInventoryEvent(reason, location, identifier, 1, 1,
                                               NubraWalletUtil::TrackingItemType::Permanent);
    return true;
}

bool PlayerRideUnlockModel::UnlockRide(const std::string& identifier, const std::string& reason,
                                       const std::string& location) {
    if (GetRideById(identifier)) return false;
    auto sheet = DataManager::DataSheet();
    const DataRide* row = sheet && sheet->Rides ? sheet->Rides->GetRideByIdentifier(identifier) : nullptr;
    if (!row) return false;
    PlayerRideUnlock rec;
    rec.identifier = identifier;
    playerRideUnlocks.push_back(rec);
    if (!row->fixedCharacter.empty()) {
        if (auto profile = DataManager::PlayerData())
            profile->CharacterUnlocks.UnlockCharacter(row->fixedCharacter, reason, location);
    }
    NubraWalletUtil::QueueWalletInventoryEvent(reason, location, identifier, 1, 1,
                                               NubraWalletUtil::TrackingItemType::Permanent);
    return true;
}
