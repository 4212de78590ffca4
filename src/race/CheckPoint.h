#pragma once
// Race lines on track pieces: a checkpoint reports itself once per attempt, a start line marks the
// start pose, a finish line asks for the win. The triggers' reports come with the race director.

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
};
