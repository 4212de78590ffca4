#include "engine/anim/AnimSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
template <typename T>
std::vector<T*>& List() {
    static std::vector<T*> list;
    return list;
}
template <typename T>
void Add(T* p) {
    auto& l = List<T>();
    if (std::find(l.begin(), l.end(), p) == l.end()) l.push_back(p);
}
template <typename T>
void Remove(T* p) {
    auto& l = List<T>();
    l.erase(std::remove(l.begin(), l.end(), p), l.end());
}
// Callbacks may destroy or disable others: walk a snapshot and skip what left the list.
template <typename T, typename F>
void ForEach(F fn) {
    std::vector<Ref<T>> snapshot(List<T>().begin(), List<T>().end());
    for (auto& r : snapshot) {
        T* p = r.Get();
        if (!p) continue;
        auto& l = List<T>();
        if (std::find(l.begin(), l.end(), p) == l.end()) continue;
        fn(p);
    }
}
}  // namespace

void AnimSystem::Ensure() {
    Engine* e = Engine::Get();
    if (e && !e->GetSystem<AnimSystem>()) e->AddOwnedSystem<AnimSystem>();
}

void AnimSystem::Register(Animator* a) { Add(a); }
void AnimSystem::Unregister(Animator* a) { Remove(a); }
void AnimSystem::Register(Animation* a) { Add(a); }
void AnimSystem::Unregister(Animation* a) { Remove(a); }
void AnimSystem::Register(ParticleSystem* p) { Add(p); }
void AnimSystem::Unregister(ParticleSystem* p) { Remove(p); }
void AnimSystem::Register(TrailRenderer* t) { Add(t); }
void AnimSystem::Unregister(TrailRenderer* t) { Remove(t); }
const std::vector<ParticleSystem*>& AnimSystem::particleSystems() { return List<ParticleSystem>(); }

void AnimSystem::OnAfterUpdate() {
    ForEach<Animator>([](Animator* a) {
        a->Tick(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    });
    ForEach<Animation>([](Animation* a) { a->Advance(a->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); });
}

void AnimSystem::OnLateUpdate() {
    ForEach<ParticleSystem>([](ParticleSystem* p) { p->Tick(); });
    ForEach<TrailRenderer>([](TrailRenderer* t) { t->Tick(); });
}

}  // namespace eng
