/*
 * Shows the badge of the league that the player's level unlocks. Start waits frame by frame until
 * a profile exists, then subscribes to level changes and draws once; later redraws come from the
 * level event or from OnEnable. These routes meet in UpdateSpriteBasedOnPlayerLevel, which turns a
 * level into a league through the data sheet and remembers it in lastSetLeague. OnDestroy ends the
 * subscription.
 */
#include "online/screens/DailyChallengeLeagueWidgets.h"

#include "data/DataDailyChallengeModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "profile/PlayerData.h"
#include "profile/PlayerExperienceModel.h"
#include "race/GameController.h"

namespace {
int PlayerLevel() {
    ::PlayerData* p = GameController::PlayerData();
    return p ? p->Experience.PlayerLevel() : 1;
}

// Falls back to Bronze while the data sheet or its league table is absent, so a caller gets a
// league even then.
DailyChallengeLeague LeagueForLevel(int level) {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->DailyChallengeLeagues ? sheet->DailyChallengeLeagues->GetLeagueUnlockedForLevel(level)
                                                 : DailyChallengeLeague::Bronze;
}
}  // namespace

void DailyChallengeLeagueSpriteChanger::Start() {
    if (!GameController::PlayerData()) {
        StartRoutine(StartWhenProfileLoaded());
        return;
    }
    // The event is static and can outlive this component, so the handler holds a Ref and tests it
    // before use.
    eng::Ref<DailyChallengeLeagueSpriteChanger> self(this);
    subscription_ = PlayerExperienceModel::onUserLevelDataUpdated.Subscribe([self](int level, float progress) {
        if (self) self->OnPlayerLevelUpdate(level, progress);
    });
    // Set only once a profile was found; until then OnEnable leaves the first draw to Start.
    started_ = true;
    UpdateSpriteBasedOnPlayerLevel(PlayerLevel());
}

eng::Routine DailyChallengeLeagueSpriteChanger::StartWhenProfileLoaded() {
    // One frame per try: Start either finishes or schedules this routine again, and it subscribes
    // only on the try that finds a profile.
    co_await eng::NextFrame{};
    Start();
}

void DailyChallengeLeagueSpriteChanger::OnEnable() {
    if (!started_ || !GameController::PlayerData()) return;
    // A badge drawn without a data sheet counts as Bronze. If the sheet later maps the level to
    // Silver, this comparison notices it the next time the object is enabled.
    if (LeagueForLevel(PlayerLevel()) != lastSetLeague) UpdateSpriteBasedOnPlayerLevel(PlayerLevel());
}

void DailyChallengeLeagueSpriteChanger::OnDestroy() {
    if (subscription_) PlayerExperienceModel::onUserLevelDataUpdated.Unsubscribe(*subscription_);
    subscription_.reset();
}

void DailyChallengeLeagueSpriteChanger::OnPlayerLevelUpdate(int playerLevel, float) {
    UpdateSpriteBasedOnPlayerLevel(playerLevel);
}

void DailyChallengeLeagueSpriteChanger::UpdateSpriteBasedOnPlayerLevel(int playerLevel) {
    DailyChallengeLeague league = LeagueForLevel(playerLevel);
    // The first pair of the league wins. Without a match the images keep their sprites, and a pair
    // without a labelBackground leaves the text background as it is.
    for (const DailyChallengeSpritePair& pair : dailyChallengeLeagueSprites) {
        if (pair.League != league) continue;
        if (eng::Image* img = image.Get()) img->SetSprite(pair.sprite);
        if (eng::Image* bg = textBackground.Get(); bg && pair.labelBackground) bg->SetSprite(pair.labelBackground);
        break;
    }
    lastSetLeague = league;
}

ENG_REFLECT {
    eng::Reflection::Enum<DailyChallengeLeague>(
        "DailyChallengeLeague", rttr::value("Bronze", DailyChallengeLeague::Bronze),
        rttr::value("Silver", DailyChallengeLeague::Silver), rttr::value("Gold", DailyChallengeLeague::Gold),
        rttr::value("Diamond", DailyChallengeLeague::Diamond), rttr::value("Expert", DailyChallengeLeague::Expert));
    eng::Reflect<LeagueTabObject>("LeagueTabObject")
        .Field("ActiveTab", &LeagueTabObject::ActiveTab)
        .Field("InactiveTab", &LeagueTabObject::InactiveTab)
        .Field("League", &LeagueTabObject::League);
    eng::Reflect<DailyChallengeSpritePair>("DailyChallengeSpritePair")
        .Field("League", &DailyChallengeSpritePair::League)
        .Field("sprite", &DailyChallengeSpritePair::sprite)
        .Field("labelBackground", &DailyChallengeSpritePair::labelBackground);
    using C = DailyChallengeLeagueSpriteChanger;
    eng::Reflect<C>("DailyChallengeLeagueSpriteChanger")
        .Field("image", &C::image)
        .Field("textBackground", &C::textBackground)
        .Field("dailyChallengeLeagueSprites", &C::dailyChallengeLeagueSprites);
}
