#pragma once
// Shader property ids and the global values every material sees ("_GLOBAL_COLOR", "_PROBE_TEXTURE",
// "_RealTime"); a material's own value of the same name wins.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class Texture2D;

class Shader {
public:
    // A stable id per property name (the same name always gives the same id).
    static int PropertyToID(std::string_view name);
    static std::string NameOfID(int id);

    static void SetGlobalFloat(std::string_view name, float v);
    static void SetGlobalColor(std::string_view name, const Color& c);
    static void SetGlobalVector(std::string_view name, const Vector4& v) { SetGlobalColor(name, v); }
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture2D> t);
    static void SetGlobalFloat(int id, float v) { SetGlobalFloat(NameOfID(id), v); }
    static void SetGlobalColor(int id, const Color& c) { SetGlobalColor(NameOfID(id), c); }
    static void SetGlobalTexture(int id, std::shared_ptr<Texture2D> t) { SetGlobalTexture(NameOfID(id), std::move(t)); }
    static float GetGlobalFloat(std::string_view name, float fallback = 0.0f);
    static Color GetGlobalColor(std::string_view name, const Color& fallback = Color(0.0f));
    static bool HasGlobalColor(std::string_view name);
    static std::shared_ptr<Texture2D> GetGlobalTexture(std::string_view name);
    static void ClearGlobals();

    // Materials whose shader's level of detail is above this draw with the simple lit shader.
    static inline int globalMaximumLOD = 1000;
};

}  // namespace eng
