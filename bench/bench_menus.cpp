// Headless frame time of the ride selection list scrolling through 500 rows (goal: under 2 ms per
// frame): the list's virtualised cells refilled from the sheet rows as they come into view.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/VirtualList.h"
#include "menus/selection/SelectableTableViewHandler.h"
#include "menus/selection/SelectionViewController.h"
#include "platform/DeviceFolders.h"
#include "profile/PlayerData.h"

using namespace eng;

namespace {

// Builds a small selection screen from scene text, feeds it a made-up sheet of rides, and times
// frames while the list scrolls back and forth. The sheet and the profile go into DataManager's
// shared state before the engine exists, and are cleared after it is gone. The view controller is
// set to rides, the handler reloads the table, and only then does the timed loop move the list.
// The benchmark finds objects by the same paths that the scene's components use, so renaming an
// object means changing both.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" },
      { "type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720] } ],
    "children": [
      { "name": "Selection", "components": [ { "type": "CanvasGroup" },
          { "type": "SelectionViewController", "tableView": "Canvas/Selection/List" } ], "children": [
        { "name": "List", "components": [
            { "type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [1240, 240] },
            { "type": "RectMask2D" },
            { "type": "ScrollRect", "content": "Canvas/Selection/List/Content", "viewport": "Canvas/Selection/List",
              "horizontal": true, "vertical": false },
            { "type": "VirtualList", "scrollDirection": "Horizontal", "spacing": 14 },
            { "type": "SelectableTableViewHandler", "selectionViewController": "Canvas/Selection",
              "rideCellTemplate": "Templates/Menus/RideCell", "packCellTemplate": "Templates/Menus/PackCell",
              "list": "Canvas/Selection/List", "rideCellViewSize": 210 } ],
          "children": [ { "name": "Content", "components": [ { "type": "RectTransform", "anchorMin": [0, 0.5],
              "anchorMax": [0, 0.5], "pivot": [0, 0.5], "sizeDelta": [1240, 240] } ] } ] } ] } ] } ] })";

// Row 0 gets id 1 and identifier RI_Tube, the ride the profile below selects, so the selection has
// a matching row. From row 6 on the identifier carries the index, as in RI_Bench6, which keeps all
// 500 distinct.
std::shared_ptr<ParsedDataSheet> SheetWith500Rides() {
    auto sheet = std::make_shared<ParsedDataSheet>();
    std::vector<DataRide> rows;
    const char* shipped[] = {"RI_Tube", "RI_Mattress", "RI_Bathtub", "RI_Kayak", "RI_Banana", "RI_Duck"};
    for (int i = 0; i < 500; ++i) {
        DataRide r;
        r.id = i + 1;
        // Distinct rows that reuse the shipped pictures' names for their first six.
        r.identifier = i < 6 ? shipped[i] : "RI_Bench" + std::to_string(i);
        r.name = "Ride " + std::to_string(i);
        r.available = true;
        // Unlock levels cycle from 0 to 19, so rows with different requirements are mixed along
        // the whole list.
        r.goldUnlockLevel = i % 20;
        r.maxStatOne = r.maxStatTwo = r.maxStatThree = 10;
        rows.push_back(r);
    }
    sheet->Rides = std::make_shared<DataRideModel>(std::move(rows));
    return sheet;
}

void BM_MenuFrameScrolling500Rows(benchmark::State& state) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "slidepark-bench-menus";
    std::filesystem::create_directories(dir);
    platform::SetDataFolder(dir.string());
    // The same size as the scene's referenceResolution, so the ratio between screen and canvas is
    // 1 on both axes.
    Screen::SetSize(1280, 720);
    DataManager::SetDataSheet(SheetWith500Rides());
    auto profile = std::make_shared<PlayerData>();
    profile->RideSkinSelections.mainSelectedSkin.identifier = "RI_Tube";
    DataManager::SetPlayerData(profile);
    {
        Engine engine;
        auto file = SceneFile::ParseScene(JsonData::parse(kScene), "bench");
        SceneBuilder builder(engine);
        builder.BuildScene(*file, engine.activeScene());
        auto* selection = engine.Find("Canvas/Selection")->GetComponent<SelectionViewController>();
        selection->SetSelection(LevelSelectionType::Normal, SelectionType::Ride);
        auto* handler = engine.Find("Canvas/Selection/List")->GetComponent<SelectableTableViewHandler>();
        handler->ReloadTable(nullptr);
        // Untimed frames let the new table settle before its scroll length is read and the timing
        // starts.
        engine.RunFrames(30);
        auto* list = engine.Find("Canvas/Selection/List")->GetComponent<VirtualList>();
        float end = list->scrollSize();
        float pos = 0.0f, step = 37.0f;
        for (auto _ : state) {
            pos += step;
            // Turns round at either end. The second line takes back the step that overshot and
            // makes one the other way: with an end of 1000, 999 becomes 1036, then 962. This keeps
            // the position in range as long as the list can scroll by at least one step of 37.
            if (pos > end || pos < 0) {
                step = -step;
                pos += 2 * step;
            }
            // Set before the frame runs, so that the frame works on the new position; both calls
            // are timed.
            list->SetScrollPosition(pos);
            engine.RunFrames(1);
        }
        state.counters["rows"] = handler->GetNumberOfCells(*list);
        state.counters["scrollLength"] = end;
        // Read beside the row count, this shows how far the list is virtualised: the viewport is
        // only 1240 units wide, whatever the number of rows.
        state.counters["liveCells"] = static_cast<double>(list->activeCells().size());
    }
    DataManager::SetPlayerData(nullptr);
    DataManager::SetDataSheet(nullptr);
}
BENCHMARK(BM_MenuFrameScrolling500Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
