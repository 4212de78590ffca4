/*
 * Forwards wallet and inventory changes to the SDK singleton, with the arguments unchanged and in
 * the same order. Nothing here tests the amount's sign or range, and nothing touches the
 * currencies or items already held.
 */
#include "services/NubraPlayerData.h"

#include "services/Nubra.h"

namespace Tessel::PlayerData {

void Wallet::Add(int currencyId, int amount, const OptText& reason, const OptText& location,
                 const OptText& reasonDetails, const OptText& transactionId) {
    Nubra::Instance().AddCurrencyToWallet(currencyId, amount, reason, location, reasonDetails,
                                           transactionId);
}

// The amount is not negated on the way: the direction lies in which SDK method is called. A caller
// taking away 5 passes 5 here, just as it would to add 5.
void Wallet::Subtract(int currencyId, int amount, const OptText& reason, const OptText& location,
                      const OptText& reasonDetails, const OptText& transactionId) {
    Nubra::Instance().SubtractCurrencyFromWallet(currencyId, amount, reason, location,
                                                  reasonDetails, transactionId);
}

// Item ids and currency ids are both plain ints, so the compiler will not notice a currency id
// passed here.
void Inventory::Add(int itemId, int amount, const OptText& reason, const OptText& location,
                    const OptText& reasonDetails, const OptText& transactionId) {
    Nubra::Instance().AddItemToInventory(itemId, amount, reason, location, reasonDetails,
                                          transactionId);
}

void Inventory::Subtract(int itemId, int amount, const OptText& reason, const OptText& location,
                         const OptText& reasonDetails, const OptText& transactionId) {
    Nubra::Instance().SubtractItemFromInventory(itemId, amount, reason, location, reasonDetails,
                                                 transactionId);
}

}  // namespace Tessel::PlayerData
