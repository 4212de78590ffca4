// Scene-file registration of the animation and particle components.
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/Reflection.h"

namespace eng {

// Pairs text names with enumerators, fields and methods, so a member becomes reachable by name
// only once it is listed here. Renaming a string cuts off scene data stored under the old name,
// even if the C++ member keeps its own. A new enumerator needs its own rttr::value line, as "Loop"
// has for WrapMode::Loop. MinMax and the module types are registered ahead of ParticleSystem,
// which exposes the modules as fields; their "ParticleSystem." prefix keeps names such as
// MainModule tied to their owner. TrailRenderer names Renderer as its base, so that the inherited
// part is linked too.
ENG_REFLECT {
    Reflection::Enum<WrapMode>("WrapMode", rttr::value("Default", WrapMode::Default), rttr::value("Once", WrapMode::Once),
                               rttr::value("Loop", WrapMode::Loop), rttr::value("PingPong", WrapMode::PingPong),
                               rttr::value("ClampForever", WrapMode::ClampForever));
    Reflection::Enum<ParticleSystemSimulationSpace>(
        "ParticleSystemSimulationSpace", rttr::value("Local", ParticleSystemSimulationSpace::Local),
        rttr::value("World", ParticleSystemSimulationSpace::World));
    Reflection::Enum<ParticleSystemShapeType>(
        "ParticleSystemShapeType", rttr::value("Sphere", ParticleSystemShapeType::Sphere),
        rttr::value("Hemisphere", ParticleSystemShapeType::Hemisphere),
        rttr::value("Cone", ParticleSystemShapeType::Cone), rttr::value("Box", ParticleSystemShapeType::Box),
        rttr::value("Circle", ParticleSystemShapeType::Circle));
    Reflect<MinMax>("ParticleSystem.MinMax").Field("min", &MinMax::min).Field("max", &MinMax::max);
    using PS = ParticleSystem;
    Reflect<PS::MainModule>("ParticleSystem.MainModule")
        .Field("duration", &PS::MainModule::duration)
        .Field("loop", &PS::MainModule::loop)
        .Field("startDelay", &PS::MainModule::startDelay)
        .Field("startLifetime", &PS::MainModule::startLifetime)
        .Field("startSpeed", &PS::MainModule::startSpeed)
        .Field("startSize", &PS::MainModule::startSize)
        .Field("startRotation", &PS::MainModule::startRotation)
        .Field("startColor", &PS::MainModule::startColor)
        .Field("gravityModifier", &PS::MainModule::gravityModifier)
        .Field("simulationSpace", &PS::MainModule::simulationSpace)
        .Field("simulationSpeed", &PS::MainModule::simulationSpeed)
        .Field("playOnAwake", &PS::MainModule::playOnAwake)
        .Field("useUnscaledTime", &PS::MainModule::useUnscaledTime)
        .Field("maxParticles", &PS::MainModule::maxParticles);
    Reflect<ParticleBurst>("ParticleSystem.Burst").Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
    Reflect<PS::EmissionModule>("ParticleSystem.EmissionModule")
        .Field("enabled", &PS::EmissionModule::enabled)
        .Field("rateOverTime", &PS::EmissionModule::rateOverTime);
    Reflect<PS::ShapeModule>("ParticleSystem.ShapeModule")
        .Field("enabled", &PS::ShapeModule::enabled)
        .Field("shapeType", &PS::ShapeModule::shapeType)
        .Field("radius", &PS::ShapeModule::radius)
        .Field("angle", &PS::ShapeModule::angle)
        .Field("scale", &PS::ShapeModule::scale);
    Reflect<PS::ColorOverLifetimeModule>("ParticleSystem.ColorOverLifetimeModule")
        .Field("enabled", &PS::ColorOverLifetimeModule::enabled)
        .Field("start", &PS::ColorOverLifetimeModule::start)
        .Field("end", &PS::ColorOverLifetimeModule::end);
    Reflect<PS::TrailModule>("ParticleSystem.TrailModule")
        .Field("enabled", &PS::TrailModule::enabled)
        .Field("lifetime", &PS::TrailModule::lifetime)
        .Field("minVertexDistance", &PS::TrailModule::minVertexDistance);
    Reflect<ParticleSystem>("ParticleSystem")
        .Field("main", &PS::main)
        .Field("emission", &PS::emission)
        .Field("shape", &PS::shape)
        .Field("colorOverLifetime", &PS::colorOverLifetime)
        .Field("trails", &PS::trails)
        .Field("additive", &PS::additive)
        .Field("randomSeed", &PS::randomSeed)
        .Method("Play", &PS::Play)
        .Method("Stop", &PS::Stop)
        .Method("Clear", &PS::Clear);
    Reflect<TrailRenderer>("TrailRenderer")
        .Base<Renderer>()
        .Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("emitting", &TrailRenderer::emitting)
        .Method("Clear", &TrailRenderer::Clear);
    Reflect<Animator>("Animator")
        .Field("controllerPath", &Animator::controllerPath)
        .Field("speed", &Animator::speed)
        .Field("applyRootMotion", &Animator::applyRootMotion);
    Reflect<Animation>("Animation")
        .Field("clipPath", &Animation::clipPath)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("useUnscaledTime", &Animation::useUnscaledTime);
}

}  // namespace eng
