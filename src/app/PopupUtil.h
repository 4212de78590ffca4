/*
 * Declares the static calls through which a popup is named by identifier, shown with one callback
 * per possible answer, and hidden again under the same identifier.
 */
#pragma once
// The one way to show a message popup by identifier, with callbacks for the player's answer.

#include <functional>
#include <string>

// The answer a popup is closed with; PopupViewController's button handlers each pass one of these
// to the popup controller.
enum class PopupActionType { None = 0, Close = 1, Yes = 2, No = 3, ExtraAction1 = 4 };

class PopupUtil {
public:
    using Action = std::function<void()>;
    static void Show(const std::string& identifier, bool animated, Action onClose);
    // The overloads differ only in how many answers get a callback; the callback order is yes, no,
    // cancel, extra.
    static void Show(const std::string& identifier, bool animated, Action onYes, Action onNo);
    static void Show(const std::string& identifier, bool animated, Action onYes, Action onNo, Action onCancel);
    static void Show(const std::string& identifier, bool animated, Action onYes, Action onNo, Action onCancel,
                     Action onExtraAction);
    static void Hide(const std::string& identifier, bool animated, PopupActionType actionType);
    static void CloseAll(bool animated);
    static bool IsShowingAnyPopup();
};
