#pragma once
// Whether a set of points lies wholly beyond one of the view's six clip planes, by more than rounding
// could move them: the rasterizer would then make no pixel of what they hold.

#include <cmath>

#include "engine/core/Math.h"

namespace eng {

class ClipPlanes {
public:
    // A point in clip space (the view-projection times its position).
    void Add(const Vector4& p) {
        const float m = 1e-4f * (std::abs(p.x) + std::abs(p.y) + std::abs(p.z) + std::abs(p.w)) + 1e-6f;
        outside_[0] += p.x + p.w < -m;
        outside_[1] += p.w - p.x < -m;
        outside_[2] += p.y + p.w < -m;
        outside_[3] += p.w - p.y < -m;
        outside_[4] += p.z + p.w < -m;
        outside_[5] += p.w - p.z < -m;
        ++count_;
    }
    bool AllBeyondOne() const {
        for (int k = 0; k < 6; ++k)
            if (outside_[k] == count_) return count_ > 0;
        return false;
    }

private:
    int outside_[6] = {0, 0, 0, 0, 0, 0};
    int count_ = 0;
};

}  // namespace eng
