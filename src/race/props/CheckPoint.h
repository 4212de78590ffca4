#pragma once
// Race lines on track pieces: a checkpoint reports its identifier and pose once per attempt, a start
// line reports the start on every entry, a finish line asks for the win. None tests what entered:
// the scene's layer matrix decides what reaches them.

#include <string>

#include "race/ResettableComponent.h"
#include "tracks/Piece.h"

class CheckPoint : public ResettableComponent, public ICheckPoint {
public:
    eng::Ref<Piece> owner;
    bool isChecked = false;

    void ResetComponent() override { isChecked = false; }
    CheckPointKind Kind() const override { return CheckPointKind::CheckPoint; }
    // "{container index}-{piece id}", or "" without an owner.
    std::string Identifier() const;
    void OnTriggerEnter(eng::Collider* other) override;

protected:
    // Logs that the piece holding this line has no owner set in its template.
    void LogMissingOwner(const char* what) const;
};
