/*
 * Writes one ranking entry into the texts of a row. The overload for a server entry works out the
 * rank text and passes the rest on to the other one, which sets texts and colours and skips any
 * text that is not assigned.
 */
#include "online/VisualRankingGroup.h"

#include "app/TimeToStringUtil.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "race/GameController.h"

void VisualRankingGroup::Rank::SetRanking(const std::string& rank, const std::string& name, float score, bool isUser) {
    eng::Color colour = isUser ? eng::Color{1.0f, 0.925f, 0.0f, 1.0f} : eng::Color{1.0f, 1.0f, 1.0f, 1.0f};
    if (rankText) {
        rankText->SetText(rank);
        rankText->SetColor(colour);
    }
    if (nameText) {
        nameText->SetText(name);
        nameText->SetColor(colour);
    }
    if (scoreText) {
        // The score's meaning depends on the game mode: a plain number in the daily challenge,
        // otherwise seconds shown as a time, also when no GameController exists.
        GameController* flow = GameController::Exists() ? GameController::Instance() : nullptr;
        bool daily = flow && flow->GameMode == GameMode::DailyChallenge;
        scoreText->SetText(daily ? fmt::format("{}", score) : TimeToStringUtil::SecondsToStringMMSSZZ(score));
        scoreText->SetColor(colour);
    }
}

void VisualRankingGroup::Rank::SetRanking(const ScoreRankResponse& ranking) {
    // Ranks count from zero, so Rank 0 shows as "1" and Rank 4 as "5". A score of exactly 0 shows
    // "-" instead.
    std::string rank = ranking.Score == 0.0f ? std::string("-") : std::to_string(ranking.Rank + 1);
    SetRanking(rank, ranking.Name, ranking.Score, ranking.IsUser);
}

ENG_REFLECT {
    using R = VisualRankingGroup::Rank;
    eng::Reflect<R>("VisualRankingGroup.Rank")
        .Field("rankText", &R::rankText)
        .Field("nameText", &R::nameText)
        .Field("scoreText", &R::scoreText);
    eng::Reflect<VisualRankingGroup>("VisualRankingGroup").Field("ranksInGroup", &VisualRankingGroup::ranksInGroup);
}
