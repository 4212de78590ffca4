/*
 * Answers a load from the cache, joins it to a load of the same path already running, or starts a
 * new request. A cached answer reaches the callback inside the load call itself; the others arrive
 * from Update, which polls the requests, stores each finished result and then runs its callbacks
 * in the order they were added. Generic objects and sprites follow the same path through separate
 * caches and queues, so one path can be held in both.
 */
#include "app/ResourceLoader.h"

#include "engine/core/Log.h"

namespace {
// A request for path; with no loader for the kind it completes with nothing in the next update.
std::shared_ptr<eng::ResourceRequestState> StartRequest(std::type_index type, const std::string& path) {
    // Stays null when the kind has no loader or the loader returns no request; both cases get the
    // finished, empty state below, so Update needs no special case.
    std::shared_ptr<eng::ResourceRequestState> request;
    if (eng::Resources::HasLoader(type))
        request = eng::Resources::LoadAsyncErased(type, VLResources::Prefixed(ResourceType::IP_SPECIFIC, path));
    if (!request) {
        request = std::make_shared<eng::ResourceRequestState>();
        request->done = true;
    }
    return request;
}
}  // namespace

void ResourceLoader::LoadErased(std::type_index type, const std::string& path, Callback cb) {
    if (!cb) {
        eng::Log::Error("ResourceLoader", "Load of " + path + " without a callback");
        return;
    }
    auto it = loadedResources.find(path);
    if (it != loadedResources.end()) {
        // One path holds one object; a request of another kind gets nothing rather than a wrong cast.
        cb(it->second.type == type ? it->second.asset : nullptr);
        return;
    }
    // Keeps at most one entry per path in the queue, whatever the kind.
    for (auto& entry : loadingObjects)
        if (entry.identifier == path) {
            if (entry.type == type) {
                entry.callbacks.push_back(std::move(cb));
            } else {
                // A caller asking for another kind still gets its answer when the running load
                // ends, but the wrapper drops the asset and passes null.
                entry.callbacks.push_back([cb = std::move(cb)](const Asset&) { cb(nullptr); });
            }
            return;
        }
    LoadObject entry;
    entry.identifier = path;
    entry.type = type;
    entry.callbacks.push_back(std::move(cb));
    entry.resourceRequest = StartRequest(type, path);
    loadingObjects.push_back(std::move(entry));
}

void ResourceLoader::LoadSprite(const std::string& path, SpriteCallback cb) {
    if (!cb) {
        eng::Log::Error("ResourceLoader", "LoadSprite of " + path + " without a callback");
        return;
    }
    auto it = loadedSprites.find(path);
    if (it != loadedSprites.end()) {
        cb(it->second);
        return;
    }
    for (auto& entry : loadingSprites)
        if (entry.identifier == path) {
            entry.callbacks.push_back(std::move(cb));
            return;
        }
    SpriteObject entry;
    entry.identifier = path;
    entry.callbacks.push_back(std::move(cb));
    entry.resourceRequest = StartRequest(std::type_index(typeid(eng::Sprite)), path);
    loadingSprites.push_back(std::move(entry));
}

void ResourceLoader::Update() {
    for (size_t i = 0; i < loadingObjects.size();) {
        LoadObject& entry = loadingObjects[i];
        if (!entry.resourceRequest || !entry.resourceRequest->done) {
            ++i;
            continue;
        }
        // The entry is moved out and erased before any callback runs, because a callback may call
        // Load or ClearCache and change the vector under a reference. The index stays put after
        // the erase: with A, B, C and B done at i = 1, the list becomes A, C and i = 1 is now C.
        LoadObject done = std::move(entry);
        loadingObjects.erase(loadingObjects.begin() + static_cast<std::ptrdiff_t>(i));
        // The void pointer is accepted only if the request reports the kind that was asked for;
        // otherwise the result is null.
        Asset asset = done.resourceRequest->type == done.type ? done.resourceRequest->asset : nullptr;
        // Stored before the callbacks, so one that asks for the same path again hits the cache. A
        // null result is stored too, and later loads of that path get null without a new request
        // until it is unloaded.
        loadedResources[done.identifier] = Cached{done.type, asset};
        for (auto& cb : done.callbacks) cb(asset);
    }
    for (size_t i = 0; i < loadingSprites.size();) {
        SpriteObject& entry = loadingSprites[i];
        if (!entry.resourceRequest || !entry.resourceRequest->done) {
            ++i;
            continue;
        }
        SpriteObject done = std::move(entry);
        loadingSprites.erase(loadingSprites.begin() + static_cast<std::ptrdiff_t>(i));
        std::shared_ptr<eng::Sprite> sprite;
        if (done.resourceRequest->type == std::type_index(typeid(eng::Sprite)))
            sprite = std::static_pointer_cast<eng::Sprite>(done.resourceRequest->asset);
        loadedSprites[done.identifier] = sprite;
        for (auto& cb : done.callbacks) cb(sprite);
    }
}

// Drops the cached references only: a load still running is untouched and fills the cache when it
// ends. The erases come before the sweep, since a cached reference would keep the asset in use.
void ResourceLoader::Unload(const std::string& path, bool performGCCollect) {
    loadedResources.erase(path);
    loadedSprites.erase(path);
    if (performGCCollect) eng::Resources::UnloadUnusedAssets();
}

// Loads in progress are forgotten together with their callbacks, which then never run.
void ResourceLoader::ClearCache() {
    loadingObjects.clear();
    loadingSprites.clear();
    loadedResources.clear();
    loadedSprites.clear();
}
