/*
 * Finds resource files under a root folder, turns them into typed assets through registered
 * loaders, and shares the results through a cache. One State, built on first use, holds the root,
 * the loaders, the cache, the pending requests and a recursive mutex. A load goes from cache
 * lookup to loader lookup, then through Locate, ReadFile and the loader, and only a non-null
 * result is cached. Asynchronous requests merely queue up: Update loads them and runs their
 * callbacks on its own thread, so they finish only if it keeps being called.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#ifndef SP_RESOURCES_DIR
// A relative fallback like this one is resolved against the process's working directory.
#define SP_RESOURCES_DIR "resources"
#endif

namespace fs = std::filesystem;

namespace eng {
namespace {

struct Loader {
    std::string typeName;
    std::vector<std::string> extensions;
    Resources::LoaderFn load;
};

struct State {
    // Recursive because a loader runs with the lock held and may itself load other assets on the
    // same thread.
    std::recursive_mutex mutex;
    std::string root;
    std::unordered_map<std::type_index, Loader> loaders;
    // Keyed by type and by the path as asked, so "cfg" and "cfg.json" get separate entries even
    // when they reach the same file.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<ResourceRequestState>> pending;
};

// Declared early because S() needs it. It takes the State as a parameter, since calling S() during
// S()'s own initialisation would re-enter the static.
void RegisterBuiltins(State& s);

State& S() {
    // Initialised once, even with several threads, and never deleted, so destructors that run at
    // program exit can still use it.
    static State* s = [] {
        auto* st = new State();
        // A variable that is set but empty counts as unset.
        if (const char* env = std::getenv("SLIDEPARK_RESOURCES"); env && *env) {
            st->root = env;
        } else {
            st->root = SP_RESOURCES_DIR;
        }
        RegisterBuiltins(*st);
        return st;
    }();
    return *s;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The size test comes first, or the subtraction would wrap for a suffix longer than the
    // string.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Resource paths stay inside the root: no absolute paths, no "..", no empty names.
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    // An embedded null character would cut the name short once it reaches the system's file calls.
    if (path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Checks whole parts only: "a/../b" gives "a", then "..", and is refused, while "a/..b"
    // passes. The last part ends at path.size(), which moves start past the end and stops the
    // loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == ".." || part == ".") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // For an empty file this sets the fail bit on ss, but str() still gives "", so the caller gets
    // an empty string and not nullopt.
    ss << in.rdbuf();
    return ss.str();
}

std::string StripBom(std::string s) {
    // The casts matter where char is signed: the byte 0xEF would then compare as a negative number
    // and never match.
    if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
        static_cast<unsigned char>(s[2]) == 0xBF)
        s.erase(0, 3);
    return s;
}

void RegisterBuiltins(State& s) {
    s.loaders[std::type_index(typeid(TextAsset))] = {
        "TextAsset", {".txt", ".json", ".bytes", ".csv"}, [](const AssetSource& src) -> std::shared_ptr<void> {
            auto a = std::make_shared<TextAsset>();
            a->path = src.path;
            a->text = StripBom(src.bytes);
            return a;
        }};
    s.loaders[std::type_index(typeid(nlohmann::json))] = {
        "Json", {".json"}, [](const AssetSource& src) -> std::shared_ptr<void> {
            // The false argument turns exceptions off: bad input comes back as a discarded value,
            // tested below.
            auto j = nlohmann::json::parse(StripBom(src.bytes), nullptr, false);
            if (j.is_discarded()) {
                Log::Errorf("Resources", "'{}' is not valid JSON", src.path);
                return nullptr;
            }
            return std::make_shared<nlohmann::json>(std::move(j));
        }};
}

// The caller must hold the mutex. Failures return null and are not cached, so the next request for
// the same path tries the file again.
std::shared_ptr<void> LoadLocked(State& s, std::type_index type, std::string_view path) {
    auto key = std::make_pair(type, std::string(path));
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end()) {
        Log::Errorf("Resources", "no loader is registered for the kind of asset asked at '{}'", path);
        return nullptr;
    }
    std::string file = Resources::Locate(path, lit->second.extensions);
    if (file.empty()) return nullptr;
    auto bytes = ReadFile(file);
    if (!bytes) {
        Log::Errorf("Resources", "cannot read '{}'", file);
        return nullptr;
    }
    AssetSource src{std::string(path), file, std::move(*bytes)};
    std::shared_ptr<void> asset;
    try {
        asset = lit->second.load(src);
    } catch (const std::exception& ex) {
        Log::Errorf("Resources", "loading {} '{}' failed: {}", lit->second.typeName, path, ex.what());
        asset = nullptr;
    }
    // Stored only after the loader returns, so other assets it loads on the way enter the cache
    // first.
    if (asset) s.cache[key] = asset;
    return asset;
}

}  // namespace

const std::string& Resources::Root() { return S().root; }

void Resources::SetRoot(std::string dir) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().root = std::move(dir);
    // Cache keys don't include the root, so old entries would otherwise answer for files under the
    // new one. Pending requests stay queued and will load from the new root.
    S().cache.clear();
}

std::string Resources::Locate(std::string_view path, const std::vector<std::string>& extensions) {
    if (!SafePath(path)) {
        Log::Errorf("Resources", "refused resource path '{}'", path);
        return {};
    }
    const std::string base = Root() + "/" + std::string(path);
    std::error_code ec;
    // A path with its extension is tried as it stands first. If "a.json" is no file, the second
    // loop still tries "a.json.json".
    for (const auto& ext : extensions)
        if (EndsWith(path, ext) && fs::is_regular_file(base, ec)) return base;
    // The first extension with a file wins: with {".txt", ".json"}, "a" gives a.txt even if a.json
    // exists too.
    for (const auto& ext : extensions) {
        std::string f = base + ext;
        if (fs::is_regular_file(f, ec)) return f;
    }
    return {};
}

bool Resources::Exists(std::string_view path, const std::vector<std::string>& extensions) {
    return !Locate(path, extensions).empty();
}

std::vector<std::string> Resources::ListFolder(std::string_view folder, const std::vector<std::string>& extensions) {
    std::vector<std::string> out;
    std::string f(folder);
    while (!f.empty() && f.back() == '/') f.pop_back();
    // An empty folder, or one made only of slashes, means the whole root.
    if (!f.empty() && !SafePath(f)) {
        Log::Errorf("Resources", "refused resource folder '{}'", folder);
        return out;
    }
    fs::path dir = fs::path(Root()) / f;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    std::vector<std::pair<std::string, std::string>> found;  // (relative file, resource path)
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Relative to the root and not to the folder, so the result can be passed straight to a
        // load.
        std::string rel = fs::relative(it->path(), Root(), ec).generic_string();
        for (const auto& ext : extensions) {
            if (EndsWith(rel, ext)) {
                // The first matching extension decides what is cut: with {".json"}, "x.scene.json"
                // becomes "x.scene".
                found.emplace_back(rel, rel.substr(0, rel.size() - ext.size()));
                break;
            }
        }
    }
    // Directory iteration has no set order, so sorting makes the result repeatable. It also puts
    // a.json and a.txt side by side, and the loop below then lists "a" once.
    std::sort(found.begin(), found.end());
    for (auto& [rel, path] : found)
        if (out.empty() || out.back() != path) out.push_back(path);
    return out;
}

void Resources::RegisterLoader(std::type_index type, std::string typeName, std::vector<std::string> extensions,
                               LoaderFn loader) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    // Registering a type again replaces its loader, built-in ones included, but assets already
    // cached stay.
    S().loaders[type] = {std::move(typeName), std::move(extensions), std::move(loader)};
}

bool Resources::HasLoader(std::type_index type) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    return S().loaders.count(type) > 0;
}

const std::vector<std::string>* Resources::ExtensionsOf(std::type_index type) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    auto it = S().loaders.find(type);
    // Points into the loader table. Adding other types doesn't move it, but registering this type
    // again changes the list behind it.
    return it == S().loaders.end() ? nullptr : &it->second.extensions;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    return LoadLocked(S(), type, path);
}

std::shared_ptr<void> Resources::FindLoadedErased(std::type_index type, std::string_view path) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    auto it = S().cache.find(std::make_pair(type, std::string(path)));
    return it == S().cache.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<void>> Resources::FindLoadedOfType(std::type_index type) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    std::vector<std::shared_ptr<void>> out;
    // The map sorts by type and then path, so the assets come out in path order.
    for (auto& [key, asset] : S().cache)
        if (key.first == type) out.push_back(asset);
    return out;
}

std::shared_ptr<ResourceRequestState> Resources::LoadAsyncErased(std::type_index type, std::string_view path) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    auto key = std::make_pair(type, std::string(path));
    // Joins a request only while it is still pending. The cache isn't consulted, so even a cached
    // asset arrives through Update.
    if (auto it = S().pending.find(key); it != S().pending.end()) return it->second;
    auto st = std::make_shared<ResourceRequestState>();
    st->type = type;
    st->path = std::string(path);
    st->queuedFrame = Time::frameCount();
    S().pending[key] = st;
    return st;
}

std::vector<std::shared_ptr<void>> Resources::LoadAllErased(std::type_index type, std::string_view folder) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    std::vector<std::shared_ptr<void>> out;
    auto lit = S().loaders.find(type);
    if (lit == S().loaders.end()) {
        Log::Errorf("Resources", "no loader is registered for the kind of asset asked in '{}'", folder);
        return out;
    }
    auto extensions = lit->second.extensions;
    // Assets that fail to load are left out, so the result can be shorter than the folder listing.
    for (const auto& p : ListFolder(folder, extensions))
        if (auto a = LoadLocked(S(), type, p)) out.push_back(std::move(a));
    return out;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto a = Load<TextAsset>(path);
    if (!a) return std::nullopt;
    return a->text;
}

std::optional<std::string> Resources::LoadBytes(std::string_view path) {
    // Bytes are read raw, without the BOM rule of text.
    std::string file = Locate(path, {".bytes", ".txt", ".json", ".bin"});
    if (file.empty()) return std::nullopt;
    return ReadFile(file);
}

std::shared_ptr<const nlohmann::json> Resources::LoadJson(std::string_view path) { return Load<nlohmann::json>(path); }

void Resources::Unload(std::string_view path) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    // Keys start with the type, so finding a path under every type takes a full scan.
    std::erase_if(S().cache, [&](const auto& kv) { return kv.first.second == path; });
}

int Resources::UnloadUnusedAssets() {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    // One pass may free assets that held others (a sprite holding its texture): repeat until stable.
    int total = 0;
    for (;;) {
        size_t before = S().cache.size();
        // A count of 1 means that the cache is the only holder.
        std::erase_if(S().cache, [](const auto& kv) { return kv.second.use_count() == 1; });
        size_t removed = before - S().cache.size();
        total += static_cast<int>(removed);
        if (removed == 0) break;
    }
    return total;
}

void Resources::ClearCache() {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().cache.clear();
}

size_t Resources::CachedCount() {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    return S().cache.size();
}

// Works in two phases: loading under the lock, then callbacks after its release, so callbacks
// don't run while this function holds the mutex.
void Resources::Update() {
    std::vector<std::shared_ptr<ResourceRequestState>> ready;
    {
        std::lock_guard<std::recursive_mutex> lock(S().mutex);
        long frame = Time::frameCount();
        for (auto it = S().pending.begin(); it != S().pending.end();) {
            // A request made during a frame finishes on a later one, as the game expects. One
            // stamped by a clock that has since restarted (a new engine) is finished too, or it
            // would wait until the new count passed the old one.
            if (it->second->queuedFrame != frame) {
                ready.push_back(it->second);
                it = S().pending.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& r : ready) r->asset = LoadLocked(S(), r->type, r->path);
    }
    for (auto& r : ready) {
        // Set before the callbacks run, so an OnDone made inside one is called at once. A failed
        // load is done too, with a null asset.
        r->done = true;
        // The list is moved out first, so the loop never walks a vector that a callback could
        // change.
        auto callbacks = std::move(r->callbacks);
        r->callbacks.clear();
        for (auto& cb : callbacks) cb(r->asset);
    }
}

size_t Resources::PendingCount() {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    // Requests leave the queue before their callbacks run, so a callback doesn't see its own
    // request counted.
    return S().pending.size();
}

}  // namespace eng
