#pragma once
// The older editor's tap components: save, delete the selection, clear the level; and a toolkit
// button that hides itself as it is created.

#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"

class SaveButton : public eng::Component, public eng::IPointerClickHandler {
public:
    void OnPointerClick(eng::PointerEventData& e) override;
};

class DeleteButton : public eng::Component, public eng::IPointerClickHandler {
public:
    void OnPointerClick(eng::PointerEventData& e) override;
};

class ClearButton : public eng::Component, public eng::IPointerClickHandler {
public:
    void OnPointerClick(eng::PointerEventData& e) override;
};

class LevelEditorButton : public eng::Button {
public:
    void Awake() override;
};
