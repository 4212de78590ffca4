/*
 * Turns trigger and collision callbacks on track pieces into calls on the level manager or, for
 * head hits, on the rider's character. Checkpoints and start lines both report through
 * SetCheckPoint with their own transform's pose and differ in the identifier they pass. Without a
 * level manager nothing is reported.
 */
#include "race/props/CheckPoint.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "race/rider/Character.h"
#include "race/props/FinishLine.h"
#include "race/props/HitHeadEnforcer.h"
#include "race/LevelManager.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/props/StartLine.h"
#include "tracks/TrackContainer.h"

std::string CheckPoint::Identifier() const {
    Piece* p = owner.Get();
    if (!p) return "";
    // A piece outside any container counts as index 0. Container 2 with piece "a7" gives "2-a7".
    int index = p->trackContainer ? p->trackContainer->Index : 0;
    return std::to_string(index) + "-" + p->Data.ID;
}

void CheckPoint::LogMissingOwner(const char* what) const {
    eng::Log::Error("CheckPoint", std::string("The piece containing this ") + what +
                                      " has no owner; set the reference in the piece's template");
}

void CheckPoint::OnTriggerEnter(eng::Collider*) {
    if (isChecked) return;
    if (!owner) {
        LogMissingOwner("checkpoint");
        return;
    }
    if (LevelManager::Exists())
        LevelManager::Instance()->SetCheckPoint(Identifier(), transform()->position(), transform()->rotation());
    // Set last, so an entry refused for a missing owner leaves the checkpoint open and logs again
    // next time. ResetComponent opens it for another report.
    isChecked = true;
}

void StartLine::OnTriggerEnter(eng::Collider*) {
    if (!owner) {
        LogMissingOwner("start line");
        return;
    }
    // The missing identifier is what tells this report from a checkpoint's.
    if (LevelManager::Exists())
        LevelManager::Instance()->SetCheckPoint(std::nullopt, transform()->position(), transform()->rotation());
}

void FinishLine::OnTriggerEnter(eng::Collider*) {
    if (LevelManager::Exists()) LevelManager::Instance()->OnWinGame();
}

// Shared by both callbacks below, so it works with a trigger or a solid collider. The rider and
// character are looked up on each hit, and the hit is dropped if either is missing.
void HitHeadEnforcer::HitHead() {
    if (!LevelManager::Exists()) return;
    PhysicalPlayer* rider = LevelManager::Instance()->PhysicalPlayer.Get();
    if (Character* c = rider ? rider->Character.Get() : nullptr) c->OnHitHead();
}

void HitHeadEnforcer::OnTriggerEnter(eng::Collider*) { HitHead(); }
void HitHeadEnforcer::OnCollisionEnter(const eng::Collision&) { HitHead(); }

ENG_REFLECT {
    eng::Reflect<CheckPoint>("CheckPoint").Field("owner", &CheckPoint::owner);
    eng::Reflect<StartLine>("StartLine").Base<CheckPoint>();
    eng::Reflect<FinishLine>("FinishLine").Base<CheckPoint>();
    eng::Reflect<HitHeadEnforcer>("HitHeadEnforcer");
    eng::Reflect<BetterRideTrigger>("BetterRideTrigger");
}
