#pragma once
// One sample of a ghost: in memory while recording (RecordObject) and as stored in the ghost's
// bytes (RecordObjectBinary, eight floats in the stored order).

#include "engine/core/Math.h"

struct RecordObjectBinary {
    float pX = 0.0f;
    float pY = 0.0f;
    float pZ = 0.0f;
    float rX = 0.0f;
    float rY = 0.0f;
    float rZ = 0.0f;
    float rW = 0.0f;
    float timestamp = 0.0f;
};

struct RecordObject {
    eng::Vector3 position{0.0f};
    // Stored x, y, z, w; an empty sample is all zero, as written.
    eng::Quaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};
    float timestamp = 0.0f;

    RecordObject() = default;
    explicit RecordObject(const RecordObjectBinary& b)
        : position(b.pX, b.pY, b.pZ), rotation(b.rW, b.rX, b.rY, b.rZ), timestamp(b.timestamp) {}
};
