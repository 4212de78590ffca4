/*
 * Puts a typed interface over a type-erased loader: Load<T> records the kind as a type_index and
 * wraps the callback, and the implementation stores plain void pointers beside that kind. Results
 * are cached by path alone, so a path belongs to the first kind loaded under it until Unload or
 * ClearCache. Sprites have their own call, cache and queue.
 */
#pragma once
// Loads app resources under "IPSpecific/" over frames, caches them per path and joins requests
// for a path that is already loading; callbacks run from its per-frame update.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "app/Singleton.h"
#include "app/VLResources.h"
#include "engine/ui/Sprite.h"

class ResourceLoader : public Singleton<ResourceLoader> {
public:
    using Asset = std::shared_ptr<void>;
    using Callback = std::function<void(const Asset&)>;
    using SpriteCallback = std::function<void(const std::shared_ptr<eng::Sprite>&)>;

    // Asks for the per-frame Update, without which no queued request would ever be delivered.
    ResourceLoader() { SetFrameCallbacks(eng::kUpdate); }

    // Delivers the object of kind T at "IPSpecific/" + path (null when there is none).
    template <typename T>
    void Load(const std::string& resourceLoadPath, std::function<void(const std::shared_ptr<T>&)> loadedCallback) {
        // The static cast relies on LoadErased handing over either an object stored under this
        // same T or null.
        LoadErased(std::type_index(typeid(T)), resourceLoadPath,
                   [cb = std::move(loadedCallback)](const Asset& a) { cb(std::static_pointer_cast<T>(a)); });
    }
    void LoadErased(std::type_index type, const std::string& resourceLoadPath, Callback loadedCallback);
    void LoadSprite(const std::string& resourceLoadPath, SpriteCallback loadedCallback);
    void Unload(const std::string& path, bool performGCCollect);
    template <typename T>
    void UnloadAndLoad(const std::string& unloadPath, const std::string& loadPath,
                       std::function<void(const std::shared_ptr<T>&)> callback) {
        // Unloading first means that equal paths give a fresh load instead of the cached object.
        // The asset sweep is left out here.
        Unload(unloadPath, false);
        Load<T>(loadPath, std::move(callback));
    }
    void ClearCache();

    // Also true for a path whose load ended with null; it says that an answer is stored, not that
    // an object exists.
    bool IsCached(const std::string& path) const { return loadedResources.count(path) > 0; }
    bool IsSpriteCached(const std::string& path) const { return loadedSprites.count(path) > 0; }
    // Counts entries, not callers: three loads of one path are one, but the same path loading as
    // object and as sprite is two.
    size_t LoadingCount() const { return loadingObjects.size() + loadingSprites.size(); }

    void Update() override;

private:
    // Keeps the kind next to the asset because a shared_ptr<void> no longer tells what it points
    // to.
    struct Cached {
        // type_index has no default constructor, so void serves as the initial value.
        std::type_index type = std::type_index(typeid(void));
        Asset asset;
    };
    struct LoadObject {
        std::string identifier;
        std::type_index type = std::type_index(typeid(void));
        // The caller that started the load comes first, followed by those that joined it.
        std::vector<Callback> callbacks;
        std::shared_ptr<eng::ResourceRequestState> resourceRequest;
    };
    struct SpriteObject {
        std::string identifier;
        std::vector<SpriteCallback> callbacks;
        std::shared_ptr<eng::ResourceRequestState> resourceRequest;
    };
    std::map<std::string, Cached> loadedResources;
    std::vector<LoadObject> loadingObjects;
    std::map<std::string, std::shared_ptr<eng::Sprite>> loadedSprites;
    std::vector<SpriteObject> loadingSprites;
};
