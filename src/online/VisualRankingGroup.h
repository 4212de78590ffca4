#pragma once
// Rows of a ranking: each shows a rank, a name and a score, the player's own row highlighted.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "online/ScoreRankResponse.h"

namespace eng {
class Text;
}

class VisualRankingGroup : public eng::Component {
public:
    struct Rank {
        eng::Ref<eng::Text> rankText, nameText, scoreText;
        void SetRanking(const std::string& rank, const std::string& name, float score, bool isUser);
        void SetRanking(const ScoreRankResponse& ranking);
    };
    std::vector<Rank> ranksInGroup;
};
