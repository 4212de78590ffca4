#include "app/ContentSwitch.h"

#include <algorithm>

#include "app/AppServices.h"
#include "engine/core/Reflection.h"

void ContentSwitch::Start() { StartRoutine(Switch()); }

void ContentSwitch::NameGroups() {
    for (size_t i = 0; i < ContentGroups.size(); ++i) ContentGroups[i].Name = "World " + std::to_string(i + 1);
}

eng::Routine ContentSwitch::Switch() {
    AppServices& services = AppServices::Get();
    if (!services.playerDataLoaded()) co_return;
    int index = std::max(0, services.selectedWorldIndex() - 1);
    const Group* group = nullptr;
    if (index < static_cast<int>(ContentGroups.size()))
        group = &ContentGroups[static_cast<size_t>(index)];
    else if (index == 2 && !ContentGroups.empty())
        // The third world has no content of its own: it shows the first world's.
        group = &ContentGroups.front();
    if (!group) co_return;
    // A copy: the routine waits between objects and the list may be edited meanwhile.
    std::vector<eng::Ref<eng::SceneObject>> contents = group->Contents;
    for (auto& ref : contents) {
        eng::SceneObject* o = ref.Get();
        if (!o) continue;
        o->SetActive(true);
        co_await eng::NextFrame{};
    }
}

ENG_REFLECT {
    eng::Reflect<ContentSwitch::Group>("ContentSwitch.Group")
        .Field("Name", &ContentSwitch::Group::Name)
        .Field("Contents", &ContentSwitch::Group::Contents);
    eng::Reflect<ContentSwitch>("ContentSwitch")
        .Field("ContentGroups", &ContentSwitch::ContentGroups)
        .Method("NameGroups", &ContentSwitch::NameGroups);
}
