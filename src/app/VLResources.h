/*
 * Puts a folder prefix before a resource path and hands the result to the engine's loader. Load,
 * LoadAll and LoadAsync differ only in the engine call they forward to, and all build the path
 * through Prefixed.
 */
#pragma once
// The app's packaged resources by path under the folder its ResourceType names.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"

enum class ResourceType { NONE = 0, SHARED = 1, IP_SPECIFIC = 2 };

class VLResources {
public:
    static std::string GetPrefixForResourceType(ResourceType type);
    static std::string Prefixed(ResourceType type, std::string_view path) {
        // The prefix already ends in a slash, so IP_SPECIFIC with "a/b" gives "IPSpecific/a/b";
        // NONE leaves the path unchanged.
        return GetPrefixForResourceType(type) + std::string(path);
    }
    template <typename T>
    static std::shared_ptr<T> Load(ResourceType type, std::string_view path) {
        return eng::Resources::Load<T>(Prefixed(type, path));
    }
    template <typename T>
    static std::vector<std::shared_ptr<T>> LoadAll(ResourceType type, std::string_view path) {
        return eng::Resources::LoadAll<T>(Prefixed(type, path));
    }
    template <typename T>
    static eng::ResourceRequest<T> LoadAsync(ResourceType type, std::string_view path) {
        return eng::Resources::LoadAsync<T>(Prefixed(type, path));
    }
};
