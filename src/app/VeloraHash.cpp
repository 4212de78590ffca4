/*
 * Looks up shader property ids, layer numbers and animator hashes by name during static
 * initialisation and keeps them as constants. Static initialisers in other source files must not
 * read them, since C++ leaves the order between source files open.
 */
#include "app/VeloraHash.h"

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/render/Shader.h"

// Initialised before main, on the main thread: afterwards any thread may read them.
const int VeloraHash::SHADER_UNIVERSALFLAME = eng::Shader::PropertyToID("_UniversalFlame");
const int VeloraHash::SHADER_REALTIME = eng::Shader::PropertyToID("_RealTime");
const int VeloraHash::SHADER_PROBE_TEXTURE = eng::Shader::PropertyToID("_PROBE_TEXTURE");
const int VeloraHash::SHADER_GLOBAL_COLOR = eng::Shader::PropertyToID("_GLOBAL_COLOR");
const int VeloraHash::SHADER_GHOST_FADE = eng::Shader::PropertyToID("_GhostFade");
const int VeloraHash::MATERIAL_TINTCOLOR = eng::Shader::PropertyToID("_TintColor");
// These are layer numbers, not masks: a number such as 8 has to become 1 << 8 = 256 before it can
// be combined with a mask.
const int VeloraHash::LAYER_TRACK = eng::LayerMask::NameToLayer("Track");
const int VeloraHash::LAYER_OBSTACLE = eng::LayerMask::NameToLayer("Obstacle");
const int VeloraHash::LAYER_DESTRUCTIBLE = eng::LayerMask::NameToLayer("Destructible");
const int VeloraHash::LAYER_CHARACTER = eng::LayerMask::NameToLayer("Character");
const int VeloraHash::LAYER_RIDE = eng::LayerMask::NameToLayer("Ride");
const int VeloraHash::LAYER_UI = eng::LayerMask::NameToLayer("UI");
const std::string VeloraHash::TAG_IGNORE_FORCES = "IgnoreForces";
const int VeloraHash::ANIMATION_BLINK = eng::Animator::StringToHash("Blink");
const int VeloraHash::ANIMATION_ANIMATION = eng::Animator::StringToHash("Animation");
