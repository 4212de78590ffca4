/*
 * Turns pointer events on a held control into press and release calls on the display, found by
 * handler name through reflection.
 */
#include "race/screens/HUDPressButton.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "race/screens/GameHUDViewController.h"

void HUDPressButton::Send(bool down) {
    // Lifting, sliding off and disabling can each report a release, but repeats stop here: down,
    // up, exit calls the handler twice.
    if (down == isDown) return;
    isDown = down;
    GameHUDViewController* hud = display.Get();
    if (!hud || handler.empty()) return;
    auto result = eng::Reflection::Invoke(*hud, handler, {down});
    if (!result.ok) eng::Log::Error("HUDPressButton", "The display has no handler '" + handler + "'");
}

void HUDPressButton::OnPointerDown(eng::PointerEventData&) { Send(true); }
void HUDPressButton::OnPointerUp(eng::PointerEventData&) { Send(false); }
void HUDPressButton::OnPointerExit(eng::PointerEventData&) { Send(false); }
// A control disabled while held still sends its release.
void HUDPressButton::OnDisable() { Send(false); }

ENG_REFLECT {
    eng::Reflect<HUDPressButton>("HUDPressButton")
        .Field("display", &HUDPressButton::display)
        .Field("handler", &HUDPressButton::handler);
}
