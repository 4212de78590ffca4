#pragma once
// The game's content by resource path: text, bytes, JSON, templates and any asset kind that a
// library registers a loader for (textures, sprites, sounds, meshes), at once or over frames, cached.
//
// A resource path names a file under the resource root without its extension, with "/" between
// folders: "IPSpecific/Track Data/Tracks/Level_1_1". Each asset kind lists the extensions it accepts
// and they are tried in that order (text: .txt .json .bytes; JSON: .json; templates: .template.json;
// scenes: .scene.json). A path that already ends in one of them is taken as it is.
// The root is SP_RESOURCES_DIR, or the environment variable SLIDEPARK_RESOURCES, or SetRoot().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

// Raw text or bytes of a resource file.
struct TextAsset {
    std::string path;  // resource path
    std::string text;  // the file's bytes (UTF-8 text, BOM removed)
    const std::string& bytes() const { return text; }
};

// What a loader is given.
struct AssetSource {
    std::string path;      // resource path as asked
    std::string filePath;  // the file found
    std::string bytes;     // its contents
};

// An asynchronous load: done on a later frame; merged with other requests for the same asset.
class ResourceRequestState;
template <typename T>
class ResourceRequest {
public:
    explicit ResourceRequest(std::shared_ptr<ResourceRequestState> s) : s_(std::move(s)) {}
    bool isDone() const;
    float progress() const;
    std::shared_ptr<T> asset() const;
    // Called on the main thread when done (at once when already done).
    void OnDone(std::function<void(std::shared_ptr<T>)> fn) const;

private:
    std::shared_ptr<ResourceRequestState> s_;
};

namespace Resources {
using LoaderFn = std::function<std::shared_ptr<void>(const AssetSource&)>;

// Resource root ------------------------------------------------------------------------------
const std::string& Root();
void SetRoot(std::string dir);

// Files ------------------------------------------------------------------------------------
// The file for a resource path, trying the extensions in order; empty when none exists.
// Paths that would leave the root ("..", absolute) are refused.
std::string Locate(std::string_view path, const std::vector<std::string>& extensions);
bool Exists(std::string_view path, const std::vector<std::string>& extensions);
// Every resource path in a folder (recursively), sorted by name; folders first at each level.
std::vector<std::string> ListFolder(std::string_view folder, const std::vector<std::string>& extensions);

// Typed assets -------------------------------------------------------------------------------
void RegisterLoader(std::type_index type, std::string typeName, std::vector<std::string> extensions, LoaderFn loader);
template <typename T>
void RegisterLoader(std::string typeName, std::vector<std::string> extensions,
                    std::function<std::shared_ptr<T>(const AssetSource&)> loader) {
    RegisterLoader(std::type_index(typeid(T)), std::move(typeName), std::move(extensions),
                   [loader = std::move(loader)](const AssetSource& s) { return std::shared_ptr<void>(loader(s)); });
}
bool HasLoader(std::type_index type);
const std::vector<std::string>* ExtensionsOf(std::type_index type);

std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
// The asset at the path, from the cache or loaded now; null (logged) when missing or bad.
template <typename T>
std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
}
// The asset if it is cached, without loading.
std::shared_ptr<void> FindLoadedErased(std::type_index type, std::string_view path);

std::shared_ptr<ResourceRequestState> LoadAsyncErased(std::type_index type, std::string_view path);
template <typename T>
ResourceRequest<T> LoadAsync(std::string_view path) {
    return ResourceRequest<T>(LoadAsyncErased(std::type_index(typeid(T)), path));
}

std::vector<std::shared_ptr<void>> LoadAllErased(std::type_index type, std::string_view folder);
// Every asset of the kind in the folder and its subfolders, in folder order.
template <typename T>
std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& p : LoadAllErased(std::type_index(typeid(T)), folder)) out.push_back(std::static_pointer_cast<T>(p));
    return out;
}
// Every cached asset of a kind (the game's "find loaded assets of a type").
template <typename T>
std::vector<std::shared_ptr<T>> FindLoaded();
std::vector<std::shared_ptr<void>> FindLoadedOfType(std::type_index type);

// Conveniences ------------------------------------------------------------------------------
std::optional<std::string> LoadText(std::string_view path);
std::optional<std::string> LoadBytes(std::string_view path);
std::shared_ptr<const nlohmann::json> LoadJson(std::string_view path);

// Cache ------------------------------------------------------------------------------------
// Drops the cached asset of every kind at the path (holders keep theirs).
void Unload(std::string_view path);
// Drops cached assets that nobody else holds; returns how many went.
int UnloadUnusedAssets();
void ClearCache();
size_t CachedCount();

// Finishes pending asynchronous loads; the engine calls it once per frame.
void Update();
// Requests still pending.
size_t PendingCount();
}  // namespace Resources

// Shared state of an asynchronous load.
class ResourceRequestState {
public:
    std::type_index type = std::type_index(typeid(void));
    std::string path;
    bool done = false;
    std::shared_ptr<void> asset;
    std::vector<std::function<void(const std::shared_ptr<void>&)>> callbacks;
    long queuedFrame = 0;
};

template <typename T>
bool ResourceRequest<T>::isDone() const {
    return !s_ || s_->done;
}
template <typename T>
float ResourceRequest<T>::progress() const {
    return isDone() ? 1.0f : 0.0f;
}
template <typename T>
std::shared_ptr<T> ResourceRequest<T>::asset() const {
    return s_ ? std::static_pointer_cast<T>(s_->asset) : nullptr;
}
template <typename T>
void ResourceRequest<T>::OnDone(std::function<void(std::shared_ptr<T>)> fn) const {
    if (!fn) return;
    if (isDone()) {
        fn(asset());
        return;
    }
    s_->callbacks.push_back([fn = std::move(fn)](const std::shared_ptr<void>& a) { fn(std::static_pointer_cast<T>(a)); });
}

template <typename T>
std::vector<std::shared_ptr<T>> Resources::FindLoaded() {
    std::vector<std::shared_ptr<T>> out;
    for (auto& p : FindLoadedOfType(std::type_index(typeid(T)))) out.push_back(std::static_pointer_cast<T>(p));
    return out;
}

}  // namespace eng
