/*
 * Drives the selection screen for characters, rides and packs: a table picks a row, the left panel
 * shows its stats and the right panel shows either the start face or the buy face. DidSelect
 * stores the row with its unlock record, previews it, saves it as the selection if it is owned,
 * and lets UpdateUserValues redraw everything. selectionType_ decides which table, unlock list and
 * saved selection the lookups use, so code that changes kind first restores the preview under the
 * old one. The isShowingPanel flags record what has been animated in, while shouldShowPanelLeft
 * and ShouldShowPanelRight say what is wanted; PanelRoutine brings the two together. Subscriptions
 * are taken in OnEnable or on demand and released in OnDisable.
 */
#include "menus/selection/SelectionViewController.h"

#include <algorithm>
#include <cctype>

#include "app/IdentifierUtil.h"
#include "app/ResourceLoader.h"
#include "data/DataCharacterModel.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataLevelModel.h"
#include "data/DataReward.h"
#include "data/DataRideModel.h"
#include "data/DataStoreModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/SelectionBoostView.h"
#include "economy/offers/TryOutOfferPopup.h"
#include "economy/offers/TryOutRecommandedRideOrCharacterPopup.h"
#include "economy/offers/IAPPackView.h"
#include "economy/store/PackHighlightEffect.h"
#include "economy/store/PackIcons.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/store/StoreViewController.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/main/PlayerStatsViewController.h"
#include "menus/selection/RecommendedStatBlocksController.h"
#include "menus/selection/SelectableTableViewHandler.h"
#include "menus/selection/SelectionRecommendedDisplay.h"
#include "menus/selection/SelectionStartController.h"
#include "menus/selection/TabBarMenuHandler.h"
#include "online/DailyChallengeController.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/CrashReporterEvents.h"
#include "services/VLEvents.h"
#include "tracks/Parallax.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSrc = "SelectionViewController";

void Show(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(on);
}
void Label(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* p = t.Get()) p->SetText(s);
}
void Play(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
    for (auto& g : groups)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
}
void ResetTweens(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
    for (auto& g : groups)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->ResetTweensManual();
}
std::string Upper(std::string s) {
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes. Conversion is byte by byte, so multi-byte UTF-8
    // letters are not uppercased as characters.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}
// The row's dynamic type decides, not selectionType_. A null row is neither a character nor a
// ride, since dynamic_cast passes null through.
bool IsCharacterRow(const DataSelectable* s) { return dynamic_cast<const DataCharacter*>(s) != nullptr; }
bool IsRideRow(const DataSelectable* s) { return dynamic_cast<const DataRide*>(s) != nullptr; }

}  // namespace

void SelectionViewController::ButtonContainer::UpdateCosts(int diamondCost, int goldCost) {
    Label(textButtonDiamonds, std::to_string(diamondCost));
    Label(textButtonGold, std::to_string(goldCost));
}

void SelectionViewController::Awake() {
    MGViewController::Awake();
    // The start controller needs this link early: without a screen its UpdateDisplay stores the
    // context but leaves the faces alone.
    if (SelectionStartController* start = selectionStartController.Get()) start->Init(this);
}

// Sets what the screen will show but redraws nothing itself; OnEnable does that through
// SwitchSelectionView.
void SelectionViewController::SetSelection(LevelSelectionType levelType, ::SelectionType type) {
    selectedLevelType_ = levelType;
    if (type != selectionType_) {
        // Runs while selectionType_ still names the old kind, because
        // GetMainSelectedSkinIdentifier answers for the current kind. Swapping these two lines
        // would make that lookup answer for the new kind instead.
        ResetPreviewSkinToMainSelectedSkin();
        selectionType_ = type;
    }
    shouldShowPanelLeft = type != ::SelectionType::IAPPack;
}

// Returns the saved selection, not the item being viewed; the two differ while a locked item is
// previewed. Packs have no saved selection and give an empty string.
std::string SelectionViewController::GetMainSelectedSkinIdentifier() const {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return "";
    if (selectionType_ == ::SelectionType::Ride) return p->RideSkinSelections.GetSelectedIdentifier();
    if (selectionType_ == ::SelectionType::Character) return p->CharacterSkinSelections.GetSelectedIdentifier();
    return "";
}

// Null means that there is no unlock record under the current kind, which DidSelect takes as
// locked. It is also the answer for packs and when no player data is loaded.
PlayerSelectableUnlock* SelectionViewController::GetUnlockSelectable(const std::string& identifier) const {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return nullptr;
    if (selectionType_ == ::SelectionType::Ride) return p->RideUnlocks.GetRideById(identifier);
    if (selectionType_ == ::SelectionType::Character) return p->CharacterUnlocks.GetCharacterById(identifier);
    return nullptr;
}

const DataSelectable* SelectionViewController::GetDataSelectable(const std::string& identifier) const {
    auto sheet = GameController::DataSheet();
    if (!sheet) return nullptr;
    if (selectionType_ == ::SelectionType::Ride && sheet->Rides) return sheet->Rides->GetRideByIdentifier(identifier);
    if (selectionType_ == ::SelectionType::Character && sheet->Characters)
        return sheet->Characters->GetCharacterByIdentifier(identifier);
    return nullptr;
}

// An item on try-out counts as owned, so it gets the start face and can be saved as the selection.
// The check for an empty identifier matters: with no try-out running, value_or gives an empty
// string, which would otherwise match an empty viewing identifier.
bool SelectionViewController::PlayerOwnsSelectable() const {
    if (currentPlayerSelectableUnlock) return true;
    ::PlayerData* p = GameController::PlayerData();
    return p && !currentViewingSkinIdentifier.empty() &&
           p->TryOuts.CurrentTryingOutIdentifier.value_or("") == currentViewingSkinIdentifier;
}

// The right panel carries the start face or the buy face, so it is wanted when there is something
// to start or to buy. An owned item with context None hides it, the same item with Normal shows
// it, and a locked item shows it in either case.
bool SelectionViewController::ShouldShowPanelRight() const {
    return selectionType_ != ::SelectionType::IAPPack &&
           (!PlayerOwnsSelectable() || selectedLevelType_ != LevelSelectionType::None);
}

void SelectionViewController::ViewWillAppear(bool animated) {
    // Forgetting the last locked name lets the same locked item be reported once more on each new
    // appearance.
    lastSelectedLockedName.clear();
    // On a fresh appearance both panels count as hidden and their entry tweens are rewound, so
    // that PanelRoutine plays them in. If the screen is already showing, the flags have to
    // survive, or visible panels would animate in a second time.
    if (!isShowing) {
        isShowingPanelLeft = isShowingPanelRight = false;
        ResetTweens(panelLeftInEffectGroups);
        ResetTweens(panelRightInEffectGroups);
        isShowing = true;
    }
    for (auto& o : controllerTableIcons) Show(o, false);
    auto sheet = GameController::DataSheet();
    if (textWatchVideoForReward && sheet && sheet->Rewards)
        if (const DataRewards* r = sheet->Rewards->GetById("advertisement_watchvideo_selection"))
            Label(textWatchVideoForReward, std::to_string(r->rewardData.diamondAmount));
    if (dailyChallengeAnteText && sheet && sheet->DailyChallengeLeagues)
        Label(dailyChallengeAnteText,
              std::to_string(sheet->DailyChallengeLeagues->GetAnteAmountForLeague(DailyChallengeController::League)));
    MGViewController::ViewWillAppear(animated);
}

void SelectionViewController::OnEnable() {
    MGViewController::OnEnable();
    // Filled only when nobody has supplied an action, so a back action set from outside is kept.
    if (!externalBackButtonAction) externalBackButtonAction = [this] { OnExternalBackButtonClick(); };
    if (TabBarMenuHandler* tabs = tabBarMenuHandler.Get()) {
        tabs->gameObject()->SetActive(true);
        // OnEnable can run many times, and the flag keeps it to one live subscription; a second
        // one would call the tab handler twice for each change.
        if (!tabSubscribed_) {
            tabSubscription_ =
                tabs->onTabBarSelectionChanged.Subscribe([this](int i) { TabBarMenuHandler_onTabBarSelectionChanged(i); }, this);
            tabSubscribed_ = true;
        }
    }
    Parallax::Active = true;
    if (GameController* gc = GameController::Exists() ? GameController::Instance() : nullptr; gc && !skinReloadSubscribed_) {
        skinReloadSubscription_ = gc->onSkinShouldReload.Subscribe([this] { OnSkinShouldReload(); }, this);
        skinReloadSubscribed_ = true;
    }
    // This publishes the address of a member, not a copy, so it must not outlive the screen;
    // OnDisable withdraws it.
    PlayerStatsViewController::CurrentBackAction = &externalBackButtonAction;
    SwitchSelectionView();
}

void SelectionViewController::OnDisable() {
    if (TabBarMenuHandler* tabs = tabBarMenuHandler.Get()) {
        // The bar goes away with the screen, except while a tab change is under way, when it has
        // to stay for the next view.
        if (!isTransitioningToOtherTab) tabs->gameObject()->SetActive(false);
        if (tabSubscribed_) tabs->onTabBarSelectionChanged.Unsubscribe(tabSubscription_);
    }
    tabSubscribed_ = false;
    // Compared first, because another screen may have installed its own action in the meantime,
    // and that one must not be cleared.
    if (PlayerStatsViewController::CurrentBackAction == &externalBackButtonAction)
        PlayerStatsViewController::CurrentBackAction = nullptr;
    Parallax::Active = false;
    if (skinReloadSubscribed_ && GameController::Exists())
        GameController::Instance()->onSkinShouldReload.Unsubscribe(skinReloadSubscription_);
    skinReloadSubscribed_ = false;
    // The boost view is closed without its animation, and its subscription is dropped first so
    // that this hide cannot come back as a close request to HideBoostView.
    if (SelectionBoostView* boost = selectionBoostView.Get()) {
        if (boostCloseSubscribed_) boost->OnBoostViewCloseRequest.Unsubscribe(boostCloseSubscription_);
        boost->HideImmediate();
    }
    boostCloseSubscribed_ = false;
    // A one-shot request to keep the previewed skin: it spares a single disable and clears itself,
    // so the next disable restores the saved skin again.
    if (shouldIgnoreResettingOfSkinOnDisable)
        shouldIgnoreResettingOfSkinOnDisable = false;
    else
        ResetPreviewSkinToMainSelectedSkin();
    MGViewController::OnDisable();
}

void SelectionViewController::SwitchSelectionView() {
    isTransitioningToOtherTab = false;
    // The tab index is the enum value less one and has to agree with the switch in
    // TabBarMenuHandler_onTabBarSelectionChanged, where 0 is characters, 1 rides and 2 packs.
    // Should Select report the change back, that handler finds the kind unchanged and stops.
    if (TabBarMenuHandler* tabs = tabBarMenuHandler.Get()) tabs->Select(static_cast<int>(selectionType_) - 1);
    if (selectionType_ == ::SelectionType::Ride && Tutorial::Step() == 8) {
        // Step 8's overlay is still up: it goes first, or step 9 could not show.
        if (Tutorial* t = Tutorial::Instance()) {
            t->HideStep("step_8");
            t->ShowStep("step_9", 9);
        }
        // The list is locked for the guided choice of the tutorial ride; Back unlocks it at step
        // 13.
        if (SelectableTableViewHandler* list = tableView.Get()) list->SetScrolling(false);
    }
    PlayPanelEffects();
    // The reload calls back when it is done, so the callback goes through a reference that it
    // tests rather than through a bare this.
    eng::Ref<SelectionViewController> self(this);
    if (SelectableTableViewHandler* list = tableView.Get()) list->ReloadTable([self] {
            if (SelectionViewController* s = self.Get()) s->RequestAd();
        });
}

void SelectionViewController::TabBarMenuHandler_onTabBarSelectionChanged(int index) {
    if (!NavigationController()) return;
    ::SelectionType kind;
    switch (index) {
        case 0: kind = ::SelectionType::Character; break;
        case 1: kind = ::SelectionType::Ride; break;
        case 2: kind = ::SelectionType::IAPPack; break;
        default: return;
    }
    // Stops a press on the current tab, and any echo of the Select call in SwitchSelectionView,
    // from reloading the table.
    if (kind == selectionType_) return;
    isTransitioningToOtherTab = true;
    // As in SetSelection, the preview is restored before the kind changes. SwitchSelectionView
    // comes last because the tab, panels and table it refreshes depend on the new kind and
    // shouldShowPanelLeft.
    ResetPreviewSkinToMainSelectedSkin();
    selectionType_ = kind;
    shouldShowPanelLeft = kind != ::SelectionType::IAPPack;
    SwitchSelectionView();
}

void SelectionViewController::PlayPanelEffects() {
    // One routine runs at a time. Stopping it midway keeps the bookkeeping consistent, because
    // each isShowingPanel flag changes together with its Play call and the new routine continues
    // from those flags.
    StopRoutine(playPanelsOutAndInRoutine);
    playPanelsOutAndInRoutine = StartRoutine(PanelRoutine());
}

// Moves unwanted panels out, waits for them if any moved, rewinds the hidden ones and then plays
// in those that are wanted. The wishes are read again after the waits, so a selection made
// meanwhile decides what comes in.
eng::Routine SelectionViewController::PanelRoutine() {
    bool wentOut = false;
    if (!shouldShowPanelLeft && isShowingPanelLeft) {
        Play(panelLeftOutEffectGroups);
        isShowingPanelLeft = false;
        wentOut = true;
    }
    if (!ShouldShowPanelRight() && isShowingPanelRight) {
        Play(panelRightOutEffectGroups);
        isShowingPanelRight = false;
        wentOut = true;
    }
    if (wentOut) {
        eng::WaitRealSeconds wait{0.5f};
        co_await wait;
    }
    co_await eng::NextFrame{};
    // Only hidden panels are rewound; resetting a visible one would throw it back to the start of
    // its entry. The frame that follows separates the rewind from the play.
    if (!isShowingPanelLeft) ResetTweens(panelLeftInEffectGroups);
    if (!isShowingPanelRight) ResetTweens(panelRightInEffectGroups);
    co_await eng::NextFrame{};
    if (shouldShowPanelLeft && !isShowingPanelLeft) {
        Play(panelLeftInEffectGroups);
        isShowingPanelLeft = true;
    }
    if (ShouldShowPanelRight() && !isShowingPanelRight) {
        Play(panelRightInEffectGroups);
        isShowingPanelRight = true;
    }
}

void SelectionViewController::DidSelect(const DataSelectable* selectable, bool) {
    if (!selectable) return;
    PlayerSelectableUnlock* record = GetUnlockSelectable(selectable->identifier);
    bool character = IsCharacterRow(selectable), ride = IsRideRow(selectable);
    // Tapping the same locked item repeatedly is reported once. The name of the last report is
    // compared, so tapping A, A, B, A gives three reports.
    if ((character || ride) && !record && selectable->name != lastSelectedLockedName) {
        CrashReporterEvents::LogPlayerHasSelectedLockedCharacterOrRide(selectable->name);
        if (character)
            VLEvents::TrackSelectedLockedCharacter(selectable->name);
        else
            VLEvents::TrackSelectedLockedRide(selectable->name);
        lastSelectedLockedName = selectable->name;
    }
    // A row that is neither character nor ride is a pack: it opens the pack view and returns,
    // leaving the viewed item and its unlock record as they were.
    if (!character && !ride && !record) {
        ShowPackView(selectable->cellPackIndex, selectable->identifier);
        return;
    }
    // The tutorial moves on only for the prescribed ride; other rows can still be selected but
    // leave step 9 up.
    if (Tutorial::Step() == 9 && selectable->identifier == kTutorialRide) {
        if (Tutorial* t = Tutorial::Instance()) {
            t->HideStep("step_9");
            t->ShowStep("step_10", 10);
        }
    }
    currentVisualData = selectable;
    // Stored before the ownership test below, since PlayerOwnsSelectable reads this record first.
    // A null here also clears the record of the previously viewed item.
    currentPlayerSelectableUnlock = record;
    HandleFixedRidesOrCharactersForSelectable(selectable, record == nullptr);
    UpdatePreviewSkin(selectable->identifier, ::SelectionType::None);
    // Has to be set before the next steps: PlayerOwnsSelectable compares it with the running
    // try-out, and SaveSkinSelection writes it as the selection.
    currentViewingSkinIdentifier = selectable->identifier;
    (ride ? currentViewingRideSkinIdentifier : currentViewingCharacterSkinIdentifier) = selectable->identifier;
    // An owned or tried-out item becomes the selection at once, while a locked one is just
    // previewed.
    if (PlayerOwnsSelectable()) SaveSkinSelection(true);
    UpdateUserValues(false);
}

// Makes the viewed item the saved selection of the current kind. It does not check ownership
// itself, so that is up to the caller. Viewing the item already selected changes nothing and
// triggers no save here.
void SelectionViewController::SaveSkinSelection(bool) {
    ::PlayerData* p = GameController::PlayerData();
    bool changed = false;
    if (p && (selectionType_ == ::SelectionType::Character || selectionType_ == ::SelectionType::Ride)) {
        auto& model = selectionType_ == ::SelectionType::Ride ? p->RideSkinSelections : p->CharacterSkinSelections;
        if (model.GetSelectedIdentifier() != currentViewingSkinIdentifier) {
            model.SelectSkin(currentViewingSkinIdentifier);
            changed = true;
        }
    }
    // Refreshed even when nothing changed, so that the table's mark agrees with the model.
    if (SelectableTableViewHandler* list = tableView.Get()) list->UpdateSelectedIcon();
    if (changed) GameController::SavePlayerData(false, nullptr);
}

void SelectionViewController::OnSelectSkinButtonClick() {
    SaveSkinSelection(true);
    UpdateUserValues(false);
    GameController::SavePlayerData(false, nullptr);
}

// Redraws everything that depends on the viewed item: name, stats, panel faces, level label, item
// markers and try-out button. It does nothing until a row has been selected, and ShowBuyFace
// relies on the checks made here.
void SelectionViewController::UpdateUserValues(bool) {
    if (!gameObject() || selectionType_ == ::SelectionType::None || !currentVisualData || !NavigationController()) return;
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    if (!sheet || !p) return;
    const DataSelectable& row = *currentVisualData;
    Label(textSelectedName, MGLocalization::GetTranslation(row.GetTranslationKey().value_or(row.name)));
    if (RecommendedStatBlocksController* stats = recommendedStatBlocksController.Get())
        stats->UpdateValues(row, selectedLevelType_ == LevelSelectionType::Normal);
    // All three stats need a level above zero; levels 2, 1 and 0 would hide the stat panel. This
    // records just the wish, and PanelRoutine does the moving.
    shouldShowPanelLeft = selectionType_ != ::SelectionType::IAPPack &&
                          RecommendedStatBlocksController::GetStatLevel(row, 1) > 0 &&
                          RecommendedStatBlocksController::GetStatLevel(row, 2) > 0 &&
                          RecommendedStatBlocksController::GetStatLevel(row, 3) > 0;
    if (PlayerOwnsSelectable()) {
        // The right panel is moved directly here instead of through PanelRoutine. The flag is
        // updated with it, so a routine still running does not play the same move twice.
        if (!ShouldShowPanelRight() && isShowingPanelRight) {
            ResetTweens(panelRightInEffectGroups);
            Play(panelRightOutEffectGroups);
            isShowingPanelRight = false;
        }
        // If the panel was just sent out, both conditions are false by now and the faces are left
        // alone, so its content does not change while it slides away.
        if (ShouldShowPanelRight() || isShowingPanelRight) {
            Show(objectStartView, true);
            Show(objectButtonsView, false);
            Show(buttonContainerGoldDiamondBuySkin.objectContainer, false);
            Show(buttonContainerOnlyDiamondBuySkin.objectContainer, false);
            Show(objectTryOutVideoSkin, false);
            Show(buttonContainerIAPBuySkin, false);
            Label(textIAPBuySkin, "");
            Show(buttonContainerPackContent, false);
        }
    } else {
        // Brought in before the face is filled, so that the check on isShowingPanelRight further
        // down already sees it as visible.
        if (ShouldShowPanelRight() && !isShowingPanelRight) {
            Play(panelRightInEffectGroups);
            isShowingPanelRight = true;
        }
        ShowBuyFace();
    }
    std::string levelLabel;
    switch (selectedLevelType_) {
        case LevelSelectionType::None: break;
        case LevelSelectionType::Normal:
            levelLabel = sheet->Levels ? Upper(sheet->Levels->GetLevelName(p->selectedLevelIndex)) : "";
            break;
        case LevelSelectionType::Endless: levelLabel = MGLocalization::GetTranslation("menu_multiplayermode_btn"); break;
        case LevelSelectionType::DailyChallenge: levelLabel = MGLocalization::GetTranslation("daily_challenge_title"); break;
        case LevelSelectionType::UserCreated:
        case LevelSelectionType::UserCreatedNoAd:
        case LevelSelectionType::LevelEditorCreate:
        case LevelSelectionType::LevelEditorEdit:
            levelLabel = MGLocalization::GetTranslation("levelselect_levelcreator_btn");
            break;
    }
    Label(textSelectedLevelName, levelLabel);
    // The markers and the start button sit on the right panel, so they are refreshed only while it
    // is in. The flag was brought up to date by the branch above.
    if (isShowingPanelRight) {
        // Both markers show the saved selections, which are what a start would use, not the item
        // being viewed. Previewing a locked character leaves its marker on the selected one.
        if (SelectionRecommendedDisplay* d = selectionCharacterDisplay.Get())
            d->UpdateDisplay(::SelectionType::Character, selectedLevelType_,
                             p->CharacterSkinSelections.GetSelectedIdentifier(), false, false);
        if (SelectionRecommendedDisplay* d = selectionRideDisplay.Get()) {
            const DataRide* selectedRide =
                sheet->Rides ? sheet->Rides->GetRideByIdentifier(p->RideSkinSelections.GetSelectedIdentifier()) : nullptr;
            // The ride marker is hidden when the selected ride overrides the character icon, and
            // also when no ride row is found; short-circuiting protects the null case.
            bool show = selectedRide && selectedRide->characterIconOverride.empty();
            if (show) d->UpdateDisplay(::SelectionType::Ride, selectedLevelType_, selectedRide->identifier, false, false);
            d->gameObject()->SetActive(show);
        }
        if (SelectionStartController* start = selectionStartController.Get())
            start->UpdateDisplay(selectedLevelType_, false);
    }
    UpdateTryOutButton();
    CheckTryOutBuy();
}

// Chooses one way to buy the viewed item: a store product first, then a pack that contains it,
// then diamonds with or without gold. It dereferences the sheet, player data and current row
// unchecked, so the caller must have made sure of them, as UpdateUserValues does.
void SelectionViewController::ShowBuyFace() {
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    const DataSelectable& row = *currentVisualData;
    Show(objectStartView, false);
    Show(objectButtonsView, true);
    bool inApp = !row.iap.empty();
    bool packItem = false;
    const DataIAPPack* pack = nullptr;
    // A store product rules out the pack route, and a cellPackIndex of -1 means that the item
    // belongs to no pack.
    if (!inApp && row.cellPackIndex != -1) {
        packItem = true;
        pack = sheet->IAPPacks ? sheet->IAPPacks->GetById(row.cellPackIndex) : nullptr;
        // A gender-specific pack does not give every player the same items, so membership is
        // checked against its reward key. If the item is not in there, packItem turns false and
        // the item is sold for currency instead.
        if (pack && pack->genderSpecificReward)
            packItem = sheet->Rewards && sheet->Rewards->RewardIsInRewardKey(pack->packRewardKey, row.identifier);
    }
    // With goldUnlockLevel 5, a level 4 player gets the diamond-only buttons and a level 5 player
    // gets gold as well. The test for -1 is needed because any ordinary level is above -1, which
    // would open gold for items that do not offer it.
    bool goldAllowed = p->Experience.PlayerLevel() >= row.goldUnlockLevel && row.goldUnlockLevel != -1;
    Show(buttonContainerGoldDiamondBuySkin.objectContainer, !inApp && !packItem && goldAllowed);
    Show(buttonContainerOnlyDiamondBuySkin.objectContainer, !inApp && !packItem && !goldAllowed);
    Show(buttonContainerIAPBuySkin, inApp);
    Show(buttonContainerPackContent, packItem);
    // Both sets of labels are filled whichever container is visible, so the hidden one holds no
    // costs from an earlier item.
    buttonContainerGoldDiamondBuySkin.UpdateCosts(row.diamondCost, row.goldCost);
    buttonContainerOnlyDiamondBuySkin.UpdateCosts(row.diamondCost, row.goldCost);
    Show(objectTryOutVideoSkin, false);
    Label(textIAPBuySkin, "");
    if (inApp) {
        // The product can be missing, and then a general buy label stands in for the localized
        // price.
        auto product = TesselIAP::GetProductByIAPId(row.iap);
        Label(textIAPBuySkin, product ? product->metadata.localizedPriceString : MGLocalization::GetTranslation("common_buy_btn"));
    }
    if (packItem && pack) {
        Label(textPackTitle, MGLocalization::GetTranslation(pack->titleKey));
        if (eng::Image* img = imageLinkedPack.Get())
            if (PackIcons* icons = PackIcons::GetInstance()) {
                if (auto banner = icons->GetSpriteBannerByPackId(*pack)) img->SetSprite(banner);
                PackIcons::UpdateMaterialOfImageWithPack(img, *pack);
            }
        // An offer counts as running while its key is on cooldown. The badge also appears without
        // a running offer when the pack carries an old price.
        bool onOffer = !pack->limitedOfferKey.empty() && p->CooldownTimes.IsOnCooldown(pack->limitedOfferKey);
        Show(onSaleBadge, onOffer || !pack->iapOldPrice.empty());
        // The suffix is the multiplication sign, so a pack counting 3 contents reads 3×.
        Label(textAmountBannerValue, std::to_string(sheet->IAPPacks->GetPackContentCount(pack->id)) + "\u00d7");
    }
    if (!packItem) {
        if (eng::Text* t = diamondButtonUnlockText.Get()) {
            std::string text = MGLocalization::GetTranslation("menu_charselect_diamondbtn_description_txt");
            size_t at = text.find("{0}");
            // Replaces the three characters of the placeholder with the unlock level; a
            // translation without the placeholder is shown unchanged.
            if (at != std::string::npos) text.replace(at, 3, std::to_string(row.goldUnlockLevel));
            t->SetText(text);
            // With -1 there is no level at which gold opens, so the hint is hidden instead of
            // announcing level -1.
            t->gameObject()->SetActive(row.goldUnlockLevel != -1);
        }
        Label(diamondButtonUnlockLevelText, std::to_string(row.goldUnlockLevel));
    }
}

void SelectionViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    const char* name = selectionType_ == ::SelectionType::Character ? "Character Selection"
                       : selectionType_ == ::SelectionType::Ride    ? "Ride Selection"
                       : selectionType_ == ::SelectionType::IAPPack ? "Pack Selection"
                                                                    : "Selection";
    // Reported once the view has appeared, and chosen by kind. A later tab change does not pass
    // through here by itself.
    VLEvents::SetCurrentScreen(name);
}

void SelectionViewController::ViewWillDisappear(bool animated) {
    // The guard makes the exit effects play once per appearance. The panel flags are left set on
    // purpose of the next entry: ViewWillAppear clears them when it finds isShowing false.
    if (isShowing) {
        isShowing = false;
        if (isShowingPanelLeft) Play(panelLeftOutEffectGroups);
        if (isShowingPanelRight) Play(panelRightOutEffectGroups);
        if (SelectableTableViewHandler* list = tableView.Get()) list->PlayOutEffect();
    }
    MGViewController::ViewWillDisappear(animated);
}

void SelectionViewController::ViewDidDisappear(bool animated) {
    MGViewController::ViewDidDisappear(animated);
    // The cache is emptied after the view has gone, not while its pictures may still be animating
    // out. Asking Exists first avoids reaching for a loader that is no longer there.
    if (ResourceLoader::Exists())
        if (ResourceLoader* loader = ResourceLoader::Instance()) loader->ClearCache();
}

void SelectionViewController::ShowBoostView(int statNumber) {
    SelectionBoostView* boost = selectionBoostView.Get();
    if (!boost || !currentVisualData) return;
    if (Tutorial::Step() == 11)
        if (Tutorial* t = Tutorial::Instance()) t->HideStep("step_11");
    // Pack highlights are switched off while the boost view lies over the screen; HideBoostView
    // switches them on again.
    PackHighlightEffect::SetHighlightEffect(false);
    // Opening the view again without a close in between, for instance for another stat, keeps the
    // existing subscription, so one close request leads to one HideBoostView call.
    if (!boostCloseSubscribed_) {
        boostCloseSubscription_ = boost->OnBoostViewCloseRequest.Subscribe([this] { HideBoostView(); }, this);
        boostCloseSubscribed_ = true;
    }
    // An upgrade comes back through OnStatUpgraded, which redraws the item, and a shortage of gold
    // leads to the gold popup with the missing cost passed on.
    boost->Show(currentVisualData, statNumber, [this] { OnStatUpgraded(); },
                [this](int goldCost) { OnShowBuyGoldPopup(goldCost); });
}

void SelectionViewController::HideBoostView() {
    PackHighlightEffect::SetHighlightEffect(true);
    if (SelectionBoostView* boost = selectionBoostView.Get()) {
        boost->Hide();
        // Unsubscribes with the stored handle, and the flag is cleared afterwards so that the next
        // ShowBoostView subscribes afresh.
        if (boostCloseSubscribed_) boost->OnBoostViewCloseRequest.Unsubscribe(boostCloseSubscription_);
    }
    boostCloseSubscribed_ = false;
}

void SelectionViewController::OnStatUpgraded() {
    UpdateUserValues(false);
    CheckStatUpgradeAchievement();
}

void SelectionViewController::OnExternalBackButtonClick() {
    if (!TesselIAP::IsPurchasing) Back();
}

// Closes one layer per press: the recommended try-out, then the boost view, then the try-out
// offer, and leaves the screen only when none of them is showing. A running purchase blocks it
// altogether, and an active tutorial does so at every step except 13.
void SelectionViewController::Back() {
    if (TesselIAP::IsPurchasing) return;
    if (Tutorial::IsActive() && Tutorial::Step() != 13) return;
    if (auto* offer = tryOutRecommandedRideOrCharacterPopup.Get(); offer && offer->IsShowing()) {
        offer->Hide();
        return;
    }
    if (SelectionBoostView* boost = selectionBoostView.Get(); boost && boost->IsShowing()) {
        HideBoostView();
        return;
    }
    if (TryOutOfferPopup* offer = tryOutOfferPopup.Get(); offer && offer->IsShowing()) {
        offer->Hide();
        // Released together with the offer; otherwise the check below would keep refusing to leave
        // the screen.
        ignoreButtonsTryOut = false;
        return;
    }
    MGGUI::MGNavigationController* nav = NavigationController();
    // Leaving during a transition is refused before the tutorial step is touched, so step 13 stays
    // up until the screen can really go.
    if (ignoreButtonsTryOut || !nav || nav->IsInTransition()) return;
    if (Tutorial::Step() == 13) {
        // Ends the scroll lock that SwitchSelectionView set for the guided ride choice.
        if (SelectableTableViewHandler* list = tableView.Get()) list->SetScrolling(true);
        if (Tutorial* t = Tutorial::Instance()) t->HideStep("step_13");
    }
    MGViewController::Back();
}

// The registered names are plain strings that the compiler does not compare with the members, so
// renaming a member leaves its string as it was. Cost containers are reflected as a type of their
// own because the screen holds two of them as nested fields.
ENG_REFLECT {
    using S = SelectionViewController;
    eng::Reflect<S::ButtonContainer>("SelectionViewController.ButtonContainer")
        .Field("objectContainer", &S::ButtonContainer::objectContainer)
        .Field("textButtonDiamonds", &S::ButtonContainer::textButtonDiamonds)
        .Field("textButtonGold", &S::ButtonContainer::textButtonGold);
    eng::Reflect<S>("SelectionViewController")
        .Base<MGGUI::MGViewController>()
        .Field("tableView", &S::tableView)
        .Field("storeViewController", &S::storeViewController)
        .Field("packPreviewView", &S::packPreviewView)
        .Field("tabBarMenuHandler", &S::tabBarMenuHandler)
        .Field("selectionBoostView", &S::selectionBoostView)
        .Field("tryOutOfferPopup", &S::tryOutOfferPopup)
        .Field("tryOutRecommandedRideOrCharacterPopup", &S::tryOutRecommandedRideOrCharacterPopup)
        .Field("panelLeftInEffectGroups", &S::panelLeftInEffectGroups)
        .Field("panelLeftOutEffectGroups", &S::panelLeftOutEffectGroups)
        .Field("panelRightInEffectGroups", &S::panelRightInEffectGroups)
        .Field("panelRightOutEffectGroups", &S::panelRightOutEffectGroups)
        .Field("textSelectedName", &S::textSelectedName)
        .Field("textSelectedLevelName", &S::textSelectedLevelName)
        .Field("recommendedStatBlocksController", &S::recommendedStatBlocksController)
        .Field("objectStartView", &S::objectStartView)
        .Field("objectButtonsView", &S::objectButtonsView)
        .Field("selectionCharacterDisplay", &S::selectionCharacterDisplay)
        .Field("selectionRideDisplay", &S::selectionRideDisplay)
        .Field("selectionStartController", &S::selectionStartController)
        .Field("buttonContainerGoldDiamondBuySkin", &S::buttonContainerGoldDiamondBuySkin)
        .Field("buttonContainerOnlyDiamondBuySkin", &S::buttonContainerOnlyDiamondBuySkin)
        .Field("diamondButtonUnlockText", &S::diamondButtonUnlockText)
        .Field("diamondButtonUnlockLevelText", &S::diamondButtonUnlockLevelText)
        .Field("textIAPBuySkin", &S::textIAPBuySkin)
        .Field("textWatchVideoForReward", &S::textWatchVideoForReward)
        .Field("objectTryOutVideoSkin", &S::objectTryOutVideoSkin)
        .Field("buttonContainerIAPBuySkin", &S::buttonContainerIAPBuySkin)
        .Field("objectWatchVideoForReward", &S::objectWatchVideoForReward)
        .Field("buttonContainerPackContent", &S::buttonContainerPackContent)
        .Field("textPackTitle", &S::textPackTitle)
        .Field("imageLinkedPack", &S::imageLinkedPack)
        .Field("onSaleBadge", &S::onSaleBadge)
        .Field("textAmountBannerValue", &S::textAmountBannerValue)
        .Field("dailyChallengeAnteText", &S::dailyChallengeAnteText)
        .Field("controllerTableIcons", &S::controllerTableIcons)
        .Field("objectPurchasingOverlay", &S::objectPurchasingOverlay)
        .Field("instantBuyCurrencyPopupView", &S::instantBuyCurrencyPopupView)
        .Field("storeIAPPopupView", &S::storeIAPPopupView)
        .Field("iapPackView", &S::iapPackView)
        .Method("OnPackPreviewButtonClick", &S::OnPackPreviewButtonClick)
        .Method("OnSelectSkinButtonClick", &S::OnSelectSkinButtonClick)
        .Method("OnPurchaseSkinButtonClick", &S::OnPurchaseSkinButtonClick)
        .Method("OnGoToStoreGold", &S::OnGoToStoreGold)
        .Method("OnGoToStoreDiamonds", &S::OnGoToStoreDiamonds)
        .Method("OnIAPPurchaseButtonClick", &S::OnIAPPurchaseButtonClick)
        .Method("OnWatchVideoForRewardButtonClick", &S::OnWatchVideoForRewardButtonClick)
        .Method("OnExternalBackButtonClick", &S::OnExternalBackButtonClick)
        .Method("CheckStatUpgradeAchievement", &S::CheckStatUpgradeAchievement)
        .Method("OnStartTryoutRecommendedRide", &S::OnStartTryoutRecommendedRide)
        .Method("ShowBoostView1", &S::ShowBoostView1)
        .Method("ShowBoostView2", &S::ShowBoostView2)
        .Method("ShowBoostView3", &S::ShowBoostView3)
        .Method("Back", &S::Back);
}
