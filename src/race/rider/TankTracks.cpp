/*
 * Adds the belt's rate times the frame time to a stored texture offset, then writes that one
 * offset to both the main and the normal texture so the two stay aligned. The shader ids are
 * looked up on first use.
 */
#include "race/rider/TankTracks.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/mesh/Material.h"
#include "engine/render/Shader.h"
#include "race/props/SpitRoast.h"

// The wheel's rate is negated: an RPS of 2 moves the offset by -2 a second.
float TankTracks::SpeedToUse() const { return wheel ? -wheel->RPS : Speed; }

void TankTracks::LookUpIds() {
    if (maintexShaderId < 0) maintexShaderId = eng::Shader::PropertyToID("_MainTex");
    if (normalShaderId < 0) normalShaderId = eng::Shader::PropertyToID("_Normal");
}

void TankTracks::OnUpdate(float) {
    offset.y += eng::Time::deltaTime() * SpeedToUse();
    if (!Material) return;
    LookUpIds();
    Material->SetTextureOffset(eng::Shader::NameOfID(maintexShaderId), offset);
    Material->SetTextureOffset(eng::Shader::NameOfID(normalShaderId), offset);
}

// The material is shared and may outlive this component, so the scroll is taken off it here.
void TankTracks::OnDestroy() {
    if (!Material) return;
    LookUpIds();
    Material->SetTextureOffset(eng::Shader::NameOfID(maintexShaderId), eng::Vector2(0.0f));
    Material->SetTextureOffset(eng::Shader::NameOfID(normalShaderId), eng::Vector2(0.0f));
}

ENG_REFLECT {
    eng::Reflect<TankTracks>("TankTracks")
        .Field("Material", &TankTracks::Material)
        .Field("Speed", &TankTracks::Speed)
        .Field("wheel", &TankTracks::wheel);
}
