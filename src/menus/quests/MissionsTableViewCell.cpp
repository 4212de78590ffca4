/*
 * Fills one mission row from the profile at once, then asks the platform about the same
 * achievement and settles any difference when the answer comes. Cells are reused for other rows,
 * so the id set in SetData also identifies which answer still belongs to the cell.
 * OnAchievementComplete compares that answer with isCompletedAchievement, the profile's state at
 * the time of filling.
 */
#include "menus/quests/MissionsTableViewCell.h"

#include "data/MGLocalization.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "online/AchievementUtil.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"

namespace {

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (eng::SceneObject* o = object.Get()) o->SetActive(shown);
}

void SetText(const eng::Ref<eng::Text>& label, const std::string& value) {
    if (eng::Text* t = label.Get()) t->SetText(value);
}

}  // namespace

// The reward and the two done marks exclude each other. Both states are written in full, so a
// reused cell keeps nothing from its previous row.
void MissionsTableViewCell::ShowDone(bool done) {
    Show(objectCheckmark, done);
    Show(objectReceived, done);
    Show(objectReward, !done);
}

void MissionsTableViewCell::SetData(const DataAchievement& achievement, int index) {
    id = achievement.id;
    // The id is part of the translation keys: achievement 7 uses menu_missions_7_title_txt and
    // menu_missions_7_description_txt.
    const std::string number = std::to_string(achievement.id);
    SetText(textProductTitle, MGLocalization::GetTranslation("menu_missions_" + number + "_title_txt"));
    SetText(textProductDescription, MGLocalization::GetTranslation("menu_missions_" + number + "_description_txt"));
    SetText(textDiamondRewardValue, std::to_string(achievement.rewardData.diamondAmount));
    ::PlayerData* profile = ProfileLinks::Profile();
    // Without a profile the achievement counts as not completed.
    isCompletedAchievement = profile && profile->Achievements.DidCompleteAchievement(id);
    ShowDone(isCompletedAchievement);
    // Shading follows the row position, not the achievement id; row 0 gets the even background.
    Show(imageBackgroundEven, index % 2 == 0);
    Show(imageBackgroundOdd, index % 2 != 0);
    // The answer belongs to this fill only: a cell reused for another row meanwhile ignores it.
    eng::Ref<MissionsTableViewCell> self(this);
    const int asked = id;
    AchievementUtil::DidCompleteAchievement(id, false, [self, asked](bool isCompleted) {
        MissionsTableViewCell* cell = self.Get();
        if (cell && cell->id == asked) cell->OnAchievementComplete(isCompleted);
    });
}

// Completion on either side wins. If only the platform has it, the profile is set to 100 percent
// and saved; if only the profile has it, 100 percent is reported to the platform. When both agree
// nothing is written, and a completed mission is never taken back.
void MissionsTableViewCell::OnAchievementComplete(bool isCompleted) {
    if (!isCompletedAchievement && isCompleted) {
        if (::PlayerData* profile = ProfileLinks::Profile()) profile->Achievements.SetAchievementProgress(id, 100.0);
        ProfileLinks::SavePlayerData(false, nullptr);
        ShowDone(true);
    } else if (isCompletedAchievement && !isCompleted) {
        // The cast requires the ids of the data sheet to match the values of VeloraAchievement.
        AchievementUtil::SetAchievementProgress(static_cast<VeloraAchievement>(id), 100.0, false, nullptr);
        ShowDone(true);
    }
}

ENG_REFLECT {
    using C = MissionsTableViewCell;
    eng::Reflect<C>("MissionsTableViewCell")
        .Base<eng::VirtualListCell>()
        .Field("textProductTitle", &C::textProductTitle)
        .Field("textProductDescription", &C::textProductDescription)
        .Field("textDiamondRewardValue", &C::textDiamondRewardValue)
        .Field("objectCheckmark", &C::objectCheckmark)
        .Field("objectReceived", &C::objectReceived)
        .Field("objectReward", &C::objectReward)
        .Field("imageBackgroundEven", &C::imageBackgroundEven)
        .Field("imageBackgroundOdd", &C::imageBackgroundOdd);
}
