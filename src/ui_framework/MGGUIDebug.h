#pragma once
// The screen library's levelled debug log; silent until a host raises the level.

#include <exception>
#include <string>
#include <string_view>

namespace eng {
class Object;
}

namespace MGGUI {

enum class DebugLogLevels : int { None = 1, Normal = 2, All = 3 };

class MGGUIDebug {
public:
    // 0 at start: none of the named levels, so nothing is written.
    static DebugLogLevels DebugLevel;

    // Written at All, or at Normal and above when isNormal.
    static void Log(std::string_view message, bool isNormal = false);
    static void Log(std::string_view message, const eng::Object* context, bool isNormal = false);
    // Written at All only.
    static void LogWarning(std::string_view message, const eng::Object* context = nullptr);
    // Written at Normal and above.
    static void LogError(std::string_view message, const eng::Object* context = nullptr);
    static void LogException(const std::exception& e, const eng::Object* context = nullptr);

    // Whether a line "at level `level`" would be written now.
    static bool Shows(DebugLogLevels level) { return static_cast<int>(DebugLevel) >= static_cast<int>(level); }
};

}  // namespace MGGUI
