#pragma once
// The checkpoint kind on the finish piece that asks the race director for the win on every entry.

#include "race/props/CheckPoint.h"

class FinishLine : public CheckPoint {
public:
    CheckPointKind Kind() const override { return CheckPointKind::FinishLine; }
    void OnTriggerEnter(eng::Collider* other) override;
};
