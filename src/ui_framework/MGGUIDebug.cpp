#include "ui_framework/MGGUIDebug.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace MGGUI {

DebugLogLevels MGGUIDebug::DebugLevel = static_cast<DebugLogLevels>(0);

namespace {
constexpr std::string_view kSource = "MGGUI";

std::string WithContext(std::string_view message, const eng::Object* context) {
    std::string out(message);
    if (auto* go = dynamic_cast<const eng::SceneObject*>(context)) out += " (" + go->name() + ")";
    return out;
}
}  // namespace

void MGGUIDebug::Log(std::string_view message, bool isNormal) { Log(message, nullptr, isNormal); }

void MGGUIDebug::Log(std::string_view message, const eng::Object* context, bool isNormal) {
    if (Shows(DebugLogLevels::All) || (isNormal && Shows(DebugLogLevels::Normal)))
        eng::Log::Info(kSource, WithContext(message, context));
}

void MGGUIDebug::LogWarning(std::string_view message, const eng::Object* context) {
    if (Shows(DebugLogLevels::All)) eng::Log::Warn(kSource, WithContext(message, context));
}

void MGGUIDebug::LogError(std::string_view message, const eng::Object* context) {
    if (Shows(DebugLogLevels::Normal)) eng::Log::Error(kSource, WithContext(message, context));
}

void MGGUIDebug::LogException(const std::exception& e, const eng::Object* context) {
    if (Shows(DebugLogLevels::Normal)) eng::Log::Error(kSource, WithContext(e.what(), context));
}

}  // namespace MGGUI
