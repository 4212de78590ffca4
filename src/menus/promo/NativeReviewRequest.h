#pragma once
// The hook for a platform's own in-app review screen; this platform has none, so nothing asks for it.

struct NativeReviewRequest {
    static void RequestReview();
};
