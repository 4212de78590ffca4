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
// Callbacks may destroy or disable others. A walk goes through the list itself while it is
// unchanged; the first change made during a walk copies, for each walk under way, what it has
// still to visit (with instance ids, which tell an entry from a new object at a destroyed one's
// address), and the walk goes on through its copy, skipping what left the list since.
template <typename T>
struct Walk {
    size_t next = 0;  // in the list, or in `rest` once copied
    bool copied = false;
    std::vector<std::pair<T*, int>> rest;
};
template <typename T>
struct Registry {
    std::vector<T*> list;
    // Walks under way, innermost last.
    std::vector<Walk<T>*> walks;
    // Copies kept for reuse.
    std::vector<std::vector<std::pair<T*, int>>> spare;
    // Before the list changes.
    void Changing() {
        for (Walk<T>* w : walks) {
            if (w->copied) continue;
            if (!spare.empty()) {
                w->rest.swap(spare.back());
                spare.pop_back();
            }
            w->rest.clear();
            for (size_t i = w->next; i < list.size(); ++i) w->rest.emplace_back(list[i], list[i]->GetInstanceID());
            w->next = 0;
            w->copied = true;
        }
    }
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
    r.Changing();
    r.list.push_back(p);
}
template <typename T>
void Remove(T* p) {
    auto& r = List<T>();
    auto it = std::find(r.list.begin(), r.list.end(), p);
    if (it == r.list.end()) return;
    r.Changing();
    r.list.erase(std::remove(it, r.list.end(), p), r.list.end());
}
// Visits every entry that was in the list when the walk began and is still in it, in list order.
template <typename T, typename F>
void ForEach(F fn) {
    auto& r = List<T>();
    Walk<T> w;
    r.walks.push_back(&w);
    struct Done {
        Registry<T>& r;
        Walk<T>& w;
        ~Done() {
            r.walks.pop_back();
            if (w.copied) r.spare.push_back(std::move(w.rest));
        }
    } done{r, w};
    while (!w.copied) {
        if (w.next == r.list.size()) return;
        fn(r.list[w.next++]);
    }
    while (w.next < w.rest.size()) {
        const auto [p, id] = w.rest[w.next++];
        auto& l = r.list;
        if (std::find(l.begin(), l.end(), p) == l.end() || p->GetInstanceID() != id) continue;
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
