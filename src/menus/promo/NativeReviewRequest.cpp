/*
 * Only writes a log line, and only while debugMessagesActive is set; no review is requested.
 */
#include "menus/promo/NativeReviewRequest.h"

#include "engine/core/Log.h"
#include "race/GameController.h"

void NativeReviewRequest::RequestReview() {
    if (GameController::debugMessagesActive) eng::Log::Info("NativeReviewRequest", "Requested new IOS 10.3+ app review screen");
}
