// Headless frame time of a canvas with 2,000 widgets (four lists of 100 rows: a button image, its
// label and three icons), a pointer moving over them and a timer label changing every frame, as a
// race HUD does. Goal: 2,000 widgets under 2 ms per frame (1,000 shown beside it for scale).

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

// Columns side by side, each 100 rows in a vertical layout of 5 widgets: 500 widgets a column.
Text* BuildScreen(Engine& engine, int columnCount) {
    Screen::SetSize(1280, 720);
    SceneObject* root = engine.CreateObjectWithTransform<RectTransform>("Canvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    root->AddComponent<GraphicRaycaster>();
    engine.CreateObject("EventSystem")->AddComponent<EventSystem>();
    SceneObject* columns = engine.CreateObjectWithTransform<RectTransform>("Columns", root->transform());
    auto* crt = static_cast<RectTransform*>(columns->transform());
    crt->SetAnchors({0, 0}, {1, 1});
    crt->SetSizeDelta({0, 0});
    columns->AddComponent<HorizontalLayoutGroup>();
    Text* timer = nullptr;
    for (int col = 0; col < columnCount; ++col) {
        SceneObject* list = engine.CreateObjectWithTransform<RectTransform>("List", columns->transform());
        auto* vg = list->AddComponent<VerticalLayoutGroup>();
        vg->childForceExpandHeight = false;
        for (int i = 0; i < 100; ++i) {
            SceneObject* row = engine.CreateObjectWithTransform<RectTransform>("Row", list->transform());
            row->AddComponent<HorizontalLayoutGroup>();
            auto* img = row->AddComponent<Image>();
            img->SetColor(Color(0.2f, 0.5f, 0.9f, 1.0f));
            row->AddComponent<Button>();
            SceneObject* label = engine.CreateObjectWithTransform<RectTransform>("Label", row->transform());
            auto* t = label->AddComponent<Text>();
            t->fontSize = 6;
            t->SetText("Row " + std::to_string(col * 100 + i));
            if (!timer) timer = t;
            for (int k = 0; k < 3; ++k) {
                SceneObject* icon = engine.CreateObjectWithTransform<RectTransform>("Icon", row->transform());
                icon->AddComponent<Image>();
            }
        }
    }
    return timer;
}

void BM_UiFrame(benchmark::State& state) {
    Engine engine;
    const int widgets = static_cast<int>(state.range(0));
    Text* timer = BuildScreen(engine, widgets / 500);
    engine.RunFrames(3);  // glyphs rasterised, meshes built
    auto& input = InputSystem::Ensure();
    int frame = 0;
    for (auto _ : state) {
        // A pointer moving over the lists keeps the event system busy; the timer ticks.
        input.MouseMove({float(100 + (frame % 200)), float(300 + (frame % 50))});
        timer->SetText(std::to_string(frame / 60) + ":" + std::to_string(frame % 60));
        engine.RunFrames(1);
        ++frame;
    }
    state.counters["widgets"] = widgets;
}
BENCHMARK(BM_UiFrame)->ArgName("widgets")->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
