/*
 * Turns a reward source and its parameter into a bundle, books the bundle in the profile, asks for
 * a save and, once that answers, hands the items to the screen queue. The parameter overload of
 * Reward leads to the bundle overload, which postpones a top-level grant while entries wait, and
 * that leads to the vector overload, which does the booking. Prize wheels found in a bundle are
 * set aside and granted one depth further down when no save is outstanding. Postponed grants and
 * set-aside wheels are held in lists as well as in routines, so OnDestroy can still settle them.
 */
#include "economy/rewards/RewardManager.h"

#include <algorithm>
#include <climits>

#include "app/Constants.h"
#include "app/MGSceneManager.h"
#include "app/SplashScreenShower.h"
#include "data/DataCatalogueModels.h"
#include "data/DataCharacterModel.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardViewController.h"
#include "economy/rewards/ChestRewardViewController.h"
#include "economy/rewards/FreeRewardNotifications.h"
#include "economy/rewards/FreeRewardViewController.h"
#include "economy/rewards/MultipleRewardsViewController.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraWalletUtil.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSource = "RewardManager";
// A scene that ends settles what it still owed; a chain of wheels inside wheels is followed this far.
constexpr int kMaxFlushRounds = 64;

// Saturates instead of wrapping. Callers add in 64 bits first, so 2,000,000,000 + 2,000,000,000
// arrives as 4,000,000,000 and leaves as INT_MAX.
int ClampSum(long long sum) { return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)); }

// Runs once right after the booking and again when the save has answered, so listeners refresh at
// both points; without a profile it does nothing.
void RaiseProfileEvents() {
    if (PlayerData* p = ProfileLinks::Profile()) {
        p->Currencies.RaiseUpdateCurrencyEventManually();
        p->Experience.RaiseUpdateUserLevelEventManually();
    }
}

// The result is the first argument of the save made for a grant. A purchase gets false here and is
// saved a second time with true after its answer.
bool SavesOnline(RewardSource source) {
    switch (source) {
        case RewardSource::Purchase:
        case RewardSource::Achievement:
        case RewardSource::Chest:
        case RewardSource::DailyQuest:
        case RewardSource::DailyQuestGrandPrizeChest: return false;
        default: return true;
    }
}

// Every blank removed, split at commas, empty pieces dropped.
std::vector<std::string> SplitPrizes(const std::string& text) {
    // Only spaces and tabs go, wherever they stand, so a blank inside an identifier disappears
    // too. "a, b,,c" becomes "a,b,,c" and yields a, b and c.
    std::string compact;
    for (char c : text)
        if (c != ' ' && c != '\t') compact += c;
    std::vector<std::string> out;
    size_t start = 0;
    // The bound includes size() because start lands there after a trailing comma; substr accepts
    // that position and gives an empty piece, which is dropped. Empty text takes the same path and
    // returns an empty list.
    while (start <= compact.size()) {
        size_t comma = compact.find(',', start);
        std::string piece = compact.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty()) out.push_back(piece);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::string SceneLocation() { return MGSceneManager::IsActiveScene("MainMenu") ? "Menu" : "Ingame"; }

// Level rewards of several levels reached at once go out as one bundle: amounts summed, each prize
// once (a league open at several of the levels is one league).
void AddInto(DataReward& sum, const DataReward& part) {
    sum.diamondAmount = ClampSum(static_cast<long long>(sum.diamondAmount) + part.diamondAmount);
    sum.goldAmount = ClampSum(static_cast<long long>(sum.goldAmount) + part.goldAmount);
    sum.xpAmount = ClampSum(static_cast<long long>(sum.xpAmount) + part.xpAmount);
    sum.scoreAmount = ClampSum(static_cast<long long>(sum.scoreAmount) + part.scoreAmount);
    // The prizes already in the sum keep their order and new ones are added behind them. Since the
    // list grows during the loop, an identifier that occurs twice within the part is also taken
    // once.
    std::vector<std::string> have = SplitPrizes(sum.otherPrizes);
    for (const std::string& prize : SplitPrizes(part.otherPrizes))
        if (std::find(have.begin(), have.end(), prize) == have.end()) have.push_back(prize);
    sum.otherPrizes.clear();
    // The separator goes in front of every piece but the first. SplitPrizes strips the blank
    // again, so the joined text can be fed back in for the next level.
    for (const std::string& prize : have) sum.otherPrizes += (sum.otherPrizes.empty() ? "" : ", ") + prize;
}

}  // namespace

// --- Lifecycle -----------------------------------------------------------------------------------

std::optional<DataReward> RewardManager::TakeGrantedPrizeWheelReward() {
    // Called once the front draw was taken. Draws queued by hand (not granted here) leave the two
    // lists apart; then nothing is known of this draw and the lists are brought back together.
    if (prizeWheelGrantedRewards.size() != PrizewheelRewardedIndexes.size() + 1) {
        while (prizeWheelGrantedRewards.size() > PrizewheelRewardedIndexes.size()) prizeWheelGrantedRewards.pop_front();
        // Entries are dropped from the front only while the granted list is the longer one. With a
        // hand-queued draw ahead of a granted one, taking the first leaves 1 and 1: 1 is not 1 +
        // 1, so nothing is returned and nothing dropped. Taking the second leaves 1 and 0, and the
        // granted reward is found.
        return std::nullopt;
    }
    // Removing this entry makes both lists equally long again, which the size check of the next
    // call relies on.
    DataReward granted = std::move(prizeWheelGrantedRewards.front());
    prizeWheelGrantedRewards.pop_front();
    return granted;
}

// The navigation controller has to sit on the same object as this component. If it is missing,
// grants still work, but PlayAllRewards skips their screens.
void RewardManager::Awake() {
    SetInstance(this);
    if (GameController::Exists()) GameController::Instance()->RegisterRewardManager(this);
    rewardNavigationController = GetComponent<MGGUI::MGNavigationController>();
    InstallHooks();
    FreeRewardNotifications::OnRewardManagerAwake(*this);
}

void RewardManager::OnDestroy() {
    if (GameController::Exists()) GameController::Instance()->UnregisterRewardManager(this);
    // Must be set before the flush: PlayAllRewards returns at once when it is set, so the grants
    // settled below are booked and saved without starting a screen routine in a scene that is
    // ending.
    isDestroyed = true;
    FlushOwedGrants();
    SingleSceneSingleton<RewardManager>::OnDestroy();
}

// The hooks capture no manager and look up the current instance on each call, so they stay usable
// from one scene to the next and only warn when a scene has no manager.
void RewardManager::InstallHooks() {
    ProfileLinks& links = ProfileLinks::Get();
    links.rewardManagerExists = [] { return SingleSceneSingleton<RewardManager>::Exists(); };
    links.rewardLevelUp = [](const std::string& location) {
        if (!SingleSceneSingleton<RewardManager>::Exists()) {
            eng::Log::Warn(kSource, "No reward manager in this scene; the level-up reward is not granted");
            return;
        }
        // LevelUp needs no parameter because the levels are read from the profile. Depth 0 makes
        // it a top-level grant, which waits if reward entries are still queued.
        RewardManager::Instance()->Reward(RewardSource::LevelUp, location, "", "", nullptr, 0);
    };
    links.rewardBundle = [](RewardSource source, const DataReward& data, const std::string& location) {
        if (!SingleSceneSingleton<RewardManager>::Exists()) {
            eng::Log::Warn(kSource, "No reward manager in this scene; the reward is not granted");
            return;
        }
        RewardManager::Instance()->Reward(source, data, location, "", nullptr, 0);
    };
    ServicesHooks::Get().activeRewardChestType = [] { return static_cast<int>(activeRewardChestType); };
    FreeRewardNotifications::Install();
}

// --- Grants --------------------------------------------------------------------------------------

void RewardManager::Reward(RewardSource source, const std::string& location, const std::string& param,
                           const std::string& callbackParam, std::function<void()> callback, int depth) {
    // The two advertisement parameters are handled before the switch, so they choose the bundle
    // whatever the source is. If the sheet or its row is missing, nothing is granted and the
    // callback is not run.
    auto sheet = ProfileLinks::Sheet();
    if (param == "ad_watchToEarn_MainMenu" || param == "ad_watchToEarn_Selection") {
        const char* row = param == "ad_watchToEarn_MainMenu" ? "advertisement_watchvideo"
                                                             : "advertisement_watchvideo_selection";
        const DataRewards* rewards = sheet && sheet->Rewards ? sheet->Rewards->GetById(row) : nullptr;
        if (rewards) Reward(source, rewards->rewardData, location, callbackParam, std::move(callback), depth);
        return;
    }
    PlayerData* profile = ProfileLinks::Profile();
    DataReward bundle;
    switch (source) {
        case RewardSource::DailyBonus: {
            // Without a profile the day is 0 and is looked up like any other; a day without a row
            // ends the grant before anything is booked or saved.
            int day = profile ? profile->DailyLogins.DailyLoginCount() : 0;
            const DataMonthlyLogin* row =
                sheet && sheet->MonthlyLoginData ? sheet->MonthlyLoginData->GetMonthlyLoginDataForDay(day) : nullptr;
            if (!row) {
                eng::Log::Error(kSource, "Unable to retrieve login data from day " + std::to_string(day));
                return;
            }
            bundle = row->rewardData;
            break;
        }
        case RewardSource::PrizeWheel:
        case RewardSource::SpinAgainPrizeWheel: {
            std::shared_ptr<DataReward> won;
            int index = 0;
            // The prize is drawn here, at the time of the grant, and the wheel screen later only
            // presents the stored index. Without a sheet or wheel table nothing is won and neither
            // draw list is touched.
            if (sheet && sheet->PrizeWheel) {
                index = sheet->PrizeWheel->GetRandomPrizeIndex(param);
                won = sheet->PrizeWheel->GetReward(PrizeOption{param, index});
            }
            if (!won) {
                eng::Log::Error(kSource, "Unable to retrieve prizewheel reward!");
                return;
            }
            LastPrizeWheelWasSpinAgainSpinner = source == RewardSource::SpinAgainPrizeWheel;
            // Both lists must get their entry together, since TakeGrantedPrizeWheelReward pairs
            // them by length alone. The won reward is stored as a copy taken before the booking
            // changes the profile.
            PrizewheelRewardedIndexes.push_back(PrizeOption{param, index});
            prizeWheelGrantedRewards.push_back(*won);
            bundle = *won;
            break;
        }
        case RewardSource::LevelUp: {
            // With PreviousLevel 4 and a current level of 7 the loop covers 5, 6 and 7. If
            // PreviousLevel is already 7, the 8 is clamped back to 7 and that single level is
            // used. std::clamp requires its bounds in order, so the level must be at least 1.
            int level = profile ? profile->Experience.PlayerLevel() : 1;
            // Every level of a rise earns its reward and its league, not only the last one.
            int first = profile ? std::clamp(profile->Experience.PreviousLevel + 1, 1, level) : level;
            bool any = false;
            for (int l = first; l <= level; ++l) {
                const DataReward* row = sheet && sheet->UserLevels ? sheet->UserLevels->GetRewardsForLevel(l) : nullptr;
                // A level without a row is passed over; the error below comes only when no level
                // of the whole rise has one.
                if (!row) continue;
                // The league check receives the level's row and its result is what gets added, so
                // a league prize joins the same bundle. Without a league table the plain row is
                // used.
                DataReward part = sheet->DailyChallengeLeagues
                                      ? sheet->DailyChallengeLeagues->CheckAndRewardLeagueIfAvailable(l, *row)
                                      : *row;
                AddInto(bundle, part);
                any = true;
            }
            if (!any) {
                eng::Log::Error(kSource, "Unable to retrieve level up rewards!");
                return;
            }
            break;
        }
        // The parameter itself is the prize list: the four amounts are zero and the text goes into
        // otherPrizes, where it may hold several identifiers separated by commas.
        case RewardSource::DailyChallenge:
        case RewardSource::FreeReward:
        case RewardSource::SpecialOffer: bundle = DataReward(0, 0, 0, 0, param); break;
        // A tease carries no goods, so it goes straight to the queue without booking or saving.
        // Only depth 0 starts the playback here.
        case RewardSource::TeaseLevelEditor:
        case RewardSource::TeaseRateApp:
        case RewardSource::TeaseKelpieApp:
        case RewardSource::TeaseZindaraApp:
            AddRewardToCache(source, {}, callbackParam, std::move(callback), depth);
            if (depth == 0) PlayAllRewards();
            return;
        // Sources that cannot be resolved from a parameter do nothing here and must come in
        // through the bundle overload.
        default: return;
    }
    // A caller's callback is passed on, so whoever waits for it hears back.
    Reward(source, bundle, location, callbackParam, std::move(callback), depth);
}

void RewardManager::Reward(RewardSource source, const DataReward& data, const std::string& location,
                           const std::string& callbackParam, std::function<void()> callback, int depth) {
    // The queue is sorted by depth, so a new top-level entry would move ahead of nested wheels
    // still waiting from an earlier grant. The whole grant is therefore held back, booking
    // included. Nested grants have a depth above 0 and pass, otherwise a chain would wait for its
    // own entries.
    if (depth == 0 && !showRewardCaches.empty()) {
        auto grant = std::make_shared<PostponedGrant>(
            PostponedGrant{source, data, location, callbackParam, std::move(callback), false});
        // The list and the routine share one object; whichever gets to it first sets done, and the
        // other then leaves it alone.
        postponedGrants.push_back(grant);
        StartRoutine(PostponedGrantRoutine(grant));
        return;
    }
    Reward(source, std::vector<DataReward>{data}, location, callbackParam, std::move(callback), depth);
}

eng::Routine RewardManager::PostponedGrantRoutine(std::shared_ptr<PostponedGrant> grant) {
    while (!showRewardCaches.empty()) co_await eng::NextFrame{};
    // FlushOwedGrants may have settled this grant while the routine was waiting.
    if (grant->done) co_return;
    grant->done = true;
    std::erase(postponedGrants, grant);
    // The queue was found empty just above and nothing has waited since, so this call is not
    // postponed a second time.
    Reward(grant->source, grant->data, grant->location, grant->callbackParam, std::move(grant->callback), 0);
}

void RewardManager::Reward(RewardSource source, const std::vector<DataReward>& data, const std::string& location,
                           const std::string& callbackParam, std::function<void()> callback, int depth) {
    // Only the first bundle is displayed, and playback is requested at any depth. No save is
    // counted, so nested wheels waiting for other grants are not held up by this path.
    if (source == RewardSource::IAP) {
        // The purchase has already put the goods into the profile and saved it: shown only.
        if (!data.empty()) {
            AddRewardToCache(source, data.front().CreateRewardCollection(), callbackParam, std::move(callback), depth);
            PlayAllRewards();
        }
        if (PlayerData* p = ProfileLinks::Profile()) p->Currencies.RaiseUpdateCurrencyEventManually();
        return;
    }
    // The counter and flag must be raised before the booking, because GivePlayerRewardsInternal
    // starts the routines of nested wheels and these wait on isWaitingForSave. Raised later, a
    // wheel could be drawn before its parent grant was saved and queued.
    ++savesOutstanding;
    isWaitingForSave = true;
    GivePlayerRewardsInternal(source, data, location, depth);
    RaiseProfileEvents();
    // The answer can arrive after the scene has gone, so the lambda holds a checked reference
    // instead of using this, plus its own copies of the data and the callback.
    eng::Ref<RewardManager> self(this);
    ProfileLinks::SavePlayerDataAnswered(SavesOnline(source), [self, source, data, callbackParam, callback,
                                                                depth](PlayerDataSaveAnswer answer) {
        // During a tutorial, or when one is about to run, an unwritten profile is not reported as
        // an error. The second branch needs a written profile, so that case logs nothing.
        bool tutorial = Tutorial::IsActive() || Tutorial::ShouldPlay;
        if (!answer.written && !tutorial)
            eng::Log::Error(kSource, fmt::format("The profile could not be saved after a reward of source {}; the "
                                                 "reward stays granted and goes with the next save",
                                                 static_cast<int>(source)));
        else if (answer.written && !answer.synced)
            eng::Log::Warn(kSource, fmt::format("The profile was saved after a reward of source {}, but its "
                                                "synchronisation with the server failed; the next one takes it",
                                                static_cast<int>(source)));
        if (RewardManager* m = self.Get()) {
            m->OnGrantSaved(source, data, callbackParam, callback, depth);
            return;
        }
        // The scene ended meanwhile: nothing to show, but the rest of the grant still happens.
        RaiseProfileEvents();
        // Mirrors the order in OnGrantSaved without the queue. These two sources report directly
        // to their callback; for the others the callback belongs to the screens and is not run
        // here.
        if (source == RewardSource::FacebookConnect || source == RewardSource::Achievement) {
            if (callback) callback();
            return;
        }
        if (PlayerData* p = ProfileLinks::Profile()) p->Experience.CheckLevelUpManually(false);
        if (source == RewardSource::Purchase) ProfileLinks::SavePlayerData(true, nullptr);
    });
}

void RewardManager::OnGrantSaved(RewardSource source, const std::vector<DataReward>& data,
                                 const std::string& callbackParam, std::function<void()> callback, int depth) {
    // With two grants outstanding, the first answer leaves 1 and the flag stays set; only the
    // second lets nested wheels go on. The lower bound keeps the counter from going negative.
    savesOutstanding = std::max(0, savesOutstanding - 1);
    isWaitingForSave = savesOutstanding > 0;
    RaiseProfileEvents();
    // These two sources show no screen and skip the level check; their callback runs now, with or
    // without a callbackParam.
    if (source == RewardSource::FacebookConnect || source == RewardSource::Achievement) {
        if (callback) callback();
        return;
    }
    // All bundles of the grant are joined into one entry, so they share one run of screens and one
    // callback.
    std::vector<SingleReward> items;
    for (const DataReward& bundle : data) {
        std::vector<SingleReward> part = bundle.CreateRewardCollection();
        items.insert(items.end(), part.begin(), part.end());
    }
    // The entry has to be queued before the level check. If that check leads to a level-up grant
    // at depth 0, it finds the queue occupied and is postponed, so the level-up follows this
    // reward instead of being booked in the middle of it.
    AddRewardToCache(source, std::move(items), callbackParam, std::move(callback), depth);
    if (PlayerData* p = ProfileLinks::Profile()) p->Experience.CheckLevelUpManually(false);
    // A deeper entry whose run has already ended starts one of its own.
    if (depth == 0 || playingRewardState != PlayingRewardState::Showing) PlayAllRewards();
    // The first save of a purchase was requested with false; this second one uses true and
    // refreshes the currency display when it is done.
    if (source == RewardSource::Purchase) {
        ProfileLinks::SavePlayerData(true, [](bool) {
            if (PlayerData* p = ProfileLinks::Profile()) p->Currencies.RaiseUpdateCurrencyEventManually();
        });
    }
}

// Books the sums of all bundles: amounts first, then each prize by its type. It does not save or
// show anything, which is left to the calling Reward.
void RewardManager::GivePlayerRewardsInternal(RewardSource source, const std::vector<DataReward>& data,
                                              const std::string& location, int depth) {
    PlayerData* profile = ProfileLinks::Profile();
    if (!profile) {
        eng::Log::Error(kSource, "No player data is installed; the reward is not granted");
        return;
    }
    if (source == RewardSource::Achievement) profile->Achievements.completedNewAchievement = true;
    // Summed in 64 bits and clamped only when booked. A total of 0 is skipped, so an empty
    // currency causes no wallet booking.
    long long diamonds = 0, gold = 0, xp = 0;
    std::vector<std::string> prizes;
    for (const DataReward& bundle : data) {
        diamonds += bundle.diamondAmount;
        gold += bundle.goldAmount;
        xp += bundle.xpAmount;
        // Split for every source: the screen lists each identifier, so each is granted.
        if (bundle.HasOtherPrize())
            for (std::string& piece : SplitPrizes(bundle.otherPrizes)) prizes.push_back(std::move(piece));
    }
    std::string reason = NubraWalletUtil::GetRewardReasonString(source, location);
    // IAP is already turned away by the caller; a purchase is booked, but with the earned flag
    // off.
    bool trackEarned = source != RewardSource::IAP && source != RewardSource::Purchase;
    // The reason text is replaced as the booking proceeds. For a Video bundle with 5 diamonds and
    // 100 gold, the diamonds go in under the "5x Free Diamonds" text and the gold under "100x Free
    // Gold", and the gold text is then used for the unlocks and the wallet event as well.
    if (diamonds != 0) {
        if (source == RewardSource::Video)
            reason = fmt::format("{0} - {1}x Free Diamonds - {2}", NubraWalletUtil::Reason_RewardAds, diamonds, location);
        profile->Currencies.AddDiamonds(ClampSum(diamonds), reason, location, "", true, false, trackEarned);
    }
    if (gold != 0) {
        if (source == RewardSource::CoinDoublerResultsScreen)
            reason = fmt::format("{0} - Coin Doubler - {1}", NubraWalletUtil::Reason_RewardAds, location);
        else if (source == RewardSource::Video)
            reason = fmt::format("{0} - {1}x Free Gold - {2}", NubraWalletUtil::Reason_RewardAds, gold, location);
        profile->Currencies.AddGold(ClampSum(gold), reason, location, "", true, false, trackEarned);
    }
    // The manual level check is made only after the save has answered, in OnGrantSaved or its
    // counterpart for an ended scene.
    if (xp != 0) profile->Experience.AddExperience(ClampSum(xp), false, true);
    auto sheet = ProfileLinks::Sheet();
    for (const std::string& prize : prizes) {
        // An otherwise empty bundle is built around the single identifier just to ask for its
        // type.
        std::string type = DataReward(0, 0, 0, 0, prize).GetOtherPrizeType();
        if (type == Constants::C_CHARACTER) {
            // The identifier is checked against the sheet before unlocking; an unknown one is
            // logged and the remaining prizes are still processed.
            if (sheet && sheet->Characters && sheet->Characters->GetCharacterByIdentifier(prize)) {
                profile->CharacterUnlocks.UnlockCharacter(prize, reason, location);
                // A free reward is also selected straight away, and the reload event lets a
                // running game pick up the change. Other sources only unlock.
                if (source == RewardSource::FreeReward) {
                    profile->CharacterSkinSelections.SelectSkin(prize);
                    if (GameController::Exists()) GameController::Instance()->RaiseSkinReloadEvent();
                }
            } else {
                eng::Log::Warn(kSource, "Unable to find character with id: " + prize);
            }
        } else if (type == Constants::C_RIDE) {
            if (sheet && sheet->Rides && sheet->Rides->GetRideByIdentifier(prize)) {
                profile->RideUnlocks.UnlockRide(prize, reason, location);
                if (source == RewardSource::FreeReward) {
                    profile->RideSkinSelections.SelectSkin(prize);
                    if (GameController::Exists()) GameController::Instance()->RaiseSkinReloadEvent();
                }
            } else {
                eng::Log::Warn(kSource, "Unable to find ride with id: " + prize);
            }
        } else if (type == Constants::C_PRIZEWHEEL) {
            // The wheel is only noted here and drawn later, together with the depth of the grant
            // that won it.
            auto grant = std::make_shared<WheelGrant>(WheelGrant{source, prize, depth, false});
            wheelGrants.push_back(grant);
            // While flushing, no routine is started; the loop in FlushOwedGrants finds the new
            // entry in wheelGrants and draws it in its next round.
            if (!flushing) StartRoutine(AwardPrizeWheelDelayed(grant));
        }
        // Packs are put into the profile by the purchase flows; a new league is selected by the
        // level-up screen.
    }
    NubraWalletUtil::SendWalletEvent(reason);
}

// Waits for every outstanding save, not just that of its parent. OnGrantSaved clears the flag and
// queues the parent's entry in the same call, so the parent is already in the queue when this goes
// on. Drawing a wheel raises the flag again, so a second waiting wheel holds until that save is
// answered too.
eng::Routine RewardManager::AwardPrizeWheelDelayed(std::shared_ptr<WheelGrant> grant) {
    while (isWaitingForSave) co_await eng::NextFrame{};
    if (grant->done) co_return;
    grant->done = true;
    std::erase(wheelGrants, grant);
    // A wheel won from another source, such as a daily bonus, is granted as a plain PrizeWheel;
    // only the two wheel sources are carried along.
    RewardSource source = grant->source == RewardSource::SpinAgainPrizeWheel || grant->source == RewardSource::PrizeWheel
                              ? grant->source
                              : RewardSource::PrizeWheel;
    // One level deeper than its parent: a daily bonus at 0 gives a wheel at 1, and a wheel won
    // there is at 2. This keeps it out of the postponement and sorts it behind its parent.
    Reward(source, SceneLocation(), grant->prizeWheelIdentifier, "", nullptr, grant->depth + 1);
}

void RewardManager::FlushOwedGrants() {
    flushing = true;
    // The list is moved into a local and then cleared, because a moved-from vector has no
    // guaranteed content.
    auto postponed = std::move(postponedGrants);
    postponedGrants.clear();
    for (auto& grant : postponed) {
        if (grant->done) continue;
        grant->done = true;
        // Calls the vector overload on purpose: the single-bundle one would postpone the grant
        // again if entries are still queued. The caller's callback is dropped, as there will be no
        // screens to finish.
        Reward(grant->source, std::vector<DataReward>{grant->data}, grant->location, "", nullptr, 0);
    }
    // Each round draws the wheels known so far, and wheels won by them land in the emptied list
    // for the next one. If A wins B, round 0 draws A and round 1 draws B. Unlike the routine, this
    // does not wait for saves.
    for (int round = 0; round < kMaxFlushRounds && !wheelGrants.empty(); ++round) {
        auto wheels = std::move(wheelGrants);
        wheelGrants.clear();
        for (auto& grant : wheels) {
            if (grant->done) continue;
            grant->done = true;
            RewardSource source = grant->source == RewardSource::SpinAgainPrizeWheel ? grant->source
                                                                                     : RewardSource::PrizeWheel;
            Reward(source, SceneLocation(), grant->prizeWheelIdentifier, "", nullptr, grant->depth + 1);
        }
    }
    if (!wheelGrants.empty())
        eng::Log::Error(kSource, "Prize wheels kept winning prize wheels; the rest of the chain is not granted");
    wheelGrants.clear();
}

// --- The free ride of a push notification --------------------------------------------------------

void RewardManager::RewardPushNotification(const std::string& rideIdentifier) {
    StartRoutine(PushNotificationRoutine(rideIdentifier));
}

// The identifier is taken by value because the routine runs on long after the caller's string may
// be gone.
eng::Routine RewardManager::PushNotificationRoutine(std::string rideIdentifier) {
    while (!ProfileLinks::Sheet() || !ProfileLinks::Profile()) co_await eng::NextFrame{};
    while (MGSceneManager::IsActiveScene("LaunchScene")) co_await eng::NextFrame{};
    while (SplashScreenShower::DidStartFromSplashscreensScene && !SplashScreenShower::IsDoneWithSplashScreens)
        co_await eng::NextFrame{};
    // Real seconds, so the delay does not depend on game time.
    co_await eng::WaitRealSeconds{2.0f};
    // Asked only after all the waiting, so the decision rests on the state at the moment of the
    // grant. Nothing waits between this check and MarkGranted, so no other routine gets its turn
    // in between.
    if (!FreeRewardNotifications::MayGrant(rideIdentifier)) co_return;
    Reward(RewardSource::FreeReward, "Push Notification", rideIdentifier, "", nullptr, 0);
    // Marked even if Reward only postponed the grant; it is then in postponedGrants and gets
    // settled at the latest when the scene ends.
    FreeRewardNotifications::MarkGranted(rideIdentifier);
}

// Returns null when the sheet or its ride table is not loaded, so callers must check the result.
const DataRide* RewardManager::GetNextAvailableFreeRideReward() {
    auto sheet = ProfileLinks::Sheet();
    return sheet && sheet->Rides ? sheet->Rides->GetNextAvailableFreeRideReward() : nullptr;
}

// The quoted names are separate from the C++ names: renaming a member does not rename its
// reflected field, and data that refers to the old string keeps depending on it.
ENG_REFLECT {
    eng::Reflect<RewardManager>("RewardManager")
        .Field("backgroundPanel", &RewardManager::backgroundPanel)
        .Field("backgroundInEffects", &RewardManager::backgroundInEffects)
        .Field("backgroundOutEffects", &RewardManager::backgroundOutEffects)
        .Field("levelEditorTeaseViewController", &RewardManager::levelEditorTeaseViewController)
        .Field("rateAppTeaseViewController", &RewardManager::rateAppTeaseViewController)
        .Field("dailyBonusViewController", &RewardManager::dailyBonusViewController)
        .Field("prizeWheelViewController", &RewardManager::prizeWheelViewController)
        .Field("levelUpViewController", &RewardManager::levelUpViewController)
        .Field("freeRewardViewController", &RewardManager::freeRewardViewController)
        .Field("chestRewardViewController", &RewardManager::chestRewardViewController)
        .Field("kelpieAppTeaseViewController", &RewardManager::kelpieAppTeaseViewController)
        .Field("zindaraShowAppTeaseViewController", &RewardManager::zindaraShowAppTeaseViewController)
        .Field("dailyChallengeViewController", &RewardManager::dailyChallengeViewController)
        .Field("rewardViewController", &RewardManager::rewardViewController)
        .Field("MainNavigationController", &RewardManager::MainNavigationController)
        .Field("LastPrizeWheelIdentifer", &RewardManager::LastPrizeWheelIdentifer)
        .Field("LastPrizeWheelWasSpinAgainSpinner", &RewardManager::LastPrizeWheelWasSpinAgainSpinner);
}
