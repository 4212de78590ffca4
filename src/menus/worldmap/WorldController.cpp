/*
 * Joins the level nodes of three separately loaded world scenes into one numbered list and keeps
 * track of the selected one. StartUpRoutine waits for the profile and the scenes, then fills,
 * numbers and links the nodes and selects the player's level. After that, clicks and unlocks pass
 * through Select, which moves camera and avatar and then tells the selection screen, where the
 * choice is written to the profile.
 */
#include "menus/worldmap/WorldController.h"

#include <algorithm>

#include "app/AppServices.h"
#include "app/Constants.h"
#include "app/PopupUtil.h"
#include "app/SceneHelpers.h"
#include "data/DataManager.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "menus/worldmap/LevelGateViewController.h"
#include "menus/worldmap/LevelNodesContainer.h"
#include "menus/worldmap/LevelSelectionViewController.h"
#include "menus/worldmap/WorldAvatar.h"
#include "menus/worldmap/WorldCamera.h"
#include "menus/worldmap/WorldLevelNode.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

namespace {
constexpr const char* kSrc = "WorldController";
const char* const kWorldScenes[] = {Constants::C_SCENE_LEVELSELECTION_WORLD_1, Constants::C_SCENE_LEVELSELECTION_WORLD_2,
                                    Constants::C_SCENE_LEVELSELECTION_WORLD_3};

bool RewardScreenShowing() {
    return SingleSceneSingleton<RewardManager>::Exists() && RewardManager::Instance()->RewardScreenIsShowing();
}
}  // namespace

void WorldController::Awake() { SetInstance(this); }

void WorldController::OnEnable() {
    // The map's scenes load hidden behind the main menu; the set-up runs once the map first shows,
    // and again if the map was hidden before it finished.
    if (!startUpDone && !startUp) startUp = StartRoutine(StartUpRoutine());
}

void WorldController::OnDestroy() {
    if (subscribed) DataManager::OnUpdatedPlayerData().Unsubscribe(profileSubscription);
    subscribed = false;
    SingleSceneSingleton<WorldController>::OnDestroy();
}

eng::Routine WorldController::StartUpRoutine() {
    while (!GameController::PlayerData()) co_await eng::NextFrame{};
    // The routine can run again after being cut short, and a second subscription would be lost to
    // OnDestroy, which knows one id.
    if (!subscribed) {
        profileSubscription = DataManager::OnUpdatedPlayerData().Subscribe([this] { CheckIfAllNodesNeedToBeLocked(); }, this);
        subscribed = true;
    }
    // The map's own main camera: the menu's camera may still be on while the map comes up.
    eng::Camera* own = WorldCamera::Exists() ? WorldCamera::Instance()->gameObject()->GetComponentInChildren<eng::Camera>() : nullptr;
    cachedCamera = own ? own : eng::Camera::main();
    // The map is numbered once its three worlds are in.
    while (!IsInitialised) {
        if (HasWorldLevelselectionsLoaded()) {
            Init();
            break;
        }
        co_await eng::NextFrame{};
    }
    ::PlayerData* p = GameController::PlayerData();
    // Levels count from 1 and the list from 0: selectedLevelIndex 5 means Nodes[4]. An index
    // outside the list falls back to the first node below.
    int index = p ? p->selectedLevelIndex - 1 : 0;
    while (Nodes.empty()) co_await eng::NextFrame{};
    // Lock states must be current before the selection, because an initialised map does not move
    // to a locked node.
    CheckIfAllNodesNeedToBeLocked();
    if (index < 0 || index >= static_cast<int>(Nodes.size())) index = 0;
    Select(Nodes[index].Get(), true, false);
    startUpDone = true;
}

void WorldController::Init() {
    // Filling comes first, since identifiers are taken from positions in the list.
    FillNodesList();
    InitializeWorldNodes();
    // From now on Select treats locked nodes as locked, and the selection screen stops ignoring
    // choices.
    IsInitialised = true;
}

bool WorldController::HasWorldLevelselectionsLoaded() {
    for (const char* name : kWorldScenes)
        if (!SceneContainerObject::GetReference(name)) return false;
    // The selection scene is required as well as the three worlds.
    return SceneContainerObject::GetReference(Constants::C_SCENE_LEVELSELECTION) != nullptr;
}

void WorldController::FillNodesList() {
    // The worlds are walked in a fixed order, so the numbering runs on from one to the next.
    for (const char* name : kWorldScenes) {
        eng::SceneObject* root = SceneContainerObject::GetReference(name);
        LevelNodesContainer* container = root ? root->GetComponent<LevelNodesContainer>() : nullptr;
        if (!container) continue;
        for (const auto& ref : container->levelNodes) {
            WorldLevelNode* node = ref.Get();
            if (!node) continue;
            // A node listed twice keeps its first place; a duplicate would shift the numbers of
            // all later nodes.
            bool known = std::any_of(Nodes.begin(), Nodes.end(), [&](const auto& n) { return n.Get() == node; });
            if (!known) Nodes.emplace_back(node);
        }
    }
}

void WorldController::InitializeWorldNodes() {
    for (const auto& ref : Nodes)
        if (WorldLevelNode* n = ref.Get()) n->Reset();
    if (!GameController::DataSheet() || !GameController::PlayerData()) {
        eng::Log::Error(kSrc, "Unable to refresh, data not yet loaded!");
        return;
    }
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (WorldLevelNode* n = Nodes[i].Get()) n->SetIdentifier(static_cast<int>(i) + 1);
    ReconnectEdgeWorldNodes();
}

// Links the nodes on either side of a world border, 20 to 21 and 40 to 41, which sit in different
// scenes. The later node gets the earlier one as neighbour 0, and the earlier gets the later as
// neighbour 2.
void WorldController::ReconnectEdgeWorldNodes() {
    lastNodeRegistered.Reset();
    for (const auto& ref : Nodes) {
        WorldLevelNode* current = ref.Get();
        if (!current) continue;
        WorldLevelNode* previous = lastNodeRegistered.Get();
        if (previous && ((current->Identifier() == 21 && previous->Identifier() == 20) ||
                         (current->Identifier() == 41 && previous->Identifier() == 40))) {
            current->SetNeighbor(0, previous);
            previous->SetNeighbor(2, current);
        }
        lastNodeRegistered = current;
    }
}

void WorldController::CheckIfAllNodesNeedToBeLocked() {
    for (const auto& ref : Nodes)
        if (WorldLevelNode* n = ref.Get()) n->CheckIfNodeNeedsToBeLockedAndDoVisuals();
}

// The lookup is repeated on each call until the screen is found and then kept, so callers must
// expect null early on.
LevelSelectionViewController* WorldController::FindLevelSelection() {
    if (!levelSelectionViewController) {
        if (eng::SceneObject* o = SceneContainerObject::GetReference(LevelSelectionViewController::kContainerName))
            levelSelectionViewController = o->GetComponent<LevelSelectionViewController>();
    }
    return levelSelectionViewController.Get();
}

bool WorldController::SelectionScreenShowsPopup() {
    LevelSelectionViewController* screen = levelSelectionViewController.Get();
    return screen && screen->IsShowingPopup;
}

void WorldController::Select(WorldLevelNode* target, bool instant, bool showStart) {
    if (!target) return;
    LevelSelectionViewController* screen = FindLevelSelection();
    if (screen && screen->IsShowingPopup) return;
    // For the node already selected, or a locked one, camera and avatar stay put. The screen is
    // still told, so tapping the current level opens its ride selection, and instant spares it the
    // opening delay.
    if (target == SelectedNode.Get() || (target->Locked() && IsInitialised)) {
        instant = true;
    } else {
        if (WorldLevelNode* old = SelectedNode.Get()) old->SetSelected(false);
        target->SetSelected(true);
        SelectedNode = target;
        if (!instant && AppServices::Get().playEffect) AppServices::Get().playEffect("sfx_gui_levelselect");
        eng::Vector3 at = target->transform()->position();
        if (WorldCamera::Exists()) WorldCamera::Instance()->SetTarget(at, instant);
        if (WorldAvatar::Exists()) WorldAvatar::Instance()->JumpTo(at, instant);
    }
    if (screen) screen->OnLevelNodeSelected(target, instant, showStart);
}

void WorldController::OnLevelNodeClicked(WorldLevelNode* node) {
    // Clicks are dropped while a reward screen is up.
    if (RewardScreenShowing()) return;
    Select(node, false, true);
}

void WorldController::SelectAndUnlockNextNode(bool useAnimation) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    int n = p->selectedLevelIndex;
    // At the last level there is no next node: with 60 nodes and n = 60, the 61 needed is more
    // than the list holds.
    if (static_cast<int>(Nodes.size()) < n + 1) return;
    for (const auto& ref : Nodes) {
        WorldLevelNode* node = ref.Get();
        if (!node || node->Identifier() != n + 1) continue;
        // Refreshed first, since Select would not move to a node still marked locked.
        node->CheckIfNodeNeedsToBeLockedAndDoVisuals();
        GameController::SavePlayerData(false, nullptr);
        Select(node, !useAnimation, false);
        return;
    }
}

void WorldController::UnlockLevel(int levelIdentifier) {
    for (const auto& ref : Nodes) {
        WorldLevelNode* node = ref.Get();
        if (!node || node->Identifier() != levelIdentifier) continue;
        node->Unlock();
        // The visuals are refreshed after Unlock so they are worked out from the new state.
        node->CheckIfNodeNeedsToBeLockedAndDoVisuals();
    }
}

void WorldController::ShowLevelGatePopup(int playerLevel, int requiredLevel) {
    LevelGateViewController* gate = levelGatePopup.Get();
    // A request made while the notice is up is dropped, and the numbers on it stay.
    if (!gate || gate->IsShowing()) return;
    gate->StartTransitionIn(playerLevel, requiredLevel);
}

ENG_REFLECT {
    using W = WorldController;
    eng::Reflect<W>("WorldController").Field("levelGatePopup", &W::levelGatePopup);
}
