#pragma once
// Numbers the engine derives from names (shader property ids, layer numbers, animator state
// hashes) and one tag name, worked out once and shared by the track, race and effects code.

#include <string>

class VeloraHash {
public:
    static const int SHADER_UNIVERSALFLAME;
    static const int SHADER_REALTIME;
    static const int SHADER_PROBE_TEXTURE;
    static const int SHADER_GLOBAL_COLOR;
    static const int SHADER_GHOST_FADE;
    static const int MATERIAL_TINTCOLOR;
    static const int LAYER_TRACK;
    static const int LAYER_OBSTACLE;
    static const int LAYER_DESTRUCTIBLE;
    static const int LAYER_CHARACTER;
    static const int LAYER_RIDE;
    static const int LAYER_UI;
    static const std::string TAG_IGNORE_FORCES;
    static const int ANIMATION_BLINK;
    static const int ANIMATION_ANIMATION;
};
