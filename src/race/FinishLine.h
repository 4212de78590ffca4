#pragma once
// The checkpoint kind on the finish piece that asks the race director for the win.

#include "race/CheckPoint.h"

class FinishLine : public CheckPoint {
public:
    CheckPointKind Kind() const override { return CheckPointKind::FinishLine; }
};
