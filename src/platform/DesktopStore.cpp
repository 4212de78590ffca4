/*
 * Simulates purchases over one shared state: requests from the game are logged and queued with a
 * delay, and RunDue, called by an engine system, answers the due ones through the game's listener.
 * A purchase is written to the pending file before it is handed over, and leaves it when the
 * listener answers Complete or confirms it later through the controller. Whatever is left is
 * delivered again after the next successful initialisation. Install starts a run by resetting the
 * state and reading the settings. Once a crash point is reached, the crashed flag stops requests,
 * answers and log lines.
 */
#include "platform/DesktopStore.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/data/DateTime.h"
#include "engine/data/Files.h"
#include "engine/data/Guid.h"

namespace platform {
namespace {

constexpr const char* kSource = "DesktopStore";
using Json = nlohmann::ordered_json;

// One delayed answer; its due time is absolute, in seconds on the engine's real-time clock.
struct Task {
    double due = 0;
    // Breaks ties between equal due times, so the answer asked for first runs first; std::sort
    // alone does not keep that order.
    uint64_t order = 0;
    std::function<void()> run;
};

// State of the run, shared by everything here. Install resets it, except for nextOrder and the
// crash handler, which carry over.
struct State {
    DesktopStore::Settings settings;
    // Set once the pending file has been looked at. SavePending writes the whole list, so a list
    // changed and saved before loading would drop the purchases already on disk.
    bool pendingLoaded = false;
    std::vector<DesktopStore::PendingPurchase> pending;
    std::vector<Task> tasks;
    uint64_t nextOrder = 0;
    // Read by the file hook on the save queue's worker thread.
    std::atomic<bool> crashed{false};
    // Raised when a delivery arms the profile-write crash, lowered when a purchase is completed or
    // confirmed. The file hook crashes only while it is up.
    std::atomic<bool> deliveryUnconfirmed{false};
    std::atomic<bool> crashHookInstalled{false};
    // Guards the handler, because a crash may start on the worker thread that runs the file hook
    // while another thread sets the handler.
    std::mutex handlerLock;
    DesktopStore::CrashHandler handler;
};

State& S() {
    static State s;
    return s;
}

// Answers arrive on the main thread once per frame, through this system of the running engine.
class DesktopStorePump : public eng::EngineSystem {
public:
    void OnBeforeUpdate() override { DesktopStore::RunDue(); }
};

// Adds the pump at most once per engine. With no engine running, tasks stay queued until a later
// call finds one or RunDue is called directly.
void EnsurePump() {
    eng::Engine* engine = eng::Engine::Get();
    if (engine && !engine->GetSystem<DesktopStorePump>()) engine->AddOwnedSystem<DesktopStorePump>();
}

// Queues an answer instead of running it, so the game never gets a callback from inside its own
// request. A request at 10.0 s with a delay of 0.5 is due at 10.5; a negative delay counts as zero
// and is due at the next RunDue.
void Schedule(double delaySeconds, std::function<void()> run) {
    EnsurePump();
    State& s = S();
    double due = eng::Time::realtimeSinceStartupAsDouble() + std::max(0.0, delaySeconds);
    s.tasks.push_back(Task{due, s.nextOrder++, std::move(run)});
}

// Appends one compact line. Nothing is logged after a crash, as a dead process could not write
// either.
void AppendLog(const Json& line) {
    if (S().crashed) return;
    std::string path;
    if (!eng::Files::DataPath(DesktopStore::kLogFile, path)) return;
    // The replace handler swaps invalid UTF-8 for a substitute character; with the default one,
    // dump would throw on a malformed id from the game.
    eng::Files::AppendText(path, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
}

const char* TypeName(ProductType type) {
    switch (type) {
        case ProductType::Consumable: return "Consumable";
        case ProductType::NonConsumable: return "NonConsumable";
        case ProductType::Subscription: return "Subscription";
    }
    return "Consumable";
}

// --- The simulated crash -------------------------------------------------------------------------

void DefaultCrash(DesktopStore::CrashPoint point) {
    eng::Log::Errorf(kSource, "simulated crash at {}: the process ends now", DesktopStore::ToString(point));
    // _Exit runs no destructors or exit handlers, so the log file is closed by hand first to keep
    // the message above.
    eng::Log::CloseFile();
    std::_Exit(DesktopStore::kCrashExitCode);
}

// Kills the store for the rest of the run. It may return when a handler is installed, so callers
// must stop their work themselves afterwards.
void Crash(DesktopStore::CrashPoint point) {
    State& s = S();
    // The atomic exchange lets just the first caller through, even if two threads reach a crash
    // point together.
    if (s.crashed.exchange(true)) return;
    // A dead process replaces no file any more.
    eng::Files::SetBeforeReplaceHook([](const std::string&, const std::string&) { return false; });
    // Marks the hook as the store's own, so that Install removes it for the next run.
    s.crashHookInstalled = true;
    DesktopStore::CrashHandler handler;
    {
        // The handler is copied under the lock and called outside it; a handler that calls
        // SetCrashHandler would otherwise deadlock on this mutex.
        std::lock_guard<std::mutex> l(s.handlerLock);
        handler = s.handler;
    }
    if (handler)
        handler(point);
    else
        DefaultCrash(point);
}

// True means the crash point was hit and the process survived because of an installed handler; the
// caller must then return without touching stored purchases.
bool CrashIfAt(DesktopStore::CrashPoint point) {
    if (S().settings.crash != point) return false;
    Crash(point);
    return true;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The profile write is seen through the engine's file layer: the hook stands just before the rename.
void ArmCrashBeforeProfileWrite() {
    State& s = S();
    // Raised before the early return below: the hook stays installed between deliveries, so a
    // second delivery needs only the flag.
    s.deliveryUnconfirmed = true;
    if (s.crashHookInstalled) return;
    s.crashHookInstalled = true;
    // The leading slash makes the match start at a folder boundary: ".../Player/PlayerData.txt"
    // matches, ".../OldPlayer/PlayerData.txt" does not. The name is captured here, so a later
    // change of the setting does not reach an installed hook.
    std::string profile = "/" + s.settings.profileFile;
    eng::Files::SetBeforeReplaceHook([profile](const std::string& target, const std::string&) {
        State& st = S();
        if (st.crashed) return false;
        if (st.deliveryUnconfirmed && EndsWith(target, profile)) {
            Crash(DesktopStore::CrashPoint::BeforeProfileWrite);
            // Returning false refuses the replacement, so the old profile stays on disk as if the
            // process had died just before the rename.
            return false;
        }
        return true;
    });
}

// --- Pending purchases ---------------------------------------------------------------------------

std::string PendingPath() {
    std::string path;
    eng::Files::DataPath(DesktopStore::kPendingFile, path);
    return path;
}

// An unreadable file is kept beside the store's, so no purchase is lost with it; true once the copy
// is written.
bool SetAside(const std::string& text) {
    std::string aside;
    // The tick count gives each copy its own name, so damage found in a later run does not
    // overwrite an earlier copy.
    std::string name = "store_pending_unreadable_" + std::to_string(eng::DateTime::UtcNow().Ticks()) + ".json";
    if (!eng::Files::DataPath(name, aside) || !eng::Files::WriteText(aside, text, eng::Files::Bom::Without)) {
        eng::Log::Errorf(kSource, "{} is unreadable in part or whole and could not be kept aside; it is left as it is",
                         DesktopStore::kPendingFile);
        return false;
    }
    eng::Log::Errorf(kSource, "{} is unreadable in part or whole; its text is kept as {}", DesktopStore::kPendingFile,
                     name);
    return true;
}

bool SavePending();

// Fills the list from disk once per run; later calls return at once. With five entries of which
// one is unusable, four are kept, the full text is copied aside and the file is rewritten with the
// four.
void LoadPending() {
    State& s = S();
    if (s.pendingLoaded) return;
    s.pendingLoaded = true;
    s.pending.clear();
    std::string path = PendingPath();
    if (path.empty() || !eng::Files::FileExists(path)) return;
    auto text = eng::Files::ReadText(path);
    if (!text) {
        eng::Log::Errorf(kSource, "{} cannot be read; it is left as it is", DesktopStore::kPendingFile);
        return;
    }
    std::vector<std::string> errors;
    auto parsed = DesktopStore::ParsePending(*text, &errors);
    for (const auto& e : errors) eng::Log::Warnf(kSource, "{}: {}", DesktopStore::kPendingFile, e);
    if (parsed) s.pending = std::move(*parsed);
    // Once its text is kept aside, the file holds only what was readable: the next start neither
    // copies it again nor meets the same damage.
    if ((!parsed || !errors.empty()) && SetAside(*text) && !SavePending())
        eng::Log::Errorf(kSource, "{} could not be rewritten with its readable purchases", DesktopStore::kPendingFile);
}

// Rewrites the whole file from the list in memory. False means the disk still has to be taken as
// holding the earlier list, so callers report it.
bool SavePending() {
    State& s = S();
    std::string path = PendingPath();
    if (path.empty()) return false;
    return eng::Files::WriteText(path, DesktopStore::PendingToJson(s.pending), eng::Files::Bom::Without);
}

// The pointer goes into the pending vector and is valid only until that list changes.
const DesktopStore::PendingPurchase* FindPending(const std::string& transactionId) {
    for (const auto& p : S().pending)
        if (p.transactionId == transactionId) return &p;
    return nullptr;
}

// --- Products and the controller -----------------------------------------------------------------

Product MakeProduct(const ProductDefinition& definition) {
    Product p;
    p.definition = definition;
    const auto& products = S().settings.products;
    if (auto it = products.find(definition.id); it != products.end()) {
        p.availableToPurchase = true;
        p.metadata.localizedPriceString = it->second.price;
        p.metadata.localizedPrice = it->second.decimalPrice;
        p.metadata.isoCurrencyCode = it->second.currency;
        p.metadata.localizedTitle = it->second.title;
        p.metadata.localizedDescription = it->second.description;
    }
    return p;
}

PurchaseProcessingResult Deliver(const std::weak_ptr<StoreListener>& weak, const ProductDefinition& definition,
                                 const DesktopStore::PendingPurchase& purchase, bool restored);

// Holds the listener weakly: a listener that keeps its controller would otherwise form a cycle in
// which neither is freed.
class Controller : public StoreController {
public:
    Controller(std::weak_ptr<StoreListener> listener, std::vector<ProductDefinition> products)
        : listener_(std::move(listener)), products_(std::move(products)) {}

    std::vector<Product> products() const override {
        std::vector<Product> out;
        for (const auto& d : products_) out.push_back(MakeProduct(d));
        return out;
    }

    void InitiatePurchase(const std::string& productId) override {
        if (S().crashed) return;
        Json line;
        line["call"] = "purchase";
        line["productId"] = productId;
        AppendLog(line);
        // The task gets copies rather than this, so the answer still works if the game has
        // released the controller by then.
        auto listener = listener_;
        auto definitions = products_;
        Schedule(S().settings.purchaseDelaySeconds,
                 [listener, definitions, productId] { Complete(listener, definitions, productId); });
    }

    void ConfirmPendingPurchase(const Product& product) override {
        State& s = S();
        if (s.crashed) return;
        Json line;
        line["call"] = "confirm";
        line["productId"] = product.definition.id;
        line["transactionId"] = product.transactionID;
        AppendLog(line);
        // Placed before the erase: the purchase stays in the pending file and is delivered again
        // in the next run, although the game has already asked to confirm it.
        if (CrashIfAt(DesktopStore::CrashPoint::AfterProfileWrite)) return;
        auto it = std::find_if(s.pending.begin(), s.pending.end(), [&](const DesktopStore::PendingPurchase& p) {
            // An empty id matches nothing, so a product that never came from a delivery cannot
            // confirm a stored purchase.
            return !product.transactionID.empty() && p.transactionId == product.transactionID;
        });
        if (it == s.pending.end()) {
            eng::Log::Warnf(kSource, "no unconfirmed purchase \"{}\" of \"{}\" to confirm", product.transactionID,
                            product.definition.id);
            return;
        }
        s.pending.erase(it);
        // With the flag down, the file hook lets the profile be replaced again until another
        // delivery raises it.
        s.deliveryUnconfirmed = false;
        if (!SavePending()) eng::Log::Errorf(kSource, "the confirmation of \"{}\" was not stored", product.transactionID);
        // Comes after the save, so a purchase whose removal was stored is not delivered again in
        // the next run.
        CrashIfAt(DesktopStore::CrashPoint::AfterConfirm);
    }

private:
    // Decides a queued purchase when it falls due, so failure settings changed during the delay
    // still count. It either reports a failure or stores a new purchase and delivers it.
    static void Complete(const std::weak_ptr<StoreListener>& weak, const std::vector<ProductDefinition>& definitions,
                         const std::string& productId) {
        State& s = S();
        // Needed before the checks and the save below: the pending list decides one of the
        // failures and is then written back whole.
        LoadPending();
        auto def = std::find_if(definitions.begin(), definitions.end(),
                                [&](const ProductDefinition& d) { return d.id == productId; });
        // The first matching reason wins: unavailable product, then the product's own failure,
        // then the general one, then an unsettled purchase. A product set to fail as UserCancelled
        // does so whatever the general failure says.
        std::optional<PurchaseFailureReason> failure;
        if (def == definitions.end() || !s.settings.products.count(productId))
            failure = PurchaseFailureReason::ProductUnavailable;
        else if (auto f = s.settings.productFailures.find(productId); f != s.settings.productFailures.end())
            failure = f->second;
        else if (s.settings.purchaseFailure)
            failure = s.settings.purchaseFailure;
        else if (std::any_of(s.pending.begin(), s.pending.end(),
                             [&](const DesktopStore::PendingPurchase& p) { return p.productId == productId; }))
            failure = PurchaseFailureReason::ExistingPurchasePending;  // as a device store: settle the last first
        auto listener = weak.lock();
        if (failure) {
            Json line;
            line["call"] = "fail";
            line["productId"] = productId;
            line["reason"] = ToString(*failure);
            AppendLog(line);
            // An id that was never registered still gets a product holding that id, so the
            // listener can tell which request failed.
            Product p = def != definitions.end() ? MakeProduct(*def) : MakeProduct(ProductDefinition{productId});
            if (listener) listener->OnPurchaseFailed(p, *failure);
            return;
        }
        DesktopStore::PendingPurchase purchase;
        purchase.productId = productId;
        purchase.transactionId = "DESKTOP." + eng::Guid::New().ToString();
        std::string token = eng::Guid::New().ToString() + eng::Guid::New().ToString();
        // Two GUIDs in the usual 36-character form make 72 characters; dropping their 8 dashes
        // leaves a token of 64.
        token.erase(std::remove(token.begin(), token.end(), '-'), token.end());
        purchase.purchaseToken = token;
        // Ticks since the Unix epoch, cut down to whole milliseconds; midnight starting 2 January
        // 1970 gives 86400000.
        purchase.purchaseTime =
            (eng::DateTime::UtcNow().Ticks() - eng::DateTime::UnixEpochTicks) / eng::TimeSpan::TicksPerMillisecond;
        // Stored before delivery, so a crash or a vanished listener during the handover leaves the
        // purchase on disk for the next initialisation.
        s.pending.push_back(purchase);
        if (!SavePending()) eng::Log::Errorf(kSource, "the purchase \"{}\" could not be stored", purchase.transactionId);
        Deliver(weak, *def, purchase, false);
    }

    std::weak_ptr<StoreListener> listener_;
    std::vector<ProductDefinition> products_;
};

// Hands one stored purchase to the listener, for new and restored purchases alike. The purchase
// must not refer into the pending list, since the listener may confirm it, and so erase its entry,
// during the call; both callers pass a copy.
PurchaseProcessingResult Deliver(const std::weak_ptr<StoreListener>& weak, const ProductDefinition& definition,
                                 const DesktopStore::PendingPurchase& purchase, bool restored) {
    State& s = S();
    if (s.crashed) return PurchaseProcessingResult::Pending;
    if (CrashIfAt(DesktopStore::CrashPoint::Deliver)) return PurchaseProcessingResult::Pending;
    auto listener = weak.lock();
    // Without a listener the purchase stays pending, to be delivered at a later initialisation.
    if (!listener) return PurchaseProcessingResult::Pending;
    Product p = MakeProduct(definition);
    p.transactionID = purchase.transactionId;
    p.receipt = DesktopStore::Receipt(purchase);
    // Armed before the call below, because the game may write its profile while still inside
    // ProcessPurchase.
    if (s.settings.crash == DesktopStore::CrashPoint::BeforeProfileWrite) ArmCrashBeforeProfileWrite();
    PurchaseProcessingResult answer = listener->ProcessPurchase(p);
    // A crash during the callback leaves the pending file as it was, so even a Complete answer is
    // not recorded.
    if (s.crashed) return answer;
    Json line;
    line["call"] = "deliver";
    line["productId"] = purchase.productId;
    line["transactionId"] = purchase.transactionId;
    line["restored"] = restored;
    line["answer"] = answer == PurchaseProcessingResult::Complete ? "Complete" : "Pending";
    AppendLog(line);
    if (answer == PurchaseProcessingResult::Complete) {
        s.deliveryUnconfirmed = false;
        // Looked up again because the listener may already have confirmed the purchase during the
        // callback; then there is nothing left to erase.
        auto it = std::find_if(s.pending.begin(), s.pending.end(), [&](const DesktopStore::PendingPurchase& q) {
            return q.transactionId == purchase.transactionId;
        });
        if (it != s.pending.end()) {
            s.pending.erase(it);
            if (!SavePending())
                eng::Log::Errorf(kSource, "the completion of \"{}\" was not stored", purchase.transactionId);
        }
    }
    return answer;
}

void AnswerInitialize(const std::weak_ptr<StoreListener>& weak, const std::vector<ProductDefinition>& products) {
    State& s = S();
    if (s.crashed) return;
    auto listener = weak.lock();
    std::optional<InitializationFailureReason> failure = s.settings.initializationFailure;
    // A failure from the settings comes first. Otherwise one registered product known to the
    // settings is enough; an empty product list also ends in NoProductsAvailable.
    if (!failure && std::none_of(products.begin(), products.end(),
                                 [&](const ProductDefinition& d) { return s.settings.products.count(d.id) > 0; }))
        failure = InitializationFailureReason::NoProductsAvailable;
    if (failure) {
        Json line;
        line["call"] = "fail";
        line["during"] = "initialize";
        line["reason"] = ToString(*failure);
        AppendLog(line);
        if (listener) listener->OnInitializeFailed(*failure);
        return;
    }
    if (!listener) return;
    // The controller is handed over before any delivery, so the listener already has it when a
    // restored purchase needs confirming.
    listener->OnInitialized(std::make_shared<Controller>(weak, products), std::make_shared<ExtensionProvider>());
    LoadPending();
    // Copied: a delivery answered Complete leaves the list while it is walked.
    const std::vector<DesktopStore::PendingPurchase> held = s.pending;
    for (const auto& purchase : held) {
        if (s.crashed) return;
        // Skips a purchase that the listener settled while an earlier one in this loop was being
        // delivered.
        if (!FindPending(purchase.transactionId)) continue;
        auto def = std::find_if(products.begin(), products.end(),
                                [&](const ProductDefinition& d) { return d.id == purchase.productId; });
        if (def == products.end()) {
            // A device store keeps a purchase of a product the app no longer registers, undelivered.
            eng::Log::Warnf(kSource, "the unconfirmed purchase \"{}\" is of \"{}\", which is not registered",
                            purchase.transactionId, purchase.productId);
            continue;
        }
        Deliver(weak, *def, purchase, true);
    }
}

}  // namespace

// --- Public ------------------------------------------------------------------------------------

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type) {
    for (const auto& p : products_)
        if (p.id == id) return *this;
    products_.push_back(ProductDefinition{id, type});
    return *this;
}

void StorePurchasing::Initialize(std::weak_ptr<StoreListener> listener, const ConfigurationBuilder& builder) {
    if (S().crashed) return;
    Json line;
    line["call"] = "initialize";
    Json products = Json::array();
    for (const auto& p : builder.products()) {
        Json d;
        d["id"] = p.id;
        d["type"] = TypeName(p.type);
        products.push_back(d);
    }
    line["products"] = products;
    AppendLog(line);
    // Copied, so the answer uses the products as registered now, even if the builder changes or is
    // gone by then.
    auto definitions = builder.products();
    Schedule(S().settings.initializationDelaySeconds,
             [listener, definitions] { AnswerInitialize(listener, definitions); });
}

void DesktopStore::Install() {
    State& s = S();
    // Only a hook the store installed is cleared; one set by other code stays in place.
    if (s.crashHookInstalled.exchange(false)) eng::Files::SetBeforeReplaceHook({});
    s.crashed = false;
    s.deliveryUnconfirmed = false;
    s.tasks.clear();
    s.pending.clear();
    s.pendingLoaded = false;
    s.settings = Settings{};
    std::string error;
    if (auto shipped = eng::Resources::LoadText(kSettingsResource)) {
        if (!ApplySettings(*shipped, s.settings, &error))
            eng::Log::Errorf(kSource, "the shipped settings {} are unusable: {}", kSettingsResource, error);
    } else {
        eng::Log::Warnf(kSource, "no shipped settings {}: no product has a price", kSettingsResource);
    }
    std::string path;
    if (eng::Files::DataPath(kSettingsFile, path) && eng::Files::FileExists(path)) {
        auto text = eng::Files::ReadText(path);
        // The file is applied to a copy that starts from the shipped settings: keys it lacks keep
        // their values, and a document that fails halfway leaves the settings in force untouched.
        Settings changed = s.settings;
        if (text && ApplySettings(*text, changed, &error)) {
            s.settings = std::move(changed);
            eng::Log::Infof(kSource, "settings from {} are in force", kSettingsFile);
        } else {
            eng::Log::Errorf(kSource, "{} is unusable and ignored: {}", kSettingsFile, text ? error : "unreadable");
        }
    }
}

DesktopStore::Settings& DesktopStore::settings() { return S().settings; }

std::vector<DesktopStore::PendingPurchase> DesktopStore::Pending() {
    LoadPending();
    return S().pending;
}

// An empty handler brings back the default, which ends the process.
void DesktopStore::SetCrashHandler(CrashHandler handler) {
    std::lock_guard<std::mutex> l(S().handlerLock);
    S().handler = std::move(handler);
}

bool DesktopStore::Crashed() { return S().crashed; }

// Moves the due tasks out before running them, since a running task may schedule another and grow
// the vector being walked.
void DesktopStore::RunDue() {
    State& s = S();
    if (s.crashed) {
        s.tasks.clear();
        return;
    }
    double now = eng::Time::realtimeSinceStartupAsDouble();
    // Due tasks in order; a task may schedule more, which wait for a later frame.
    std::vector<Task> due;
    for (auto it = s.tasks.begin(); it != s.tasks.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = s.tasks.erase(it);
        } else {
            ++it;
        }
    }
    // Earlier due times run first; two tasks due at 10.5 with orders 3 and 4 run as 3, then 4.
    std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& t : due) {
        // A crash in one answer drops the rest of this batch; the next call clears what is still
        // queued.
        if (s.crashed) return;
        t.run();
    }
}

// While RunDue is running, the batch it has taken out is no longer counted.
size_t DesktopStore::ScheduledCount() { return S().tasks.size(); }

}  // namespace platform
