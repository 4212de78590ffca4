/*
 * Derives the consent answer from the SDK's privacy value, read anew on every call.
 */
#include "services/NubraHelper.h"

#include "services/Nubra.h"

bool NubraHelper::UserHasGivenPersonalizedAdsConsent() {
    int v = Nubra::Instance().GetPrivValue();
    return v == 2 || v == 3;
}
