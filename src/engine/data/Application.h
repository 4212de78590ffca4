#pragma once
// What the game asks of the device and the running application: reachability, language, memory,
// version, platform, opening a URL and quitting. Each answer can be set (tests, command line).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// The platform's language list, in its order; `Unknown` for a language it does not list.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English, Estonian,
    Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean,
    Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish,
    Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown
};

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, TvOS };

class Application {
public:
    // Reachable (LAN) unless set otherwise.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability r);

    // From $LC_ALL, $LC_MESSAGES or $LANG ("de_DE.UTF-8" -> German, "zh_CN" -> ChineseSimplified,
    // "zh_TW" -> ChineseTraditional), unless set.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    static void ResetSystemLanguage();
    static SystemLanguage LanguageFromLocale(std::string_view locale);
    static const char* LanguageName(SystemLanguage language);

    // Physical memory in MB (from the system unless set).
    static int systemMemorySize();
    static void SetSystemMemorySize(int megabytes);

    static std::string version();  // "1.0.0" unless set
    static void SetVersion(std::string v);
    static std::string identifier();  // the application id
    static void SetIdentifier(std::string id);
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    static bool isMobilePlatform();

    // Desktop: the URL is logged ("Application" source) and handed to the hook when one is set.
    static void OpenURL(std::string_view url);
    static void SetOpenUrlHook(std::function<void(const std::string&)> hook);

    // Asks the main loop to end after the current frame; the loop reads quitRequested().
    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();
    // Called once when Quit is first asked (e.g. the loop's own stop).
    static void SetQuitHook(std::function<void()> hook);
};

}  // namespace eng
