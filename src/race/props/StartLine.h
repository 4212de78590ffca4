#pragma once
// The checkpoint inside a start piece: its pose is the race's start pose, and every entry reports a
// return to the start.

#include "race/props/CheckPoint.h"

class StartLine : public CheckPoint {
public:
    CheckPointKind Kind() const override { return CheckPointKind::StartLine; }
    void OnTriggerEnter(eng::Collider* other) override;
};
