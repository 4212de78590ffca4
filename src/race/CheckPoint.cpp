/*
 * Builds checkpoint identifiers and registers the race line components, the start and finish lines
 * on top of CheckPoint.
 */
#include "race/CheckPoint.h"
#include "race/FinishLine.h"
#include "race/StartLine.h"

#include "engine/core/Reflection.h"
#include "tracks/TrackContainer.h"

std::string CheckPoint::Identifier() const {
    Piece* p = owner.Get();
    if (!p) return "";
    // Without a container the index is 0, so piece "a7" becomes "0-a7".
    int index = p->trackContainer ? p->trackContainer->Index : 0;
    return std::to_string(index) + "-" + p->Data.ID;
}

ENG_REFLECT {
    eng::Reflect<CheckPoint>("CheckPoint").Field("owner", &CheckPoint::owner);
    eng::Reflect<StartLine>("StartLine").Base<CheckPoint>();
    eng::Reflect<FinishLine>("FinishLine").Base<CheckPoint>();
}
