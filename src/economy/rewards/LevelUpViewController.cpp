/*
 * Adds the level-up title and, where the new level brings another daily challenge league, an
 * unlock panel to the multiple-rewards screen. ShowLevelUp runs on every appearance after the base
 * class has done its part, and compares the leagues of the previous and the current level. A
 * changed league is also made the selected one, so showing this screen alters daily challenge
 * state as well as texts.
 */
#include "data/DataDailyChallengeModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/MultipleRewardsViewController.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/DailyChallengeController.h"
#include "profile/PlayerData.h"

void LevelUpViewController::ViewWillAppear(bool animated) {
    MultipleRewardsViewController::ViewWillAppear(animated);
    ShowLevelUp();
}

void LevelUpViewController::ShowLevelUp() {
    PlayerData* player = Player();
    if (!player) return;
    int level = player->Experience.PlayerLevel();
    int previous = player->Experience.PreviousLevel;
    // The title needs only the player, so it is set before the sheet is checked and appears even
    // without league data.
    if (textLevelUp)
        textLevelUp->SetText(eng::Str::Format(MGLocalization::GetTranslation("common_levelup_title_txt"), level));
    auto sheet = DataSheet();
    if (!sheet || !sheet->DailyChallengeLeagues) return;
    const DataDailyChallengeLeaguesModel& leagues = *sheet->DailyChallengeLeagues;
    DailyChallengeLeague newLeague = leagues.GetLeagueUnlockedForLevel(level);
    // Only the two end points are compared: a jump from level 4 to 9 announces the league for 9
    // and skips one passed on the way.
    DailyChallengeLeague oldLeague = leagues.GetLeagueUnlockedForLevel(previous);
    // Switched in both cases, so a panel left from an earlier unlock is hidden before the early
    // return.
    if (dailyChallengeContainer) dailyChallengeContainer->SetActive(newLeague != oldLeague);
    if (newLeague == oldLeague) return;
    // Without a controller (no daily challenge started yet) the plain selection is all there is.
    if (DailyChallengeController::Exists())
        DailyChallengeController::Instance()->SetLeague(newLeague);
    else
        DailyChallengeController::League = newLeague;
    // The league's name is translated first and then inserted into the translated sentence.
    if (leagueUnlockedText)
        leagueUnlockedText->SetText(eng::Str::Format(
            MGLocalization::GetTranslation("league_unlocked"),
            MGLocalization::GetTranslation(leagues.GetLocalizationStringForLeague(newLeague))));
    if (leagueLevelNumberText) leagueLevelNumberText->SetText(std::to_string(level));
    if (levelBackgroundImage) {
        std::shared_ptr<eng::Sprite> sprite;
        // The loop doesn't stop at a match, so the last pair with this league and a sprite wins.
        // With no match the image is given a null sprite instead of keeping another league's
        // background.
        for (const DailyChallengeSpritePair& pair : levelBackgroundSprites)
            if (pair.League == newLeague && pair.sprite) sprite = pair.sprite;
        levelBackgroundImage->SetSprite(sprite);
    }
}

ENG_REFLECT {
    using L = LevelUpViewController;
    eng::Reflect<L>("LevelUpViewController")
        .Base<MultipleRewardsViewController>()
        .Field("textLevelUp", &L::textLevelUp)
        .Field("dailyChallengeContainer", &L::dailyChallengeContainer)
        .Field("levelBackgroundImage", &L::levelBackgroundImage)
        .Field("levelBackgroundSprites", &L::levelBackgroundSprites)
        .Field("leagueUnlockedText", &L::leagueUnlockedText)
        .Field("leagueLevelNumberText", &L::leagueLevelNumberText);
}
