/*
 * Owns the scenes, objects and system list of the running game and drives its frames. Scenes list
 * only their root objects, so walks start from AllRoots and go down through the transforms.
 * Enabling a component lists it for frame calls, but its entry stays without a call until
 * RunPendingStarts marks it started. Frame runs starts, fixed steps, updates, late updates and
 * rendering in a set order and empties the destroy queue last. Unlisting leaves an empty entry
 * instead of moving the others, since hooks may disable or destroy components while a list is
 * being walked.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <iterator>

#include <malloc.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
enum ListIndex { kUpdateList = 0, kLateList = 1, kFixedList = 2 };
}

namespace {
// A scene load or unload frees hundreds of thousands of small blocks. glibc's fast bins keep them
// unsorted until some large block is freed, then merge them all at once, long after they left the
// cache; without fast bins each block is merged as it is freed (the per-thread cache still serves
// the frame's small allocations).
void TuneAllocator() {
    // A static local runs the call once per process, however many engines are made; mallopt
    // returns 1 on success.
    static const bool done = [] { return mallopt(M_MXFAST, 0) == 1; }();
    (void)done;
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(config) {
    TuneAllocator();
    if (current_) Log::Warn("Engine", "a second engine was created; the newest one is current");
    current_ = this;
    Time::Reset();
    routines_ = std::make_unique<RoutineScheduler>();
    persistent_ = CreateScene("DontDestroyOnLoad");
    persistent_->persistent_ = true;
    active_ = CreateScene("Untitled");
    // Added last, so the scheduler and both starting scenes exist when the manager is handed the
    // engine.
    sceneManager_ = AddOwnedSystem<SceneManager>(*this);
}

Engine::~Engine() {
    // Quit hooks run first, while the objects, routines and systems are still there to be used.
    Shutdown();
    // Tear down scene contents before the scheduler and systems go.
    for (SceneObject* r : AllRoots()) DestroyObjectNow(r);
    // Walks a copy, because a system may take itself off the list in OnShutdown.
    for (auto* s : std::vector<EngineSystem*>(systems_)) s->OnShutdown();
    routines_.reset();
    objects_.clear();
    systems_.clear();
    systemsKey_ = NextSystemsKey();
    systemsSnapshot_.reset();
    retiredSnapshots_.clear();
    ownedSystems_.clear();
    scenes_.clear();
    unloadedScenes_.clear();
    if (current_ == this) current_ = nullptr;
}

// Objects ---------------------------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
    // A child goes into its parent's scene, whichever scene is active.
    return NewObject(std::move(name), parent, parent ? parent->gameObject()->scene() : active_);
}

SceneObject* Engine::CreateObjectInScene(std::string name, Scene* scene) {
    return NewObject(std::move(name), nullptr, scene ? scene : active_);
}

SceneObject* Engine::NewObject(std::string name, Transform* parent, Scene* scene) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* o = owned.get();
    // This table owns the object; scenes and transforms hold plain pointers, and erasing the entry
    // frees it.
    objects_.emplace(o, std::move(owned));
    if (constructing()) DeferAwake(o);
    auto t = std::make_unique<Transform>();
    t->owner_ = o;
    t->transform_ = t.get();
    t->poseHook_ = false;
    // The transform counts as awake from the start. DestroyObjectNow leaves it out of the
    // OnDestroy calls for the same reason.
    t->awoken_ = true;
    // The concrete type is known here, so the default of all event hooks can be narrowed to those
    // Transform overrides.
    t->eventHooks_ = static_cast<unsigned char>(Component::EventHooksOf<Transform>());
    o->transform_ = t.get();
    o->components_.push_back(std::move(t));
    o->scene_ = scene;
    if (parent) {
        o->transform_->parent_ = parent;
        // The new transform's caches hold only for a root.
        o->transform_->worldStale_ = o->transform_->rotationStale_ = true;
        parent->children_.push_back(o->transform_);
        o->transform_->hasChanged = false;  // a new object has not moved, whatever its parents did
    } else if (scene) {
        // Only roots are listed in the scene; a child is reached through its parent's transform.
        scene->AddRoot(o);
    }
    return o;
}

void Engine::DeferAwake(SceneObject* o) {
    // The flag keeps an object from being queued twice, which would walk its components twice in
    // EndConstruction.
    if (o->awakeDeferred_) return;
    o->awakeDeferred_ = true;
    deferredAwake_.push_back(o);
}

// Calls nest: with two open, the first EndConstruction only lowers the depth and the second runs
// the deferred Awakes.
void Engine::BeginConstruction() { ++constructionDepth_; }

void Engine::EndConstruction() {
    if (constructionDepth_ <= 0) return;
    if (--constructionDepth_ > 0) return;
    // The list is taken whole (an Awake may construct more, which queue anew) into a kept buffer.
    std::vector<Ref<SceneObject>> list;
    list.swap(spareAwake_);
    // Elements are moved one by one, not the vector, so deferredAwake_ keeps its capacity after
    // the clear.
    list.assign(std::make_move_iterator(deferredAwake_.begin()), std::make_move_iterator(deferredAwake_.end()));
    deferredAwake_.clear();
    // Flags are cleared for the whole list before any Awake runs, because an Awake may destroy a
    // later object and DestroyObjectNow treats one still marked deferred differently.
    for (auto& r : list)
        if (SceneObject* o = r.Get()) o->awakeDeferred_ = false;
    for (auto& r : list) {
        SceneObject* o = r.Get();
        if (!o || o->IsDestroyPending() || !o->activeInHierarchy()) continue;
        // Walks by index and reads the size anew, since an Awake may add components and move the
        // vector's storage.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->activeInHierarchy()) break;
            o->AwakeComponent(o->components_[i].get());
        }
    }
    list.clear();
    // A nested EndConstruction finds the spare buffer taken and grows its own; the larger of the
    // two is kept.
    if (list.capacity() > spareAwake_.capacity()) spareAwake_.swap(list);
}

void Engine::Destroy(Object* o, float delay) {
    if (!o) return;
    // The due moment is in game time, so it follows the time scale. A delay of 2 asked at time 10
    // is stored as 12, and the object goes at the end of the first frame whose time reaches 12.
    // Until then it is not marked as pending.
    if (delay > 0.0f) {
        delayedDestroys_.push_back({Ref<Object>(o), Time::timeAsDouble() + delay});
        return;
    }
    if (dynamic_cast<Transform*>(o)) {
        Log::Error("Engine", "a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    // A second request for the same object is dropped, so it is queued once.
    if (o->destroyPending_) return;
    o->destroyPending_ = true;
    destroyQueue_.push_back(Ref<Object>(o));
}

// Skips the queue: the object or component is gone on return, so a caller must not use the pointer
// afterwards.
void Engine::DestroyImmediate(Object* o) {
    if (!o) return;
    if (auto* so = dynamic_cast<SceneObject*>(o)) {
        DestroyObjectNow(so);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Engine", "a transform cannot be destroyed on its own; destroy its object");
            return;
        }
        DestroyComponentNow(c);
    }
}

void Engine::ProcessDestroyQueue() {
    if (!delayedDestroys_.empty()) {
        double now = Time::timeAsDouble();
        std::vector<Ref<Object>> due;
        std::erase_if(delayedDestroys_, [&](const Delayed& d) {
            // The target was destroyed some other way before its delay ran out, so the entry is
            // dropped.
            if (!d.obj) return true;
            if (d.at <= now) {
                due.push_back(d.obj);
                return true;
            }
            return false;
        });
        // Due objects pass through Destroy without a delay, which applies its transform and
        // duplicate checks, and are then destroyed by the loop below in the same call.
        for (auto& r : due) Destroy(r.Get());
    }
    // OnDisable and OnDestroy hooks may call Destroy again; those requests form the next round,
    // and the call returns only when a round adds none.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue) {
            Object* o = r.Get();
            // An earlier entry may have taken this one with it, such as a parent its child.
            if (!o) continue;
            if (auto* so = dynamic_cast<SceneObject*>(o)) {
                DestroyObjectNow(so);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(c);
            }
        }
    }
}

void Engine::NotifyDestroyed(Object* o) {
    // Walks the live list and not the snapshot, so OnObjectDestroyed must not add or remove
    // systems.
    for (auto* s : systems_) s->OnObjectDestroyed(o);
}

void Engine::DestroyComponentNow(Component* c) {
    SceneObject* owner = c->owner_;
    if (!owner) return;
    routines_->StopAll(c);
    if (c->enabledCalled_) {
        // Cleared before the hook, so a SetEnabled(false) inside OnDisable does not run it a
        // second time.
        c->enabledCalled_ = false;
        UnregisterFrameCallbacks(c);
        c->OnDisable();
    }
    // A component that never had its Awake gets no OnDestroy either.
    if (c->awoken_) c->OnDestroy();
    NotifyDestroyed(c);
    // Repeated because a hook above may have enabled the component again; on one already unlisted
    // it does nothing.
    UnregisterFrameCallbacks(c);
    auto& list = owner->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // The object owns its components, so this erase frees `c`; systems were told before
            // it, while the pointer still held.
            list.erase(it);
            break;
        }
    }
}

void Engine::DestroyObjectNow(SceneObject* o) {
    // The pointer is only looked up, not followed, so a caller walking a copied list may pass an
    // object that an earlier OnDestroy already removed.
    auto it = objects_.find(o);
    if (it == objects_.end()) return;
    // Marked before any hook runs, so a Destroy call on this object from its own OnDestroy is
    // ignored.
    o->destroyPending_ = true;
    if (o->activeInHierarchy() && !o->awakeDeferred_) o->PropagateActive(false);
    routines_->StopOwnedBy(o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        routines_->StopAll(c);
        if (c->awoken_ && !dynamic_cast<Transform*>(c)) c->OnDestroy();
    }
    // A copy, because each child detaches itself from this transform's list as it goes. The
    // parent's OnDestroy has run by now, so it could still reach its children.
    std::vector<Transform*> kids = o->transform_->children();
    for (Transform* child : kids) DestroyObjectNow(child->gameObject());
    // A second loop, so systems hear of the components only after every OnDestroy here and below
    // has run and before the memory is freed.
    for (auto& c : o->components_) {
        UnregisterFrameCallbacks(c.get());
        NotifyDestroyed(c.get());
    }
    NotifyDestroyed(o);
    o->transform_->DetachFromParent();
    objects_.erase(o);
}

void Engine::DontDestroyOnLoad(SceneObject* o) {
    if (!o) return;
    if (o->transform()->parent()) {
        Log::Warn("Engine", "DontDestroyOnLoad only works for root objects");
        // A child cannot change scene alone, so its root is moved instead and the whole tree is
        // kept.
        o = o->transform()->root()->gameObject();
    }
    MoveObjectToScene(o, persistent_);
}

void Engine::MoveObjectToScene(SceneObject* o, Scene* scene) {
    if (!o || !scene || o->scene() == scene) return;
    // Only roots are listed in a scene, so a child is first detached from its parent and then
    // leaves its old scene as a root.
    if (o->transform()->parent()) o->transform()->SetParent(nullptr, true);
    if (o->scene()) o->scene()->RemoveRoot(o);
    Transform::SetSceneRecursive(o->transform(), scene);
    scene->AddRoot(o);
}

SceneObject* Engine::Find(std::string_view nameOrPath) const {
    std::string_view first = nameOrPath;
    std::string_view rest;
    bool isPath = false;
    // A path is split at its first slash: "A/B/C" gives the root name "A" and the rest "B/C",
    // which is looked up from that root's transform.
    if (auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        first = nameOrPath.substr(0, slash);
        rest = nameOrPath.substr(slash + 1);
        isPath = true;
    }
    if (isPath) {
        for (SceneObject* r : AllRoots()) {
            if (r->name() != first || !r->activeInHierarchy()) continue;
            // A root with the right name but no such active descendant does not end the search;
            // another root may share the name.
            if (Transform* t = r->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                return t->gameObject();
        }
        return nullptr;
    }
    std::vector<Transform*> stack;
    for (SceneObject* r : AllRoots()) {
        std::vector<SceneObject*> todo{r};
        while (!todo.empty()) {
            // Taking from the front goes level by level, so within one root the object nearest to
            // it wins. An inactive object hides everything below it.
            SceneObject* o = todo.front();
            todo.erase(todo.begin());
            if (!o->activeInHierarchy()) continue;
            if (o->name() == nameOrPath) return o;
            for (Transform* c : o->transform()->children()) todo.push_back(c->gameObject());
        }
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    std::vector<SceneObject*> todo = AllRoots();
    while (!todo.empty()) {
        // Taking from the back visits the last root first, so the result is not in scene order.
        SceneObject* o = todo.back();
        todo.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o->tag() == tag) out.push_back(o);
        for (Transform* c : o->transform()->children()) todo.push_back(c->gameObject());
    }
    return out;
}

std::vector<SceneObject*> Engine::AllRoots() const {
    std::vector<SceneObject*> out;
    for (auto& s : scenes_) {
        // The persistent scene is left for the end, so a name search tries the ordinary scenes
        // first.
        if (s.get() == persistent_) continue;
        out.insert(out.end(), s->roots_.begin(), s->roots_.end());
    }
    if (persistent_) out.insert(out.end(), persistent_->roots_.begin(), persistent_->roots_.end());
    return out;
}

// Scenes ----------------------------------------------------------------------------------

Scene* Engine::CreateScene(std::string name, std::string path) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(std::move(name), std::move(path), nextSceneHandle_++)));
    return scenes_.back().get();
}

void Engine::UnloadSceneNow(Scene* scene) {
    // The persistent scene cannot be unloaded, nor made active.
    if (!scene || scene == persistent_) return;
    // A copy, because each destroyed root leaves the scene's own list during the loop.
    auto roots = scene->roots_;
    for (SceneObject* r : roots) DestroyObjectNow(r);
    scene->loaded_ = false;
    bool wasActive = scene == active_;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; });
    std::unique_ptr<Scene> keep;
    if (it != scenes_.end()) {
        keep = std::move(*it);
        scenes_.erase(it);
    }
    Scene* gone = keep.get();
    // The emptied Scene is kept rather than freed, so the handlers called below and holders of its
    // pointer can still read it.
    if (keep) unloadedScenes_.push_back(std::move(keep));
    if (wasActive) {
        // The first scene still loaded takes over, or none when no other is left, so handlers must
        // accept a null new scene.
        active_ = nullptr;
        for (auto& s : scenes_) {
            if (s.get() != persistent_ && s->loaded_) {
                active_ = s.get();
                break;
            }
        }
        activeSceneChanged.Invoke(gone, active_);
    }
    sceneUnloaded.Invoke(gone);
}

bool Engine::SetActiveScene(Scene* scene) {
    if (!scene || scene == persistent_ || !scene->loaded_) return false;
    // Already active counts as success, but no event is sent.
    if (scene == active_) return true;
    Scene* old = active_;
    active_ = scene;
    activeSceneChanged.Invoke(old, scene);
    return true;
}

Scene* Engine::GetSceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name_ == name && s.get() != persistent_) return s.get();
    return nullptr;
}

Scene* Engine::GetSceneByHandle(int handle) const {
    // Unlike the lookup by name, this one also finds the persistent scene.
    for (auto& s : scenes_)
        if (s->handle_ == handle) return s.get();
    return nullptr;
}

std::vector<Scene*> Engine::scenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s.get() != persistent_) out.push_back(s.get());
    return out;
}

// Frame -----------------------------------------------------------------------------------

void Engine::RegisterFrameCallbacks(Component* c) {
    static constexpr unsigned flags[3] = {kUpdate, kLateUpdate, kFixedUpdate};
    for (int i = 0; i < 3; ++i) {
        // A slot of 0 or more means the component is in that list already, so registering twice
        // adds no second entry.
        if ((c->callbacks_ & flags[i]) && c->slots_[i] < 0) {
            std::vector<FrameEntry>& list = frameLists_[i];
            c->slots_[i] = static_cast<int>(list.size());
            // The call is null until the component has started; ArmFrameCalls fills it in later
            // through the slot.
            list.push_back({c, FrameCallOf(c, i)});
        }
    }
    if (c->listed_) return;
    // The top bit says the component is listed, the others in which kinds.
    c->listed_ = KindsOfType(c);
    // `kinds &= kinds - 1` drops the lowest set bit. From binary 1010 the loop visits list 1, then
    // 1000 gives list 3, then it ends.
    for (uint64_t kinds = c->listed_ & ~kKindsKnown; kinds; kinds &= kinds - 1) {
        KindList& k = *kinds_[static_cast<size_t>(std::countr_zero(kinds))];
        if (k.slots.emplace(c, static_cast<uint32_t>(k.items.size())).second) k.items.push_back(c);
    }
}

void Engine::UnregisterFrameCallbacks(Component* c) {
    for (int i = 0; i < 3; ++i) {
        if (c->slots_[i] >= 0) {
            // The entry is blanked, not erased, because RunList may be walking this list by index
            // and the slots of other components must stay true. RunList closes the gaps after its
            // walk.
            frameLists_[i][static_cast<size_t>(c->slots_[i])] = {nullptr, nullptr};
            c->slots_[i] = -1;
            tombstones_[i] = true;
        }
    }
    if (!c->listed_) return;
    uint64_t listed = c->listed_ & ~kKindsKnown;
    c->listed_ = 0;
    for (uint64_t kinds = listed; kinds; kinds &= kinds - 1) {
        KindList& k = *kinds_[static_cast<size_t>(std::countr_zero(kinds))];
        auto it = k.slots.find(c);
        if (it == k.slots.end()) continue;
        k.items[it->second] = nullptr;
        k.slots.erase(it);
        k.holes = true;
        // Closed up only when nobody walks the list, it has over 64 entries and under half are
        // live: of 100 entries, 49 live ones trigger it and 50 do not.
        if (k.walking == 0 && k.items.size() > 64 && k.slots.size() * 2 < k.items.size()) CloseHoles(k);
    }
}

// Kinds -----------------------------------------------------------------------------------

int Engine::NextKindId() {
    static std::atomic<int> next{0};
    int id = next.fetch_add(1);
    if (id >= kMaxKinds) Log::Error("Engine", "too many kinds of listed components");
    return id;
}

Engine::KindList& Engine::Kind(int id, bool (*matches)(Component*)) {
    size_t at = static_cast<size_t>(id < kMaxKinds ? id : kMaxKinds - 1);
    if (at >= kinds_.size()) kinds_.resize(at + 1);
    if (!kinds_[at]) {
        kinds_[at] = std::make_unique<KindList>();
        KindList& k = *kinds_[at];
        k.matches = matches;
        // Asked for the first time: the components already enabled join once, in scene order;
        // from here on enabling and disabling keep the list.
        std::fill(typeKinds_.begin(), typeKinds_.end(), 0);
        std::vector<SceneObject*> todo = AllRoots();
        // Reversing the roots here and the children below makes taking from the back yield scene
        // order: a parent, then its first child's whole branch, then the next child.
        std::reverse(todo.begin(), todo.end());
        while (!todo.empty()) {
            SceneObject* o = todo.back();
            todo.pop_back();
            for (auto& c : o->components())
                if (c->listed_ && matches(c.get())) {
                    // The bit is also set on the component, since UnregisterFrameCallbacks visits
                    // only the lists named there.
                    c->listed_ |= uint64_t(1) << at;
                    k.slots.emplace(c.get(), static_cast<uint32_t>(k.items.size()));
                    k.items.push_back(c.get());
                }
            const auto& kids = o->transform()->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back((*it)->gameObject());
        }
    }
    return *kinds_[at];
}

uint64_t Engine::KindsOfType(Component* c) {
    size_t id = static_cast<size_t>(c->typeId());
    if (id >= typeKinds_.size()) typeKinds_.resize(id + 1, 0);
    uint64_t& kinds = typeKinds_[id];
    // The top bit tells a type that was checked and matches nothing from one not checked yet,
    // whose entry is 0. Matching kinds 0 and 2 gives the top bit plus binary 101.
    if (!(kinds & kKindsKnown)) {
        kinds = kKindsKnown;
        for (size_t k = 0; k < kinds_.size(); ++k)
            if (kinds_[k] && kinds_[k]->matches(c)) kinds |= uint64_t(1) << k;
    }
    return kinds;
}

void Engine::CloseHoles(KindList& k) {
    size_t w = 0;
    for (size_t i = 0; i < k.items.size(); ++i) {
        if (Component* c = k.items[i]) {
            // Order is kept and moved components get their new place: [A, null, B] becomes [A, B],
            // and B's slot goes from 2 to 1.
            if (w != i) k.slots[c] = static_cast<uint32_t>(w);
            k.items[w++] = c;
        }
    }
    k.items.resize(w);
    k.holes = false;
}

void Engine::QueueStart(Component* c) {
    if (c->startQueued_ || c->started_) return;
    c->startQueued_ = true;
    pendingStarts_.push_back(c);
}

void Engine::RunPendingStarts() {
    // A Start may enable other components; they are started in a further round of this same call.
    while (!pendingStarts_.empty()) {
        // Starts queued meanwhile go to the next round; both buffers keep their capacity.
        std::vector<Ref<Component>> list;
        list.swap(spareStarts_);
        list.assign(std::make_move_iterator(pendingStarts_.begin()), std::make_move_iterator(pendingStarts_.end()));
        pendingStarts_.clear();
        for (auto& r : list) {
            Component* c = r.Get();
            if (!c) continue;
            // Cleared before the checks below, so a component skipped as disabled can be queued
            // again later.
            c->startQueued_ = false;
            if (c->started_) continue;
            if (!c->isActiveAndEnabled()) continue;  // queued again when it is enabled
            // Must come before ArmFrameCalls, as FrameCallOf gives no call to a component that has
            // not started.
            c->started_ = true;
            ArmFrameCalls(c);
            c->Start();
        }
        list.clear();
        if (list.capacity() > spareStarts_.capacity()) spareStarts_.swap(list);
    }
}

namespace {
using Call = void (*)(Component*);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
// The function a virtual call of the hook on `c` would reach, looked up once (a GNU extension): the
// walk then calls it straight, as the call through the table would.
template <void (Component::*Hook)()>
Call Resolved(Component* c) {
    return (Call)(c->*Hook);
}
#pragma GCC diagnostic pop
#else
template <void (Component::*Hook)()>
Call Resolved(Component*) {
    // Without the extension, a lambda with no captures serves as the plain function pointer and
    // makes the virtual call each time.
    return [](Component* c) { (c->*Hook)(); };
}
#endif
}  // namespace

Engine::FrameCall Engine::FrameCallOf(Component* c, int list) {
    // None before the start, nor for a sleeping update.
    if (!c->started_ || (list == kUpdateList && c->updateAsleep_)) return nullptr;
    switch (list) {
    case kUpdateList: return Resolved<&Component::Update>(c);
    case kLateList: return Resolved<&Component::LateUpdate>(c);
    default: return Resolved<&Component::FixedUpdate>(c);
    }
}

void Engine::ArmFrameCalls(Component* c) {
    // Works the calls out again after the started or asleep state changed; lists the component is
    // not in are passed over.
    for (int i = 0; i < 3; ++i)
        if (c->slots_[i] >= 0) frameLists_[i][static_cast<size_t>(c->slots_[i])].call = FrameCallOf(c, i);
}

void Engine::RunList(int which) {
    std::vector<FrameEntry>& list = frameLists_[which];
    // Components listed meanwhile wait for the next walk; the list may grow, so entries are read
    // by index.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, because the call may add entries and move the list's storage. A null call marks
        // an entry that was unlisted, has not started or is asleep.
        const FrameEntry e = list[i];
        if (e.call) e.call(e.component);
    }
    // Compact the tombstones left by components that were disabled or destroyed.
    if (!tombstones_[which]) return;
    tombstones_[which] = false;
    size_t w = 0;
    // Runs to the current size, not `n`, so entries added during the walk are kept and renumbered
    // too.
    for (size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i].component) {
            c->slots_[which] = static_cast<int>(w);
            list[w++] = list[i];
        }
    }
    list.resize(w);
}

void Engine::Frame(double realDelta) {
    // The negated comparison also catches NaN; a negative or infinite delta likewise becomes a
    // frame of zero length.
    if (!(realDelta >= 0.0) || !std::isfinite(realDelta)) realDelta = 0.0;
    ++Time::frameCount_;
    Time::realtime_ += realDelta;
    // Only game time is capped: with a maximum of 0.1, a stall of 0.5 s adds 0.5 to the real time
    // but 0.1 to the unscaled time.
    float unscaled = static_cast<float>(std::min<double>(realDelta, Time::maximumDeltaTime_));
    Time::unscaledDeltaTime_ = unscaled;
    Time::unscaledTime_ += unscaled;
    float scaled = unscaled * Time::timeScale_;
    double frameTime = Time::time_ + scaled;

    // The list is held for the whole phase: a system added or removed meanwhile makes a new one,
    // and the old one lives on until the frame ends.
    struct FrameDepth {
        Engine& e;
        explicit FrameDepth(Engine& engine) : e(engine) { ++e.frameDepth_; }
        ~FrameDepth() {
            if (--e.frameDepth_ == 0) e.retiredSnapshots_.clear();
        }
    } depth(*this);
    auto eachSystem = [this](auto&& call) {
        for (auto* s : Systems()) call(s);
    };
    RunPendingStarts();
    eachSystem([&](EngineSystem* s) { s->OnFrameStart(); });

    // Fixed steps catch up with the frame's game time.
    double savedTime = Time::time_;
    // With a step of 0.02, a fixed time of 0.04 and a frame time of 0.07, one step runs to 0.06
    // and the rest waits for a later frame. The small tolerance keeps rounding from delaying a
    // step that is due. The step must be above zero, or the loop would not end.
    while (Time::fixedTime_ + Time::fixedDeltaTime_ <= frameTime + 1e-7) {
        Time::fixedTime_ += Time::fixedDeltaTime_;
        Time::inFixedStep_ = true;
        // Inside a step the game time reads as the fixed time; the frame's own time is set after
        // the loop.
        Time::time_ = Time::fixedTime_;
        RunList(kFixedList);
        eachSystem([&](EngineSystem* s) { s->OnFixedStep(Time::fixedDeltaTime_); });
        routines_->RunAfterFixedStep();
        Time::inFixedStep_ = false;
        // Components enabled during this step are started before the next one, so they can take
        // part in it.
        RunPendingStarts();
    }
    (void)savedTime;
    Time::time_ = frameTime;
    Time::deltaTime_ = scaled;

    // Catches components enabled by OnFrameStart when no fixed step ran, so they still get their
    // Update in this frame.
    RunPendingStarts();
    eachSystem([&](EngineSystem* s) { s->OnBeforeUpdate(); });
    RunList(kUpdateList);
    eachSystem([&](EngineSystem* s) { s->OnAfterUpdate(); });
    routines_->RunAfterUpdate(Time::frameCount_, Time::time_, Time::realtime_);
    RunList(kLateList);
    eachSystem([&](EngineSystem* s) { s->OnLateUpdate(); });
    eachSystem([&](EngineSystem* s) { s->OnRender(); });
    routines_->RunEndOfFrame();
    eachSystem([&](EngineSystem* s) { s->OnFrameEnd(); });
    // Comes last, so an object passed to Destroy during the frame still takes part in its
    // remaining phases and rendering.
    ProcessDestroyQueue();
}

void Engine::RunFrames(int frames) {
    // Each frame advances by the configured delta and not by the clock, so the same count covers
    // the same real-time amount in every run.
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(config_.virtualDelta);
}

void Engine::RunSeconds(double seconds) {
    // Part frames are rounded up: 1 s at 0.3 s a frame gives 4 frames. The subtraction keeps a
    // rounding error such as 60.0000000000001 from costing a 61st.
    int frames = static_cast<int>(std::ceil(seconds / config_.virtualDelta - 1e-9));
    RunFrames(frames);
}

bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is tested before each frame and once after the last, so one that already holds
    // runs no frame.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        if (quitRequested_) return false;
        Frame(config_.virtualDelta);
    }
    return done();
}

uint64_t Engine::NextSystemsKey() {
    // The counter is shared by the whole process, so two engines never get the same key.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

void Engine::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
    systems_.push_back(system);
    systemsKey_ = NextSystemsKey();
    DropSystemsSnapshot();
    // A stable sort, so systems with equal Order run in the order they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
}

// A phase under way goes on with its old snapshot and may still call the removed system, which
// must therefore outlive that phase.
void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems_, system);
    systemsKey_ = NextSystemsKey();
    DropSystemsSnapshot();
}

void Engine::DropSystemsSnapshot() {
    // During a frame some loop may be walking this snapshot, so it is set aside until the
    // outermost frame ends.
    if (frameDepth_ > 0 && systemsSnapshot_) retiredSnapshots_.push_back(std::move(systemsSnapshot_));
    systemsSnapshot_.reset();
}

const std::vector<EngineSystem*>& Engine::Systems() {
    // Built on first use after a change, so frames without changes share one copy.
    if (!systemsSnapshot_) systemsSnapshot_ = std::make_shared<const std::vector<EngineSystem*>>(systems_);
    return *systemsSnapshot_;
}

// Application -----------------------------------------------------------------------------

void Engine::ForEachComponent(const std::function<void(Component*)>& fn) {
    // References are gathered before any call, because `fn` may destroy or disable components;
    // each one is checked again just before its turn.
    std::vector<Ref<Component>> all;
    for (SceneObject* r : AllRoots()) {
        std::vector<SceneObject*> todo{r};
        while (!todo.empty()) {
            SceneObject* o = todo.back();
            todo.pop_back();
            if (!o->activeInHierarchy()) continue;
            for (auto& c : o->components()) all.push_back(c.get());
            for (Transform* c : o->transform()->children()) todo.push_back(c->gameObject());
        }
    }
    for (auto& r : all)
        if (Component* c = r.Get(); c && c->isActiveAndEnabled()) fn(c);
}

void Engine::SendApplicationPause(bool paused) {
    ForEachComponent([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachComponent([focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::Shutdown() {
    // The quit hooks run once: after an explicit Shutdown, the destructor's call returns here.
    if (shutDown_) return;
    shutDown_ = true;
    quitting_ = true;
    ForEachComponent([](Component* c) { c->OnApplicationQuit(); });
}

}  // namespace eng
