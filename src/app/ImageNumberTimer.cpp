/*
 * Splits a time into six digits, gives each digit's image the matching sprite, and then lines up
 * all the timer images by their widths. Awake sets the two separator sprites once, while SetToTime
 * redoes digits and layout on each call.
 */
#include "app/ImageNumberTimer.h"

#include "engine/core/Reflection.h"

void ImageNumberTimer::Awake() {
    if (NumberImage* q = quoteImage.Get()) q->SetSpriteNumber(&quoteSprite);
    if (NumberImage* d = dotImage.Get()) d->SetSpriteNumber(&dotSprite);
}

// The cache holds indices, not pointers, and each hit is checked against the list again, so a
// changed spriteNumbers leads to a new search instead of a wrong sprite. Misses are not
// remembered.
const SpriteNumber* ImageNumberTimer::GetSpriteNumber(int number) {
    auto it = cachedSpriteNumbers.find(number);
    if (it != cachedSpriteNumbers.end() && it->second < spriteNumbers.size() &&
        spriteNumbers[it->second].number == number)
        return &spriteNumbers[it->second];
    for (size_t i = 0; i < spriteNumbers.size(); ++i)
        if (spriteNumbers[i].number == number) {
            cachedSpriteNumbers[number] = i;
            return &spriteNumbers[i];
        }
    return nullptr;
}

void ImageNumberTimer::SetToTime(float timeInSeconds) {
    // Negative and NaN count as 0; the cap keeps hundredths within an int.
    constexpr float kMaxSeconds = 2.0e7f;
    // Written as a negated >= because comparisons with NaN are false; a plain "< 0" would let NaN
    // through to the int casts.
    if (!(timeInSeconds >= 0.0f)) timeInSeconds = 0.0f;
    if (timeInSeconds > kMaxSeconds) timeInSeconds = kMaxSeconds;
    // For 75.5 seconds, 7550 % 100 gives 50 hundredths, and 75 whole seconds give 1 minute and 15
    // seconds: digits 0 1, 1 5, 5 0.
    int hundredths = static_cast<int>(timeInSeconds * 100.0f) % 100;
    int seconds = static_cast<int>(timeInSeconds);
    int minutes = seconds / 60;
    auto show = [this](eng::Ref<NumberImage>& image, int digit) {
        if (NumberImage* i = image.Get()) i->SetSpriteNumber(GetSpriteNumber(digit));
    };
    show(timerMinuteTenth, minutes / 10);
    show(timerMinute, minutes % 10);
    show(timerSecondTenth, (seconds % 60) / 10);
    show(timerSecond, seconds % 10);
    show(timerMillisecondTenth, hundredths / 10);
    show(timerMillisecond, hundredths % 10);

    // Done after the sprites are set, so widths are read from the new digits. Widths of 10, 4 and
    // 10 put the images at 0, 10 and 14; an empty reference takes no space.
    float x = 0.0f;
    for (auto& ref : timerImages) {
        NumberImage* image = ref.Get();
        if (!image) continue;
        if (eng::RectTransform* rt = image->rectTransform()) rt->SetAnchoredPosition(eng::Vector2(x, 0.0f));
        x += image->GetLayoutWidth();
    }
}

ENG_REFLECT {
    eng::Reflect<ImageNumberTimer>("ImageNumberTimer")
        .Field("quoteSprite", &ImageNumberTimer::quoteSprite)
        .Field("dotSprite", &ImageNumberTimer::dotSprite)
        .Field("spriteNumbers", &ImageNumberTimer::spriteNumbers)
        .Field("timerMillisecond", &ImageNumberTimer::timerMillisecond)
        .Field("timerMillisecondTenth", &ImageNumberTimer::timerMillisecondTenth)
        .Field("timerSecond", &ImageNumberTimer::timerSecond)
        .Field("timerSecondTenth", &ImageNumberTimer::timerSecondTenth)
        .Field("timerMinute", &ImageNumberTimer::timerMinute)
        .Field("timerMinuteTenth", &ImageNumberTimer::timerMinuteTenth)
        .Field("quoteImage", &ImageNumberTimer::quoteImage)
        .Field("dotImage", &ImageNumberTimer::dotImage)
        .Field("timerImages", &ImageNumberTimer::timerImages)
        .Method("SetToTime", &ImageNumberTimer::SetToTime);
}
