/*
 * Forwards image, wallet, inventory, bundle and gacha requests to the native SDK, each as one call
 * by method name with a positional argument list. The four wallet and inventory changes share one
 * helper because their arguments have the same shape; the others build their own lists. No state
 * is kept here, and apart from GetImagePath the result of the native call is dropped, so these
 * functions report neither success nor a new balance.
 */
#include "services/NubraSdkDataCalls.h"

#include "services/NubraAndroidTesselImplementation.h"

namespace NubraSdkDataCalls {
namespace {
// Absent texts cross the bridge as null, not as "".
platform::JavaValue Arg(const Text& t) { return t ? platform::JavaValue(*t) : platform::JavaValue{}; }

// The argument order is part of the contract with the native method: id, amount, reason, location,
// reasonDetails, transactionId. The four texts share one type, so swapping two of them would still
// compile.
void Change(NubraAndroidTesselImplementation& sdk, const char* method, int id, int amount, const Text& reason,
            const Text& location, const Text& reasonDetails, const Text& transactionId) {
    sdk.CallNativeMethod(method, {id, amount, Arg(reason), Arg(location), Arg(reasonDetails), Arg(transactionId)});
}
}  // namespace

Text GetImagePath(NubraAndroidTesselImplementation& sdk, const Text& url) {
    // The one call here whose answer is used: what the native method returns becomes the optional
    // text handed to the caller.
    return sdk.CallNativeMethod("getImagePath", {Arg(url)});
}

void RequestImage(NubraAndroidTesselImplementation& sdk, const Text& url, int id, const Text& imageType) {
    sdk.CallNativeMethod("requestImage", {Arg(url), id, Arg(imageType)});
}

void AddCurrencyToWallet(NubraAndroidTesselImplementation& sdk, int currencyId, int amount, const Text& reason,
                         const Text& location, const Text& reasonDetails, const Text& transactionId) {
    // The amount is passed on unchanged, and the method name alone gives the direction: taking 5
    // coins sends 5 to subtractCurrencyFromWallet, not -5.
    Change(sdk, "addCurrencyToWallet", currencyId, amount, reason, location, reasonDetails, transactionId);
}
void SubtractCurrencyFromWallet(NubraAndroidTesselImplementation& sdk, int currencyId, int amount, const Text& reason,
                                const Text& location, const Text& reasonDetails, const Text& transactionId) {
    Change(sdk, "subtractCurrencyFromWallet", currencyId, amount, reason, location, reasonDetails, transactionId);
}
void AddItemToInventory(NubraAndroidTesselImplementation& sdk, int itemId, int amount, const Text& reason,
                        const Text& location, const Text& reasonDetails, const Text& transactionId) {
    Change(sdk, "addItemToInventory", itemId, amount, reason, location, reasonDetails, transactionId);
}
void SubtractItemFromInventory(NubraAndroidTesselImplementation& sdk, int itemId, int amount, const Text& reason,
                               const Text& location, const Text& reasonDetails, const Text& transactionId) {
    Change(sdk, "subtractItemFromInventory", itemId, amount, reason, location, reasonDetails, transactionId);
}

void BuyBundle(NubraAndroidTesselImplementation& sdk, int bundleId, const Text& reason, const Text& location,
               const Text& reasonDetails, const Text& transactionId) {
    // A bundle has no amount argument, so the list goes from the id straight to the texts and
    // cannot use Change.
    sdk.CallNativeMethod("buyBundle", {bundleId, Arg(reason), Arg(location), Arg(reasonDetails), Arg(transactionId)});
}

void OpenGacha(NubraAndroidTesselImplementation& sdk, int gachaId, const Text& reason, const Text& location,
               const Text& reasonDetails) {
    // Unlike the other purchases and changes, this call carries no transaction id; its list ends
    // at reasonDetails.
    sdk.CallNativeMethod("openGacha", {gachaId, Arg(reason), Arg(location), Arg(reasonDetails)});
}

}  // namespace NubraSdkDataCalls
