// IAPProductManager's side of a delivered purchase: what the product id grants by the data sheet, the
// grant, the local save, the confirmation after it, tracking, the purchase's answer and the online
// save. The profile keeps the ledger of settled transactions, written in the same save as the goods:
// a purchase the store delivers again once it was granted is confirmed without a second grant.

#include <algorithm>
#include <memory>

#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/store/IAPDelivery.h"
#include "economy/store/IAPProductManager.h"
#include "economy/store/IAPPurchaseRecord.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "online/AchievementUtil.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "services/NubraEvents.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"

namespace {

// Source name and reason text passed along with the log lines, grants and events below.
constexpr const char* kSource = "IAPProductManager";
constexpr const char* kReason = "IAP";

void Debug(const std::string& line) {
    if (GameController::debugMessagesActive) eng::Log::Info(kSource, line);
}

// Linear search through the ledger, which AddSettled keeps at no more than
// kMaxSettledPurchaseTransactions entries.
bool IsSettled(const PlayerData& p, const std::string& transaction) {
    const auto& l = p.settledPurchaseTransactions;
    return std::find(l.begin(), l.end(), transaction) != l.end();
}

// Appends at the end, so the oldest ids stand first and are dropped first once the list exceeds
// its limit: one entry too many erases exactly the front one. Empty ids and ids already listed are
// ignored, so adding the same transaction twice is harmless.
void AddSettled(PlayerData& p, const std::string& transaction) {
    if (transaction.empty() || IsSettled(p, transaction)) return;
    auto& l = p.settledPurchaseTransactions;
    l.push_back(transaction);
    if (l.size() > PlayerData::kMaxSettledPurchaseTransactions)
        l.erase(l.begin(), l.end() - PlayerData::kMaxSettledPurchaseTransactions);
}

// Erases every entry equal to the id; an id that is not listed changes nothing.
void RemoveSettled(PlayerData& p, const std::string& transaction) {
    std::erase(p.settledPurchaseTransactions, transaction);
}

// What one product id grants by the sheet's rows, and whether the sheet sells anything under it.
struct Sale {
    // Set by a matching row even when the player already owns its goods. An owned product is thus
    // a valid sale with empty lists, while an id without a row is refused.
    bool known = false;
    int diamonds = 0;
    std::vector<int> packs;
    std::vector<std::string> characters;
    std::vector<std::string> rides;
};

// Looks up what the id would grant without changing the profile, so the caller can examine a whole
// record before it grants anything.
Sale SaleOf(const std::string& id, const ParsedDataSheet& sheet, PlayerData& profile) {
    Sale sale;
    if (sheet.StoreItems)
        for (const DataStoreItem& item : sheet.StoreItems->data)
            if (item.category == "diamonds" && (item.iap == id || item.limitedOfferIap == id)) {
                // The first matching row decides and ends the search, so an id found in two
                // diamond rows of 500 and 800 gives 500, not 1300.
                sale.known = true;
                sale.diamonds = item.value;
                break;
            }
    if (sheet.IAPPacks)
        for (const DataIAPPack& pack : sheet.IAPPacks->data)
            if (pack.iap == id || pack.limitedOfferIap == id) {
                sale.known = true;
                // Packs already bought are left out, as are unlocked characters and rides below,
                // so the sale holds new goods only.
                if (!profile.Packs.DidBuyPack(pack.id)) sale.packs.push_back(pack.id);
            }
    if (sheet.Characters)
        for (const DataCharacter* c : sheet.Characters->GetCharactersByIAP(id)) {
            sale.known = true;
            if (!profile.CharacterUnlocks.HasUnlocked(c->identifier)) sale.characters.push_back(c->identifier);
        }
    if (sheet.Rides)
        for (const DataRide* r : sheet.Rides->GetRidesByIAP(id)) {
            sale.known = true;
            if (!profile.RideUnlocks.HasUnlocked(r->identifier)) sale.rides.push_back(r->identifier);
        }
    return sale;
}

// Elements of after that are not in before; {1, 2} and {1, 2, 5} give {5}. std::set_difference
// needs sorted input, which std::set provides.
template <typename T>
std::vector<T> Added(const std::set<T>& before, const std::set<T>& after) {
    std::vector<T> out;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(out));
    return out;
}

}  // namespace

// --- The profile state of a delivery -------------------------------------------------------------

IAPProfileState IAPProfileState::Of(const PlayerData& p) {
    // Copies plain values and identifiers, so the snapshot stays as it was while the profile
    // changes. ProcessPurchaseInternal takes one on each side of the grant, and Undo works from
    // their difference.
    IAPProfileState s;
    s.gold = p.Currencies.currencyData.goldAmount;
    s.diamonds = p.Currencies.currencyData.diamondAmount;
    s.experience = p.Experience.data.experience;
    for (const auto& pack : p.Packs.playerBoughtPacks) s.packs.insert(pack.identifier);
    for (const auto& c : p.CharacterUnlocks.playerCharacterUnlocks) s.characters.insert(c.identifier);
    for (const auto& r : p.RideUnlocks.playerRideUnlocks) s.rides.insert(r.identifier);
    s.purchasedAnyIAP = p.purchasedAnyIAP;
    return s;
}

// Takes back the difference between the two snapshots instead of restoring the first, so that
// changes made since the grant survive. With 100 diamonds before, 600 after and 550 now, it
// removes 500 and leaves 50; with 450 now it returns false.
bool IAPDelivery::Undo(PlayerData& profile) const {
    IAPProfileState now = IAPProfileState::Of(profile);
    int gold = std::max(0, after.gold - before.gold);
    int diamonds = std::max(0, after.diamonds - before.diamonds);
    int xp = std::max(0, after.experience - before.experience);
    // This check and the level check come before the first change, so a false return leaves the
    // profile untouched.
    if (now.gold < gold || now.diamonds < diamonds || now.experience < xp) return false;
    // Experience that raised the level has already earned the level's reward.
    if (xp > 0 && PlayerExperienceModel::LevelForXP(now.experience - xp) != PlayerExperienceModel::LevelForXP(now.experience))
        return false;
    if (gold > 0) profile.Currencies.AddGold(-gold, kReason, "Store", "", true, false, true);
    if (diamonds > 0) profile.Currencies.AddDiamonds(-diamonds, kReason, "Store", "", true, false, true);
    profile.Experience.data.experience -= xp;
    // Just the goods this delivery added are removed; what was owned in the earlier snapshot
    // stays.
    for (int pack : Added(before.packs, after.packs)) profile.Packs.RemovePack(pack);
    for (const std::string& c : Added(before.characters, after.characters)) profile.CharacterUnlocks.RemoveUnlock(c);
    for (const std::string& r : Added(before.rides, after.rides)) profile.RideUnlocks.RemoveUnlock(r);
    // The ledger entries must go together with the goods. If they stayed, the next delivery would
    // count as settled and be confirmed without granting anything.
    RemoveSettled(profile, purchasedProduct.transactionID);
    for (const std::string& t : purchasedProductTransactionIds) RemoveSettled(profile, t);
    return true;
}

// --- Delivery ------------------------------------------------------------------------------------

bool IAPProductManager::IsPlayersPurchase(const platform::Product& product) const {
    // A callback must be waiting for this product, and the transaction must be new in this run.
    // The last test keeps a repeated delivery of an older purchase of the same product from
    // answering for the current one.
    return purchasingCallback && product.definition.id == purchasingProductId &&
           !deliveredTransactions.count(product.transactionID);
}

platform::PurchaseProcessingResult IAPProductManager::Refuse(const platform::Product& product, const char* word,
                                                             const std::string& why) {
    eng::Log::Error(kSource, why + "; it is neither granted nor confirmed");
    NubraEvents::TrackIAPFailedEvent(word, product.definition.id);
    // Asked before the transaction is recorded below, because IsPlayersPurchase is false for a
    // recorded one and the callback would go on waiting.
    if (IsPlayersPurchase(product)) Answer(word);
    // An empty id is not recorded, since it would make later deliveries without an id look already
    // seen.
    if (!product.transactionID.empty()) deliveredTransactions.insert(product.transactionID);
    return platform::PurchaseProcessingResult::Pending;
}

// Validates the whole delivery first, then grants its goods, writes the ledger and starts the
// local save. A fresh grant returns Pending and is confirmed from OnLocalSave; Complete is
// returned just for a transaction the ledger already holds.
platform::PurchaseProcessingResult IAPProductManager::ProcessPurchaseInternal(const platform::Product& product) {
    Debug("IAPProductManager::ProcessPurchase");
    const std::string& id = product.definition.id;
    const std::string& transaction = product.transactionID;
    // The ledger and both transaction sets are keyed by this id, so a delivery without one could
    // not be recognised when it comes again.
    if (transaction.empty()) return Refuse(product, kInvalidPurchase, "The delivery of \"" + id + "\" has no transaction id");
    auto sheet = GameController::DataSheet();
    PlayerData* profile = GameController::PlayerData();
    // Neither answered nor recorded as delivered, so a later delivery can still count as the
    // player's purchase and answer the callback.
    if (!sheet || !profile) {
        Debug("IAPProductManager::ProcessPurchase: no data sheet or profile yet; the store delivers it again later");
        return platform::PurchaseProcessingResult::Pending;
    }
    // Delivered again while its save is outstanding: that save settles it.
    if (transactionsInFlight.count(transaction)) return platform::PurchaseProcessingResult::Pending;
    // Must follow the in-flight test: the ledger entry is in memory before its save has answered,
    // and testing it first would complete the purchase while the goods may not be on disk.
    if (IsSettled(*profile, transaction)) {
        eng::Log::Info(kSource, "The purchase \"" + transaction + "\" of \"" + id +
                                    "\" was granted before; it is confirmed without a second grant");
        deliveredTransactions.insert(transaction);
        return platform::PurchaseProcessingResult::Complete;
    }
    std::string why;
    std::optional<IAPPurchaseRecord> record = IAPPurchaseRecord::Parse(product.receipt, &why);
    if (!record) return Refuse(product, kInvalidPurchase, "The purchase record of \"" + id + "\" is unusable: " + why);
    // One entry has to carry both the product and the transaction of this delivery; a match of the
    // product in one entry and the transaction in another does not count.
    bool listed = std::any_of(record->purchases.begin(), record->purchases.end(), [&](const IAPPurchaseRecord::Entry& e) {
        return e.productId == id && e.transactionId == transaction;
    });
    if (!listed) return Refuse(product, kInvalidPurchase, "The purchase record of \"" + id + "\" does not list it");

    // Shared, because the save callback needs the delivery after this method has returned.
    auto d = std::make_shared<IAPDelivery>();
    d->purchasedProduct = product;
    // The five lists grow together, so index i means the same purchase in each of them.
    for (const auto& e : record->purchases) {
        d->purchasedProductIds.push_back(e.productId);
        d->purchasedProductTransactionIds.push_back(e.transactionId);
        d->purchasedPurchaseTokens.push_back(e.purchaseToken);
        d->originalTransactionIds.push_back(e.originalTransactionId);
        d->originalPurchaseDates.push_back(e.originalPurchaseDate);
    }
    // Every entry is resolved before anything is granted, so one unknown product refuses the whole
    // record and leaves the profile unchanged.
    std::vector<Sale> sales;
    for (const std::string& listedId : d->purchasedProductIds) {
        if (!IsRegistered(listedId))
            return Refuse(product, kUnknownProduct, "The purchase of \"" + listedId + "\" is of no product of the catalogue");
        Sale sale = SaleOf(listedId, *sheet, *profile);
        if (!sale.known)
            return Refuse(product, kUnknownProduct, "The data sheet sells nothing under \"" + listedId + "\"");
        sales.push_back(std::move(sale));
    }
    // Decided before the next line records the transaction, after which the answer would be false.
    // The result is kept in the delivery for OnLocalSave.
    d->playersPurchase = IsPlayersPurchase(product);
    deliveredTransactions.insert(transaction);

    std::vector<int> packs;
    std::vector<std::string> characters, rides;
    for (size_t i = 0; i < sales.size(); ++i) {
        const Sale& s = sales[i];
        // Diamonds of all entries are summed and added in one call later; entries of 500 and 1200
        // give 1700.
        if (s.diamonds != 0) {
            d->diamondsToGive += s.diamonds;
            Debug("IAPProductManager::ProcessPurchase: " + std::to_string(s.diamonds) + " diamonds added of " +
                  std::to_string(d->purchasedProductIds.size()) + " product ids");
        }
        packs.insert(packs.end(), s.packs.begin(), s.packs.end());
        characters.insert(characters.end(), s.characters.begin(), s.characters.end());
        rides.insert(rides.end(), s.rides.begin(), s.rides.end());
        // Remembers the products that bring a new pack, character or ride. OnLocalSave reports a
        // restore for these alone, so goods owned already cause no event.
        if (!s.packs.empty() || !s.characters.empty() || !s.rides.empty())
            d->effectiveNonConsumableIds.push_back(d->purchasedProductIds[i]);
    }

    // Taken before the first grant and matched by the second snapshot after the last one. Any
    // gold, diamonds or experience that the calls in between add is therefore part of what Undo
    // removes.
    d->before = IAPProfileState::Of(*profile);
    for (int pack : packs) profile->Packs.PurchasePack(pack, eng::DateTime::UtcNow(), kReason, "Store", false);
    for (const std::string& c : characters) profile->CharacterUnlocks.UnlockCharacter(c, kReason, "Character Selection");
    for (const std::string& r : rides) profile->RideUnlocks.UnlockRide(r, kReason, "Ride Selection");
    if (d->diamondsToGive != 0) profile->Currencies.AddDiamonds(d->diamondsToGive, kReason, "Store", "", true, false, true);
    profile->purchasedAnyIAP = true;
    // In the same save as the goods: whatever crashes later, the two are on disk together or not at all.
    AddSettled(*profile, transaction);
    // The goods of all listed purchases are granted here, so each of their transactions is
    // settled; if the store later delivers one by itself, it is confirmed without a grant. The
    // delivery's own transaction is in the list too, and AddSettled skips it.
    for (const std::string& t : d->purchasedProductTransactionIds) AddSettled(*profile, t);
    d->after = IAPProfileState::Of(*profile);

    // Marked before the save starts, because OnLocalSave erases the mark; in the other order, a
    // save that answered at once would leave it set.
    transactionsInFlight.insert(transaction);
    // The callback does not keep the manager alive. If the manager is gone when the save answers,
    // nothing is confirmed here, and the saved ledger settles the purchase at its next delivery.
    std::weak_ptr<IAPProductManager> self = weak_from_this();
    ProfileLinks::SavePlayerData(false, [self, d](bool success) {
        if (auto manager = self.lock()) manager->OnLocalSave(d, success);
    });
    // Unconfirmed until the goods are saved.
    return platform::PurchaseProcessingResult::Pending;
}

// Ends a delivery. After a good save it confirms, sends the events, answers the player and starts
// the online save; after a failed one it tries to undo the grant and confirms nothing.
void IAPProductManager::OnLocalSave(const std::shared_ptr<IAPDelivery>& d, bool success) {
    const std::string& transaction = d->purchasedProduct.transactionID;
    // Cleared for both outcomes, otherwise a repeated delivery would be held back as still in
    // flight.
    transactionsInFlight.erase(transaction);
    PlayerData* profile = GameController::PlayerData();
    if (!success) {
        // A successful Undo also clears the ledger entries, so the next delivery grants afresh.
        // When Undo refuses, the entries stay with the goods, and the next delivery meets the
        // settled check and returns Complete.
        if (profile && d->Undo(*profile)) {
            eng::Log::Error(kSource, "The profile could not be saved after the purchase \"" + transaction +
                                         "\"; it is taken back and granted when the store delivers it again");
        } else {
            eng::Log::Error(kSource, "The profile could not be saved after the purchase \"" + transaction +
                                         "\", and its goods cannot be taken back (already spent); they stay granted "
                                         "and the purchase is confirmed when the store delivers it again");
        }
        // Uses the stored flag, since IsPlayersPurchase is false by now for this recorded
        // transaction. The callback is tested again because it may be gone by the time the save
        // answers.
        if (d->playersPurchase && purchasingCallback) Answer("save_failed");
        for (const std::string& id : d->purchasedProductIds) NubraEvents::TrackIAPFailedEvent("save_failed", id);
        NubraWalletUtil::ResetWalletQueue(kReason);
        return;
    }
    ConfirmPurchase(*d);
    // The shortest list bounds the loop, so no index runs past an end. The dates are not counted
    // in; a missing one falls back to a default date below.
    size_t n = std::min({d->purchasedProductIds.size(), d->purchasedProductTransactionIds.size(),
                         d->purchasedPurchaseTokens.size(), d->originalTransactionIds.size()});
    for (size_t i = 0; i < n; ++i) {
        const std::string& id = d->purchasedProductIds[i];
        // The product the player just bought is reported as purchased. Another entry is reported
        // as restored if it brought new goods, and an entry with diamonds alone gets neither
        // event.
        if (d->playersPurchase && id == d->purchasedProduct.definition.id) {
            NubraEvents::TrackIAPPurchasedEvent(id, d->purchasedProductTransactionIds[i], d->purchasedPurchaseTokens[i]);
            Debug("sending purchase event because active purchasing IAP is same as purcahsed product: " + id);
        } else if (std::find(d->effectiveNonConsumableIds.begin(), d->effectiveNonConsumableIds.end(), id) !=
                   d->effectiveNonConsumableIds.end()) {
            eng::DateTime date = i < d->originalPurchaseDates.size() ? d->originalPurchaseDates[i] : eng::DateTime();
            NubraEvents::TrackIAPRestoredEvent(id, d->originalTransactionIds[i], date);
            VLEvents::TrackIAPRestoredWithSelectedGender(id, d->originalTransactionIds[i], date);
            Debug("Assuming restore purchase event because we are not purchasing OR the activePurchasingIAP not same "
                  "as purchased product");
        }
    }
    NubraWalletUtil::SendWalletEvent(kReason);
    AchievementUtil::SetAchievementProgress(VeloraAchievement::VL_VIP, 100, false, nullptr);
    // The outcome text is the diamond total from the store rows, so a purchase that matched no
    // diamond row answers "0".
    if (d->playersPurchase && purchasingCallback) Answer(std::to_string(d->diamondsToGive));
    // The online save needs a logged-in profile and an existing facade; without them the local
    // save stands alone.
    if (profile && !profile->LoginToken.empty() && TesselIAP::Exists())
        if (TesselIAP* facade = TesselIAP::Instance()) facade->SaveOnlineIAP();
}

void IAPProductManager::ConfirmPurchase(const IAPDelivery& d) {
    // The goods and the ledger are saved by this point, so a purchase left unconfirmed here is
    // completed by the settled check when it is delivered again.
    if (!storeController) {
        eng::Log::Error(kSource, "Unable to confirm purchase, storeController is null!");
        return;
    }
    storeController->ConfirmPendingPurchase(d.purchasedProduct);
    // The record's other purchases, each by its own transaction: a confirmation by product id alone
    // could settle another purchase of that product whose goods are not saved yet.
    std::vector<platform::Product> registered = storeController->products();
    for (size_t i = 0; i < d.purchasedProductIds.size() && i < d.purchasedProductTransactionIds.size(); ++i) {
        const std::string& transaction = d.purchasedProductTransactionIds[i];
        // Already confirmed above, before the loop.
        if (transaction == d.purchasedProduct.transactionID) continue;
        for (platform::Product p : registered)
            if (p.definition.id == d.purchasedProductIds[i]) {
                // p is a copy, so setting the transaction leaves the registered product as it was.
                // Two entries of one product, T1 and T2, are thus confirmed under their own ids.
                p.transactionID = transaction;
                storeController->ConfirmPendingPurchase(p);
            }
    }
}
