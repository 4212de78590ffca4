#pragma once
// A race scene's physics layer matrix: the layer pairs that never collide while the scene is loaded.
// The rider's ride and character layers still reach the track, the race lines and the head-hit
// volumes on the default layer.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

struct LayerPair {
    std::string first, second;
};

class RaceLayerMatrix : public eng::Component {
public:
    std::vector<LayerPair> ignoredPairs;
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::pair<int, int>> applied;
};
