#include "engine/anim/AnimSystem.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
template <typename T>
struct Registry {
    std::vector<T*> list;
    // Bumped by every change to the list, so that a walk knows whether its snapshot still holds.
    std::uint64_t changes = 0;
    // Snapshots kept for reuse; a walk inside a walk takes its own.
    std::vector<std::vector<std::pair<T*, int>>> spare;
};
template <typename T>
Registry<T>& List() {
    static Registry<T> r;
    return r;
}
template <typename T>
void Add(T* p) {
    auto& r = List<T>();
    if (std::find(r.list.begin(), r.list.end(), p) != r.list.end()) return;
    r.list.push_back(p);
    ++r.changes;
}
template <typename T>
void Remove(T* p) {
    auto& r = List<T>();
    auto it = std::remove(r.list.begin(), r.list.end(), p);
    if (it == r.list.end()) return;
    r.list.erase(it, r.list.end());
    ++r.changes;
}
// Callbacks may destroy or disable others: walk a snapshot and skip what left the list. While the
// list is unchanged every entry of the snapshot is still in it; after a change each is looked up,
// and its instance id tells it from a new object at a destroyed one's address.
template <typename T, typename F>
void ForEach(F fn) {
    auto& r = List<T>();
    std::vector<std::pair<T*, int>> snapshot;
    if (!r.spare.empty()) {
        snapshot.swap(r.spare.back());
        r.spare.pop_back();
    }
    snapshot.clear();
    for (T* p : r.list) snapshot.emplace_back(p, p->GetInstanceID());
    const std::uint64_t at = r.changes;
    for (const auto& [p, id] : snapshot) {
        if (r.changes != at) {
            auto& l = r.list;
            if (std::find(l.begin(), l.end(), p) == l.end() || p->GetInstanceID() != id) continue;
        }
        fn(p);
    }
    r.spare.push_back(std::move(snapshot));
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
const std::vector<ParticleSystem*>& AnimSystem::particleSystems() { return List<ParticleSystem>().list; }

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
