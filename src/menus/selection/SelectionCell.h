#pragma once
// One character or ride of the selection screen (least form): pressing it selects that item.

#include <string>

#include "engine/core/Component.h"

class SelectionViewController;

class SelectionCell : public eng::Component {
public:
    std::string identifier;
    eng::Ref<SelectionViewController> selection;
    eng::Ref<eng::SceneObject> selectedMark, lockedMark;
    void OnCellClick();
    void Refresh(bool selected, bool owned);
};
