// Headless frame time of a canvas with 500 widgets (goal: under 1 ms per frame).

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

// 100 rows in a vertical layout, each a button (image + label) and three icons: 500 widgets.
void BuildScreen(Engine& engine) {
    Screen::SetSize(1280, 720);
    SceneObject* root = engine.CreateObjectWithTransform<RectTransform>("Canvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    root->AddComponent<GraphicRaycaster>();
    engine.CreateObject("EventSystem")->AddComponent<EventSystem>();
    SceneObject* list = engine.CreateObjectWithTransform<RectTransform>("List", root->transform());
    auto* lrt = static_cast<RectTransform*>(list->transform());
    lrt->SetAnchors({0, 0}, {1, 1});
    lrt->SetSizeDelta({0, 0});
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
        t->SetText("Row " + std::to_string(i));
        for (int k = 0; k < 3; ++k) {
            SceneObject* icon = engine.CreateObjectWithTransform<RectTransform>("Icon", row->transform());
            icon->AddComponent<Image>();
        }
    }
}

void BM_UiFrame500Widgets(benchmark::State& state) {
    Engine engine;
    BuildScreen(engine);
    engine.RunFrames(3);  // glyphs rasterised, meshes built
    auto& input = InputSystem::Ensure();
    int frame = 0;
    for (auto _ : state) {
        // A pointer moving over the list keeps the event system busy.
        input.MouseMove({float(100 + (frame % 200)), float(300 + (frame % 50))});
        engine.RunFrames(1);
        ++frame;
    }
    state.counters["widgets"] = 500;
}
BENCHMARK(BM_UiFrame500Widgets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
