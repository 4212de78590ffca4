// Small scene parts of the race: the scene reset control, the fireworks and the layer matrix.

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "race/RaceLayerMatrix.h"
#include "race/ResetGame.h"
#include "race/props/ResettableFireworks.h"

void ResetGame::PerformReset() { eng::Engine::Get()->sceneManager().LoadScene(Scene, eng::LoadSceneMode::Single); }

// The base class's enable work runs first, then the sound plays, once for each enable; an empty
// SoundEffect plays nothing.
void ResettableFireworks::OnEnable() {
    ResettableComponent::OnEnable();
    if (!SoundEffect.empty()) eng::AudioSystem::Ensure().PlaySfx(SoundEffect);
}

// Turns the layer names into indices and switches off collision for each pair. A pair with an
// unknown name is logged and skipped, and the rest still apply.
void RaceLayerMatrix::Awake() {
    for (const auto& pair : ignoredPairs) {
        int a = eng::LayerMask::NameToLayer(pair.first), b = eng::LayerMask::NameToLayer(pair.second);
        if (a < 0 || b < 0) {
            eng::Log::Error("RaceLayerMatrix", "Unknown layer in the pair '" + pair.first + "', '" + pair.second + "'");
            continue;
        }
        eng::Physics::IgnoreLayerCollision(a, b, true);
        // Only pairs that were really switched off are remembered, so OnDestroy undoes those and
        // never passes on a negative index.
        applied.emplace_back(a, b);
    }
}

// The ignore setting belongs to the physics system and not to this component, so it has to be
// undone here or it would carry over into the next scene.
void RaceLayerMatrix::OnDestroy() {
    for (auto [a, b] : applied) eng::Physics::IgnoreLayerCollision(a, b, false);
    applied.clear();
}

ENG_REFLECT {
    eng::Reflect<ResetGame>("ResetGame").Field("Scene", &ResetGame::Scene).Method("PerformReset", &ResetGame::PerformReset);
    eng::Reflect<ResettableFireworks>("ResettableFireworks").Field("SoundEffect", &ResettableFireworks::SoundEffect);
    eng::Reflect<LayerPair>("LayerPair").Field("first", &LayerPair::first).Field("second", &LayerPair::second);
    eng::Reflect<RaceLayerMatrix>("RaceLayerMatrix").Field("ignoredPairs", &RaceLayerMatrix::ignoredPairs);
}
