#pragma once
// The screen (window) size in pixels and its dots per inch; the window loop or a test sets them.

namespace eng {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { dpi_ = dpi; }

    // Sleep timeout: kNeverSleep keeps the display on.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    static int sleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(int t) { sleepTimeout_ = t; }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96.0f;
    static inline int sleepTimeout_ = kSystemSetting;
};

}  // namespace eng
