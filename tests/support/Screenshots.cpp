/*
 * Opens a real window for the engine's renderer, saves drawn frames as PNG files and judges the
 * result. A suite starts the shared display first; a window is then opened on an engine, asked for
 * captures and closed. The picture checks reload the saved file and work on sampled pixels. The
 * layout checks read the live UI by object path instead, so they need the running engine but no
 * picture. They find their rectangles through one lookup that refreshes the canvases before
 * reading.
 */
#include "support/Screenshots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/XvfbDisplay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture2D.h"
#include "engine/ui/UiSystem.h"

namespace test {

namespace {
// One display serves the whole process; null means that none is running.
eng::testing::XvfbDisplay* g_display = nullptr;
}

void ShotDisplay::Start() {
    // The last argument 0 keeps a driver already set in the environment, so the dummy is only a
    // default.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Starts are not counted: a second one keeps the running display, and a single Stop ends it.
    if (!g_display) g_display = new eng::testing::XvfbDisplay();
}
void ShotDisplay::Stop() {
    // Deleting null does nothing, so Stop may come without a Start or twice. Clearing the pointer
    // lets a later Start make a new display.
    delete g_display;
    g_display = nullptr;
}
bool ShotDisplay::ok() { return g_display && g_display->ok(); }
std::string ShotDisplay::why() { return g_display ? g_display->why() : std::string("no display started"); }

ShotWindow::ShotWindow() : window_(std::make_unique<eng::Window>()) {}
ShotWindow::~ShotWindow() { Close(); }

bool ShotWindow::Open(eng::Engine& engine, int width, int height) {
    // The window comes first because it holds the context that the renderer's graphics live in.
    if (!window_->Open("slidepark test", width, height, false)) return false;
    rs_ = engine.AddOwnedSystem<eng::RenderSystem>();
    if (!rs_->UseOpenGL()) return false;
    // Uses the size the window reports, which need not be the one asked for.
    rs_->SetScreenSize(window_->width(), window_->height());
    return true;
}

bool ShotWindow::Capture(eng::Engine& engine, const std::string& png) {
    if (!rs_) return false;
    // Stays false unless the callback reports success during the single frame run below, so a
    // capture that does not complete counts as not written.
    bool written = false;
    rs_->CaptureScreenshot(png, [&](bool ok) { written = ok; });
    engine.RunFrames(1);
    return written;
}

void ShotWindow::Close() {
    // The graphics go before the window that holds their context.
    if (rs_) rs_->ReleaseGraphics();
    // With the pointer cleared, the Close made by the destructor after an explicit one skips the
    // graphics, and Capture returns false from here on.
    rs_ = nullptr;
    window_->Close();
}

std::string ShotPath(const std::string& folder, const std::string& name) {
    const char* env = std::getenv("SP_SHOT_DIR");
    // A variable that is set but empty counts as unset.
    std::filesystem::path dir = env && *env ? std::filesystem::path(env) : std::filesystem::path(SP_BINARY_DIR) / "screenshots";
    if (!folder.empty()) dir /= folder;
    // Makes the missing parents too, so the caller can write to the returned path at once. This
    // overload throws when the folder cannot be made.
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Compares channel by channel and ignores alpha. The comparison is strict, so a tolerance of 0
// matches nothing.
int FrameLook::Near(const eng::Color& c, float tolerance) const {
    int n = 0;
    for (const eng::Color& p : samples)
        if (std::abs(p.r - c.r) < tolerance && std::abs(p.g - c.g) < tolerance && std::abs(p.b - c.b) < tolerance) ++n;
    return n;
}

// Samples start half a step in: with step 4 they lie at 2, 6, 10 and so on, which gives 320 x 180
// = 57600 for a 1280x720 frame. The step must be at least 1 or the loops would not advance. An
// unreadable picture returns a look without samples, which callers test for.
FrameLook Look(const std::string& png, int step) {
    FrameLook look;
    auto img = eng::Texture2D::LoadFile(png);
    if (!img) return look;
    int lit = 0, colourful = 0;
    double sum = 0.0, sum2 = 0.0;
    for (int y = step / 2; y < img->height(); y += step)
        for (int x = step / 2; x < img->width(); x += step) {
            eng::Color c = img->GetPixel(x, y);
            look.samples.push_back(c);
            float v = (c.r + c.g + c.b) / 3.0f;
            // The sums of the values and of their squares are enough to get mean and deviation
            // without a second pass.
            sum += v, sum2 += double(v) * v;
            // The channel sum is tested here, so 0.15 means an average of 0.05.
            if (c.r + c.g + c.b > 0.15f) ++lit;
            float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            // Needs a bright channel and a clear gap to the darkest one: (0.5, 0.4, 0.2) counts
            // with a gap of 0.3, while a light grey of (0.8, 0.8, 0.8) has no gap and does not.
            if (hi > 0.45f && hi - lo > 0.25f) ++colourful;
        }
    // A picture smaller than half a step gives no samples, and the shares below would divide by
    // zero.
    if (look.samples.empty()) return look;
    double n = double(look.samples.size()), mean = sum / n;
    look.litShare = float(lit / n);
    look.colourful = float(colourful / n);
    // Mean of squares minus square of mean: half black and half white gives 0.5 - 0.25 = 0.25, so
    // a spread of 0.5. Rounding can push a flat picture slightly below zero, where the root would
    // be NaN, hence the clamp.
    look.spread = float(std::sqrt(std::max(0.0, sum2 / n - mean * mean)));
    return look;
}

::testing::AssertionResult NotBlackNorFlat(const std::string& png) {
    FrameLook look = Look(png);
    if (look.samples.empty()) return ::testing::AssertionFailure() << "no picture at " << png;
    // Tested before flatness because an all-black frame is flat too, and this message says more.
    if (look.litShare < 0.5f)
        return ::testing::AssertionFailure() << "mostly black (" << look.litShare << " lit); see " << png;
    if (look.spread < 0.02f)
        return ::testing::AssertionFailure() << "one flat colour (spread " << look.spread << "); see " << png;
    return ::testing::AssertionSuccess();
}

namespace {
// Gives null when there is no engine, no object at the path, or an object whose transform is not a
// RectTransform.
eng::RectTransform* RectAt(const std::string& path) {
    eng::Engine* e = eng::Engine::Get();
    eng::SceneObject* o = e ? e->Find(path) : nullptr;
    return o ? dynamic_cast<eng::RectTransform*>(o->transform()) : nullptr;
}
}  // namespace

bool ScreenRectOf(const std::string& path, eng::Rect& out) {
    eng::RectTransform* rt = RectAt(path);
    if (!rt) return false;
    // Brings the layout up to date, or the rectangle could date from before the latest change. On
    // failure `out` is left untouched.
    eng::UiSystem::Ensure().UpdateCanvases(false);
    out = rt->worldRect();
    return true;
}

::testing::AssertionResult Apart(const std::string& a, const std::string& b) {
    eng::Rect ra, rb;
    if (!ScreenRectOf(a, ra)) return ::testing::AssertionFailure() << "no " << a;
    if (!ScreenRectOf(b, rb)) return ::testing::AssertionFailure() << "no " << b;
    // Hidden objects still have rectangles, so without this check a widget that is not shown could
    // pass as being apart. RectAt cannot give null here, since both paths were just resolved.
    for (const std::string* p : {&a, &b})
        if (!RectAt(*p)->gameObject()->activeInHierarchy()) return ::testing::AssertionFailure() << *p << " is hidden";
    if (ra.Overlaps(rb))
        return ::testing::AssertionFailure() << a << " [" << ra.xMin() << ", " << ra.yMin() << " .. " << ra.xMax() << ", "
                                             << ra.yMax() << "] overlaps " << b << " [" << rb.xMin() << ", " << rb.yMin()
                                             << " .. " << rb.xMax() << ", " << rb.yMax() << "]";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TextFits(const std::string& textPath, const std::string& boxPath, float margin) {
    eng::RectTransform* rt = RectAt(textPath);
    eng::Text* text = rt ? rt->gameObject()->GetComponent<eng::Text>() : nullptr;
    eng::Rect box, own;
    // This also covers a missing rectangle, because `text` is null whenever `rt` is, so both can
    // be used below.
    if (!text) return ::testing::AssertionFailure() << "no text at " << textPath;
    if (!ScreenRectOf(boxPath, box)) return ::testing::AssertionFailure() << "no " << boxPath;
    ScreenRectOf(textPath, own);
    // The preferred width is in the text's own units; its rectangle says how many pixels one is.
    float local = rt->rect().width;
    // A rectangle 200 units wide that covers 300 pixels gives 1.5, so a preferred width of 160
    // becomes 240 pixels. A rectangle without width falls back to 1 instead of dividing by zero.
    float scale = local > 0.0f ? own.width / local : 1.0f;
    float width = text->preferredWidth() * scale;
    // A centred line spans its rectangle's centre plus and minus half its width.
    float left = own.center().x - width * 0.5f, right = own.center().x + width * 0.5f;
    // Only the horizontal extent is checked. A 240 pixel line centred on 640 spans 520 to 760 and
    // fits a box of 510 to 770 with margin 8, whose limits are 518 and 762.
    if (left < box.xMin() + margin || right > box.xMax() - margin)
        return ::testing::AssertionFailure() << "\"" << text->text() << "\" spans " << left << " .. " << right
                                             << " px in " << boxPath << " of " << box.xMin() << " .. " << box.xMax()
                                             << " px (margin " << margin << ")";
    return ::testing::AssertionSuccess();
}

void ExpectScreenLooksRight(const std::string& png, const std::vector<std::pair<std::string, std::string>>& texts) {
    EXPECT_TRUE(NotBlackNorFlat(png));
    // A missing file leaves the share at 0, so the colour check fails along with the one above.
    FrameLook look = Look(png);
    EXPECT_GT(look.colourful, 0.1f) << "not the park's colours; see " << png;
    // Reads the live UI, not the picture, so the screen that was captured must still be up when
    // this is called.
    for (const auto& [label, box] : texts) EXPECT_TRUE(TextFits(label, box, 4.0f)) << label << "; see " << png;
}

}  // namespace test
