// Data the native SDK gives on demand (configuration, packages, promotions), the generic response
// message, and images: the raise steps that announce them and the image download routine.

#include <fstream>
#include <iterator>

#include "app/AppServices.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/data/Http.h"
#include "engine/data/Text.h"
#include "engine/ui/Texture2D.h"
#include "services/Nubra.h"
#include "services/NubraPackages.h"
#include "services/NubraPromotions.h"
#include "services/JsonHelper.h"
#include "services/NubraTesselImplementationBase.h"

namespace {

constexpr const char* kSource = "NubraSDK";
// Images larger than this are not read: an outside address must not exhaust memory.
constexpr size_t kMaxImageBytes = 16u * 1024u * 1024u;

void Line(const std::string& text) { eng::Log::Info(kSource, "NubraSDK-Tessel " + text); }

bool DebugOn() {
    auto& f = AppServices::Get().debugMessagesActive;
    return f && f();
}

std::string Shown(const SdkText& t) { return t ? *t : std::string(); }

// The text as a JSON object, or nullopt (logged by the helper, or here when it is no object).
std::optional<eng::Json::Tree> ReadObject(const SdkText& text, const char* what) {
    try {
        eng::Json::Tree tree = JsonHelper::ParseTree(text);
        if (tree.is_object()) return tree;
        eng::Log::Warnf(kSource, "NubraSDK-Tessel {} payload is not a JSON object; dropped", what);
    } catch (const JsonHelperError&) {
    }
    return std::nullopt;
}

// One member of an object read as a record; false when missing or of the wrong shape.
template <typename T>
bool ReadMember(const eng::Json::Tree& o, const char* key, T& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_object()) return false;
    return JsonHelper::TryGetObjectFromJson<T>(eng::Json::Dump(*it), out);
}

std::string LowerTrim(const std::string& s) { return eng::Str::ToLower(eng::Str::Trim(s)); }

// Reads a file path or "file://" address, or downloads an http(s) address, into bytes.
struct ImageDownload {
    std::shared_ptr<eng::HttpRequest> request;
    std::string bytes;
    bool done = false;
};

void StartDownload(ImageDownload& d, const std::string& localPath) {
    if (localPath.rfind("http://", 0) == 0 || localPath.rfind("https://", 0) == 0) {
        eng::HttpRequestSpec spec(eng::HttpMethod::Get, localPath, {}, {}, 30);
        spec.maxResponseBytes = kMaxImageBytes;
        d.request = eng::HttpClient::Shared().Send(std::move(spec));
        return;
    }
    std::string path = localPath.rfind("file://", 0) == 0 ? localPath.substr(7) : localPath;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        in.seekg(0, std::ios::end);
        auto size = static_cast<long long>(in.tellg());
        in.seekg(0, std::ios::beg);
        if (size >= 0 && static_cast<size_t>(size) <= kMaxImageBytes)
            d.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        else
            eng::Log::Warnf(kSource, "NubraSDK-Tessel image {} is too large; not read", path);
    }
    d.done = true;
}

eng::Routine getImageFromURL(std::string localPath, int width, int height, bool mipMap) {
    (void)mipMap;  // textures here have no mip chain
    auto texture = std::make_shared<eng::Texture2D>(width, height);
    eng::Log::Info(kSource, "Loading image texture from path: " + localPath);
    auto download = std::make_shared<ImageDownload>();
    StartDownload(*download, localPath);
    auto finished = [download] {
        if (download->done) return true;
        if (!download->request) return true;
        if (!download->request->IsDone()) eng::HttpClient::Shared().Poll();
        return download->request->IsDone();
    };
    co_await eng::WaitUntil{finished};
    if (download->request) {
        if (download->request->transportError() == eng::HttpTransport::None)
            download->bytes = download->request->body();
        download->request.reset();
    }
    // A failed download leaves the texture as it was made: the caller gets it all the same.
    if (!download->bytes.empty()) texture->LoadImage(download->bytes.data(), download->bytes.size());
    download->bytes.clear();
    NubraTesselImplementationBase::fireImageLoaded(texture, localPath);
}

}  // namespace

// The helpers read the lists entry by entry, so one malformed entry does not cost the rest.
std::unique_ptr<Tessel::IAPPackages::PackagesHelper> NubraTesselImplementationBase::GetPackages() {
    return Tessel::IAPPackages::GetPackages(*this);
}

std::unique_ptr<Tessel::Promotions::PromotionsHelper> NubraTesselImplementationBase::GetPromotions() {
    return Tessel::Promotions::GetPromotions(*this);
}

namespace {
// The whole list or nothing; no text at all is not worth a log line.
template <typename T>
std::optional<std::vector<T>> ListFrom(const SdkText& text) {
    std::vector<T> list;
    if (!text || !JsonHelper::TryGetObjectFromJson(text, list)) return std::nullopt;
    return list;
}
}  // namespace

std::optional<std::vector<nubra::PackageData>> NubraTesselImplementationBase::GetPackageList() {
    return ListFrom<nubra::PackageData>(GetAllPackages());
}

std::optional<std::vector<nubra::NubraPromotionData>> NubraTesselImplementationBase::GetPromotionList() {
    return ListFrom<nubra::NubraPromotionData>(GetAllPromotions());
}

void NubraTesselImplementationBase::LoadImage(eng::Component* component, const std::string& localPath, int width,
                                              int height, int textureFormat, bool mipMap) {
    (void)textureFormat;  // every texture here is RGBA8
    if (!component) {
        eng::Log::Error(kSource, "NubraSDK-Tessel LoadImage without a component to run on");
        return;
    }
    component->StartRoutine(getImageFromURL(localPath, width, height, mipMap));
}

void NubraTesselImplementationBase::fireConfigUpdatedEvent() {
    Nubra::Instance().NoPayloadEvent("OnConfigUpdated").Invoke();
}

void NubraTesselImplementationBase::fireConfigError(const SdkText& text) {
    Line("Config Error with message: " + Shown(text));
    NubraErrorMessage e;
    if (!JsonHelper::TryGetObjectFromJson(text, e)) return;
    Nubra::Instance().ErrorEvent("OnConfigError").Invoke(e);
}

void NubraTesselImplementationBase::firePackagesAvailable() {
    Line("firePackagesAvailable");
    Nubra::Instance().NoPayloadEvent("OnPackagesAvailable").Invoke();
}

void NubraTesselImplementationBase::firePackagesNotAvailable() {
    Line("firePackagesNotAvailable");
    Nubra::Instance().NoPayloadEvent("OnPackagesNotAvailable").Invoke();
}

void NubraTesselImplementationBase::firePromotionsAvailable() {
    // Promotions change what the game data offers: re-read it first.
    if (Nubra::GameData()) Nubra::GameData()->NubraGameDataHandler();
    Nubra::Instance().NoPayloadEvent("OnPromotionsAvailable").Invoke();
}

void NubraTesselImplementationBase::firePromotionsNotAvailable() {
    Line("firePromotionsNotAvailable");
    Nubra::Instance().NoPayloadEvent("OnPromotionsNotAvailable").Invoke();
}

void NubraTesselImplementationBase::firePromotionAmountBought(const SdkText& text) {
    Line("firePromotionAmountBought with data: " + Shown(text));
    auto o = ReadObject(text, "PromotionAmountBought");
    if (!o) return;
    auto id = o->find("promotionId");
    auto amount = o->find("amountPurchased");
    auto max = o->find("maxAmountReached");
    auto isInt = [&](eng::Json::Tree::const_iterator it) {
        if (it == o->end() || !it->is_number_integer()) return false;
        // Past the signed range the tree holds the number unsigned; read as signed it would wrap.
        if (it->is_number_unsigned()) return it->get<unsigned long long>() <= INT32_MAX;
        return it->get<long long>() >= INT32_MIN && it->get<long long>() <= INT32_MAX;
    };
    if (!isInt(id) || !isInt(amount) || max == o->end() || !max->is_boolean()) {
        eng::Log::Warn(kSource, "NubraSDK-Tessel PromotionAmountBought with missing fields dropped");
        return;
    }
    Nubra::Instance().OnPromotionAmountBought.Invoke(static_cast<int>(id->get<long long>()),
                                                     static_cast<int>(amount->get<long long>()), max->get<bool>());
}

void NubraTesselImplementationBase::OnResponseReceived(const SdkText& text) {
    // Responses may carry reward data: the log gets its size only.
    if (DebugOn()) Line("OnResponseReceived " + Redacted(text));
    nubra::NubraResponse response;
    if (!JsonHelper::TryGetObjectFromJson(text, response)) return;
    if (LowerTrim(response.type) != "notificationreward") return;
    nubra::PushNotificationRewardResponse reward;
    if (!JsonHelper::TryGetObjectFromJson(text, reward)) return;
    fireOnRewardEvent(reward);
}

void NubraTesselImplementationBase::fireOnRewardEvent(const nubra::PushNotificationRewardResponse& response) {
    Nubra::Instance().OnReward.Invoke(response);
}

void NubraTesselImplementationBase::fireImageLoaded(std::shared_ptr<eng::Texture2D> texture,
                                                    const std::string& localPath) {
    Line("fireImageLoaded");
    Nubra::Instance().OnImageLoaded.Invoke(std::move(texture), localPath);
}

void NubraTesselImplementationBase::fireImageLoadSuccess(const SdkText& text) {
    Line("fireImageLoadSuccess " + Shown(text));
    auto o = ReadObject(text, "ImageLoadSuccess");
    if (!o) return;
    auto path = o->find("localPath");
    nubra::ImageContext context;
    if (path == o->end() || !path->is_string() || !ReadMember(*o, "imageContext", context)) {
        eng::Log::Warn(kSource, "NubraSDK-Tessel ImageLoadSuccess without localPath or imageContext dropped");
        return;
    }
    Nubra::Instance().OnImageLoadSuccess.Invoke(path->get<std::string>(), context);
}

void NubraTesselImplementationBase::fireImageLoadFailed(const SdkText& text) {
    Line("fireImageLoadFailed error: " + Shown(text));
    auto o = ReadObject(text, "ImageLoadFailed");
    if (!o) return;
    nubra::ImageContext context;
    NubraErrorMessage error;
    if (!ReadMember(*o, "imageContext", context) || !ReadMember(*o, "errorCode", error)) {
        eng::Log::Warn(kSource, "NubraSDK-Tessel ImageLoadFailed without imageContext or errorCode dropped");
        return;
    }
    Nubra::Instance().OnImageLoadFailed.Invoke(context, error);
}

void NubraTesselImplementationBase::fireImagePreloadingCompleted() {
    Line("fireImagePreloadingCompleted");
    Nubra::Instance().NoPayloadEvent("OnImagePreloadingCompleted").Invoke();
}
