/*
 * Keeps one shared list of enabled fixtures and searches it for a snap target. OnEnable adds the
 * component, and both OnDisable and OnDestroy erase it, so its raw pointer does not stay behind;
 * erasing one already gone does nothing.
 */
#include "tracks/Fixture.h"

#include <algorithm>

#include "engine/core/Reflection.h"

std::vector<Fixture*>& Fixture::Fixtures() {
    static std::vector<Fixture*> list;
    return list;
}

Fixture* Fixture::GetNearestFixture(const eng::Vector3& worldPos, FixtureType type) {
    // Starting at the limit makes one comparison serve as range test and nearest search. Being
    // strict, it keeps the fixture enabled earlier when two are equally near.
    float best = snapDistance;
    Fixture* result = nullptr;
    for (Fixture* f : Fixtures()) {
        if (f->Type != type) continue;
        float d = eng::Vec::Distance(worldPos, f->transform()->position());
        if (d < best) {
            result = f;
            best = d;
        }
    }
    return result;
}

void Fixture::OnEnable() { Fixtures().push_back(this); }

void Fixture::OnDisable() { std::erase(Fixtures(), this); }

void Fixture::OnDestroy() { std::erase(Fixtures(), this); }

ENG_REFLECT {
    eng::Reflection::Enum<FixtureType>("FixtureType", rttr::value("None", FixtureType::None),
                                       rttr::value("Support", FixtureType::Support),
                                       rttr::value("Ornament", FixtureType::Ornament),
                                       rttr::value("Pickup", FixtureType::Pickup),
                                       rttr::value("TrackEnd", FixtureType::TrackEnd));
    eng::Reflect<Fixture>("Fixture").Field("Type", &Fixture::Type).Field("InEditorOnly", &Fixture::InEditorOnly);
}
