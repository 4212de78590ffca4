#include "economy/rewards/MultipleRewardsViewController.h"

#include "data/MGLocalization.h"
#include "engine/core/Reflection.h"
#include "engine/data/Format.h"
#include "engine/ui/Text.h"

void DailyChallengeRewardViewController::SetRankText(int rank) {
    eng::Text* label = yourRankText.Get();
    if (!label) return;
    label->SetText(eng::Str::Format(MGLocalization::GetTranslation("your_rank_plus_number", false), rank));
}

ENG_REFLECT {
    eng::Reflect<MultipleRewardsViewController>("MultipleRewardsViewController").Base<MGGUI::MGViewController>();
    eng::Reflect<LevelUpViewController>("LevelUpViewController").Base<MultipleRewardsViewController>();
    eng::Reflect<DailyChallengeRewardViewController>("DailyChallengeRewardViewController")
        .Base<MultipleRewardsViewController>()
        .Field("yourRankText", &DailyChallengeRewardViewController::yourRankText);
}
