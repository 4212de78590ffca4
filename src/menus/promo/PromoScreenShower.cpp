/*
 * Walks the data sheet's list of promotion types from a given index until one suits the player,
 * and returns it, or Unkown when none does. Packs and the daily challenge are only reported to the
 * caller, while the rate and cross-promotion types also start a delayed, empty reward for their
 * tease. An accepted type moves the profile's list position on and saves it; packs have a second
 * position of their own, PreviewPackToShowIndex.
 */
#include "menus/promo/PromoScreenShower.h"

#include <climits>
#include <string>

#include "data/DataSettingsModel.h"
#include "data/DataStoreModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"

namespace {

constexpr const char* kSrc = "PromoScreenShower";
constexpr const char* kPromoOrder = "promotypes_order_per_level";
constexpr const char* kPackOrder = "packpreview_order_by_id";

void Debug(const char* line) {
    if (GameController::debugMessagesActive) eng::Log::Info(kSrc, line);
}

// A position past the largest int reads as past the end of the list (an edited profile may hold one).
int Next(int position) { return position < INT_MAX ? position + 1 : INT_MAX; }

// Matches de-DE exactly. Without localization or a current language the answer is false, so the
// Kelpie promotion stays possible.
bool SpeaksGerman() {
    if (!MGLocalization::Exists()) return false;
    MGLocalization* l = MGLocalization::Instance();
    const LanguageSetting* language = l ? l->CurrentLanguage() : nullptr;
    return language && language->languageString == "de-DE";
}

}  // namespace

PromoType PromoScreenShower::DeterminePromoPopup(int index, int tries) {
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    const int packPositionBefore = p ? p->PreviewPackToShowIndex : -1;
    // Lists with nothing usable would wrap around for ever: no promotion then, and the profile untouched.
    auto nothingUsable = [&](const char* what) {
        eng::Log::Warn(kSrc, std::string("No promotion: \"") + what + "\" holds nothing to show");
        if (p) p->PreviewPackToShowIndex = packPositionBefore;
        return PromoType::Unkown;
    };
    // Here tries counts rejected entries, not wraps: starting from 0, the walk gives up after 10
    // entries that do not fit. Both wraps use continue, which leaves tries alone, and they cannot
    // repeat for ever because a list with nothing at its first position returns at once.
    for (;;) {
        if (tries >= kMaxTries) return PromoType::Unkown;
        GameController* gc = GameController::Exists() ? GameController::Instance() : nullptr;
        if (!gc || !gc->MayShowPromosOrPopups() || !p || !sheet || !sheet->Settings) return PromoType::Unkown;
        const DataSettingsModel& settings = *sheet->Settings;
        PromoType type = settings.GetPromotypeForIndex(index);
        bool accept = false;
        switch (type) {
            case PromoType::Unkown:
                // Unkown is taken as the end of the list: if three types are listed and index 3
                // gives Unkown, the walk goes back to 0. At index 0 there is nothing to go back
                // to.
                if (index == 0) return nothingUsable(kPromoOrder);
                index = 0;
                continue;
            case PromoType::AnimatedPack: {
                // The position advances before it is read, so the reset to -1 below makes the next
                // pass read entry 0.
                p->PreviewPackToShowIndex = Next(p->PreviewPackToShowIndex);
                int packId = settings.GetNumberInCommaSeparatedString(kPackOrder, p->PreviewPackToShowIndex);
                if (packId == -1) {
                    if (p->PreviewPackToShowIndex == 0) return nothingUsable(kPackOrder);
                    p->PreviewPackToShowIndex = -1;
                    continue;
                }
                const DataIAPPack* pack = sheet->IAPPacks ? sheet->IAPPacks->GetById(packId) : nullptr;
                if (pack && !p->Packs.DidBuyPack(pack->id)) {
                    Debug("Showing pack preview!");
                    accept = true;
                } else {
                    p->PreviewPackToShowIndex = Next(p->PreviewPackToShowIndex);
                }
                break;
            }
            case PromoType::Rate:
                if (!p->DidUserRateApp && !p->HasSeenUserRateAppToday) {
                    // Set when the request is offered, not when the player rates, so a later call
                    // skips it while the flag stands.
                    p->HasSeenUserRateAppToday = true;
                    Debug("Showing rate!");
                    StartTease(RewardSource::TeaseRateApp);
                    accept = true;
                }
                break;
            case PromoType::Kelpie:
                if (!p->purchasedAnyIAP && !SpeaksGerman()) {
                    Debug("Showing KLP!");
                    StartTease(RewardSource::TeaseKelpieApp);
                    accept = true;
                }
                break;
            case PromoType::DailychallengePromo:
                if (gc->GameMode != GameMode::DailyChallenge && p->navigateToToken != NavigateToType::DailyChallenge) {
                    Debug("Showing Daily challenge promo!");
                    accept = true;
                }
                break;
            case PromoType::ZindaraPromo:
                if (!p->purchasedAnyIAP) {
                    Debug("Showing ZD - ZindaraPromo");
                    StartTease(RewardSource::TeaseZindaraApp);
                    accept = true;
                }
                break;
        }
        if (accept) {
            // Stores the entry after the accepted one: a type accepted at index 2 leaves 3. A
            // later walk that starts past the end wraps to 0.
            p->PromotypeToShowIndex = index + 1;
            ProfileLinks::SavePlayerData(false, nullptr);
            return type;
        }
        ++index;
        ++tries;
    }
}

void PromoScreenShower::StartTease(RewardSource reward) { StartRoutine(ShowRewardAfterDelay(reward)); }

eng::Routine PromoScreenShower::ShowRewardAfterDelay(RewardSource reward) {
    eng::WaitSeconds delay{kTeaseDelaySeconds};
    co_await delay;
    // Looked up after the wait, because the manager may be gone by then; the tease is dropped in
    // that case.
    if (RewardManager* rewards = RewardManager::Instance()) rewards->Reward(reward, "", "", "", nullptr, 0);
}

ENG_REFLECT { eng::Reflect<PromoScreenShower>("PromoScreenShower"); }
