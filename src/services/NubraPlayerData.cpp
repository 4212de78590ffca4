#include "services/NubraPlayerData.h"

#include "services/Nubra.h"
#include "services/NubraSdkDataCalls.h"

namespace Tessel::PlayerData {

void Wallet::Add(int currencyId, int amount, const OptText& reason, const OptText& location,
                 const OptText& reasonDetails, const OptText& transactionId) {
    NubraSdkDataCalls::AddCurrencyToWallet(Nubra::Instance(), currencyId, amount, reason, location, reasonDetails,
                                           transactionId);
}

void Wallet::Subtract(int currencyId, int amount, const OptText& reason, const OptText& location,
                      const OptText& reasonDetails, const OptText& transactionId) {
    NubraSdkDataCalls::SubtractCurrencyFromWallet(Nubra::Instance(), currencyId, amount, reason, location,
                                                  reasonDetails, transactionId);
}

void Inventory::Add(int itemId, int amount, const OptText& reason, const OptText& location,
                    const OptText& reasonDetails, const OptText& transactionId) {
    NubraSdkDataCalls::AddItemToInventory(Nubra::Instance(), itemId, amount, reason, location, reasonDetails,
                                          transactionId);
}

void Inventory::Subtract(int itemId, int amount, const OptText& reason, const OptText& location,
                         const OptText& reasonDetails, const OptText& transactionId) {
    NubraSdkDataCalls::SubtractItemFromInventory(Nubra::Instance(), itemId, amount, reason, location, reasonDetails,
                                                 transactionId);
}

}  // namespace Tessel::PlayerData
