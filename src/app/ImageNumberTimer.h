#pragma once
// A race timer drawn with digit sprites instead of a font: minutes, seconds and hundredths.

#include <map>
#include <vector>

#include "app/NumberImage.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ImageNumberTimer : public eng::Component {
public:
    using SpriteNumber = ::SpriteNumber;
    SpriteNumber quoteSprite;
    SpriteNumber dotSprite;
    std::vector<SpriteNumber> spriteNumbers;
    eng::Ref<NumberImage> timerMillisecond, timerMillisecondTenth, timerSecond, timerSecondTenth, timerMinute,
        timerMinuteTenth;
    eng::Ref<NumberImage> quoteImage, dotImage;
    // Every image in display order, left to right.
    std::vector<eng::Ref<NumberImage>> timerImages;

    void Awake() override;
    void SetToTime(float timeInSeconds);
    // The first entry with that digit (remembered once found), or null.
    const SpriteNumber* GetSpriteNumber(int number);

private:
    std::map<int, size_t> cachedSpriteNumbers;
};
