#include "race/props/SpitRoast.h"

#include <cmath>
#include <cstring>

#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "race/rider/Character.h"
#include "race/LevelManager.h"
#include "race/rider/PhysicalPlayer.h"

void SpitRoast::Start() {
    if (::Character* c = character.Get()) c->OnHitHead();
}

void SpitRoast::OnUpdate(float deltaTime) {
    if (eng::Rigidbody* h = hips.Get()) h->SetIsKinematic(true);
    eng::Vector3 r = angularVelocity * deltaTime;
    float theta = eng::Vec::Magnitude(r);
    if (theta == 0.0f) return;
    eng::Vector3 axis = r / theta * std::sin(theta * 0.5f);
    eng::Quaternion q(std::cos(theta * 0.5f), axis.x, axis.y, axis.z);
    transform()->SetLocalRotation(q * transform()->localRotation());
}

eng::Quaternion SpitRoast_02::Turn(float degrees) {
    if (!turnKept_ || std::memcmp(&degrees, &turnDegrees_, sizeof degrees) != 0 ||
        std::memcmp(&Axis, &turnAxis_, sizeof Axis) != 0) {
        turn_ = eng::Quat::AngleAxis(degrees, Axis);
        turnDegrees_ = degrees;
        turnAxis_ = Axis;
        turnKept_ = true;
    }
    return turn_;
}

void SpitRoast_02::OnUpdate(float deltaTime) {
    float degrees = RPS * deltaTime * 360.0f;
    eng::Transform* t = transform();
    if (Space == ::Space::Self)
        t->SetLocalRotation(t->localRotation() * Turn(degrees));
    else
        t->SetRotation(Turn(degrees) * t->rotation());
}

void VelocityBasedSpitRoast::Awake() {
    if (!vehilceTransform) vehilceTransform = transform()->parent();
    if (eng::Transform* v = vehilceTransform.Get()) previousPosition = v->position();
}

void VelocityBasedSpitRoast::OnUpdate(float deltaTime) {
    SpitRoast_02::OnUpdate(deltaTime);
    physicalPlayer = LevelManager::Exists() ? LevelManager::Instance()->PhysicalPlayer.Get() : nullptr;
    eng::Transform* vehicle = vehilceTransform.Get();
    if (!vehicle) return;
    PhysicalPlayer* rider = physicalPlayer.Get();
    eng::Rigidbody* body = rider ? rider->Rigidbody.Get() : nullptr;
    if (!rider || !body) {
        // A frame of length 0 (paused) measures nothing: the rate stays as it was.
        if (deltaTime > 0.0f)
            projectedVelocity = eng::Vec::Dot((vehicle->position() - previousPosition) / deltaTime, vehicle->forward());
        previousPosition = vehicle->position();
    } else {
        projectedVelocity = eng::Vec::Dot(body->velocity(), vehicle->forward());
    }
    RPS = eng::Mathf::Lerp(-maxRPS, maxRPS, (maxRPSVelocity + projectedVelocity) / (2.0f * maxRPSVelocity));
}

ENG_REFLECT {
    eng::Reflection::Enum<Space>("Space", rttr::value("World", Space::World), rttr::value("Self", Space::Self));
    eng::Reflect<SpitRoast>("SpitRoast")
        .Field("angularVelocity", &SpitRoast::angularVelocity)
        .Field("character", &SpitRoast::character)
        .Field("hips", &SpitRoast::hips);
    eng::Reflect<SpitRoast_02>("SpitRoast_02")
        .Field("RPS", &SpitRoast_02::RPS)
        .Field("Axis", &SpitRoast_02::Axis)
        .Field("Space", &SpitRoast_02::Space);
    eng::Reflect<VelocityBasedSpitRoast>("VelocityBasedSpitRoast")
        .Base<SpitRoast_02>()
        .Field("maxRPS", &VelocityBasedSpitRoast::maxRPS)
        .Field("maxRPSVelocity", &VelocityBasedSpitRoast::maxRPSVelocity)
        .Field("vehilceTransform", &VelocityBasedSpitRoast::vehilceTransform);
}
