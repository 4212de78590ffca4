#pragma once
// An on-screen control of the in-race display that is held: it tells the display's handler (named
// in the scene, e.g. "OnButtonRotateLeft") when the finger goes down and when it lifts or slides off.

#include <string>

#include "engine/ui/EventHandlers.h"

class GameHUDViewController;

class HUDPressButton : public eng::Component,
                       public eng::IPointerDownHandler,
                       public eng::IPointerUpHandler,
                       public eng::IPointerExitHandler {
public:
    eng::Ref<GameHUDViewController> display;
    std::string handler;

    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
    void OnPointerExit(eng::PointerEventData& e) override;
    void OnDisable() override;

private:
    void Send(bool isDown);
    bool isDown = false;
};
