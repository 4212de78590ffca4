#pragma once
// Desktop stand-in for the native SDK's consent side: answers "getConfigAll" with the SDK's default
// configuration (which holds the consent texts), and says whether a consent screen is answered by
// itself, standing in for the player's tap when nobody can tap (headless runs).

#include <optional>
#include <string>

namespace platform {

class DesktopSdkConsent {
public:
    // Resource the desktop SDK ships as its default configuration.
    static constexpr const char* kDefaultConfig = "Dodozavazi/defaultGameConfig";
    // Environment variable that chooses the automatic answer: "accept", "decline" or "wait".
    static constexpr const char* kEnvironmentVariable = "SLIDEPARK_CONSENT";

    enum class AutoAnswer { None = 0, Accept = 1, Decline = 2 };

    struct Settings {
        AutoAnswer autoAnswer = AutoAnswer::None;
        double answerDelaySeconds = 0.5;  // real time the "player" takes to read the screen
        std::optional<std::string> configText;  // replaces the shipped configuration (tests)
    };
    static Settings& settings();
    static void ResetForTests() { settings() = Settings{}; }

    // Headless runs accept unless the environment variable says otherwise; windowed runs wait for
    // the player unless it says otherwise. False (with a message) for an unknown value.
    static bool Configure(bool headless, std::string* error);
    static bool ParseAnswer(const std::string& text, AutoAnswer& out);

    // The configuration text "getConfigAll" answers.
    static std::string ConfigAll();
};

}  // namespace platform
