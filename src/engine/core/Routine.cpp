/*
 * Runs coroutine routines from the engine's frame phases and lets them hop to a small worker pool
 * and back. Start wraps a coroutine frame in a shared RoutineEntry and resumes it up to its first
 * wait; each wait object records in that entry what it waits for, and the scheduler's passes
 * resume the entries whose wait is over. A routine that ends or is stopped resumes the routines
 * waiting on it. Worker threads hand routines back through mainQueue, under mainMutex, and
 * RunAfterUpdate drains that queue before it tests other waits.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

// The kind decides which pass can end a wait: FixedStep and EndOfFrame have their own,
// RunAfterUpdate tests the frame, time and condition kinds, and Child and Worker end through
// ReleaseWaiters and DrainMainQueue.
enum class WaitKind { None, NextFrame, Frames, EndOfFrame, FixedStep, GameTime, RealTime, Until, While, Child, Worker };

// Shared by the scheduler's list, the coroutine's promise and the waiters lists. The promise's
// reference keeps the entry alive as long as its frame, so destroying the frame also drops that
// reference.
struct RoutineEntry {
    Routine::Handle h;
    const Component* owner = nullptr;
    std::shared_ptr<ObjectHandle> ownerHandle;
    const void* ownerObject = nullptr;
    WaitKind wait = WaitKind::None;
    // Frame in which the wait began; RunAfterUpdate passes the entry over until a later frame.
    long waitFrame = 0;
    int framesLeft = 0;
    double until = 0.0;
    std::function<bool()> condition;
    std::vector<std::shared_ptr<RoutineEntry>> waiters;
    bool running = false;
    // Set by a stop. A routine that is running or on a worker stays cancelled but not done until
    // it suspends or comes back.
    bool cancelled = false;
    bool done = false;
    bool onWorker = false;
    bool finishedOnWorker = false;
};

namespace {

thread_local bool t_isMain = false;
// Wait objects carry no scheduler pointer, so they reach it through this.
RoutineScheduler* g_scheduler = nullptr;

// A small pool for routines that hop off the main thread.
class WorkerPool {
public:
    // The threads start in the body, once every member is initialised, because Run uses the mutex
    // and queue at once.
    explicit WorkerPool(unsigned n) {
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Run(); });
    }
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void Post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        cv_.notify_one();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Woken with an empty queue means stopping, so jobs posted before shutdown still
                // run before the thread exits.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs outside the lock, so other threads can post and take jobs meanwhile.
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace

struct RoutineScheduler::Impl {
    std::vector<std::shared_ptr<RoutineEntry>> entries;
    std::mutex mainMutex;
    std::condition_variable mainCv;
    std::vector<std::shared_ptr<RoutineEntry>> mainQueue;
    int onWorkerCount = 0;
    long frame = 0;
    std::unique_ptr<WorkerPool> pool;

    // Created at the first hop to a worker, with 2 to 4 threads: 1 core gives 2, 3 give 3, 16 give
    // 4, and an unknown count (0) gives 2.
    WorkerPool& Pool() {
        if (!pool) pool = std::make_unique<WorkerPool>(std::max(2u, std::min(4u, std::thread::hardware_concurrency())));
        return *pool;
    }

    void DestroyFrame(RoutineEntry& e) {
        if (e.h) {
            // Cleared before the destroy, as destructors of the routine's locals run inside it and
            // may call back into the scheduler.
            auto h = e.h;
            e.h = nullptr;
            h.destroy();
        }
    }

    // Runs the routine until it next suspends or ends. One cancelled while on a worker is torn
    // down here instead, when DrainMainQueue brings it back.
    void Resume(const std::shared_ptr<RoutineEntry>& e) {
        if (e->done || !e->h) return;
        if (e->cancelled) {
            DestroyFrame(*e);
            e->done = true;
            ReleaseWaiters(e);
            return;
        }
        // Reset before resuming, because the routine writes its next wait into the same fields
        // during the call.
        e->wait = WaitKind::None;
        e->condition = nullptr;
        e->running = true;
        e->h.resume();
        e->running = false;
        // The frame may already be executing on another thread, so it must not be touched here.
        if (e->onWorker) return;
        // It was stopped while running; now that it is suspended, its frame can be destroyed. If
        // it ended by itself, Finish has already set done.
        if (e->cancelled && !e->done) {
            DestroyFrame(*e);
            e->done = true;
            ReleaseWaiters(e);
        }
    }

    void Finish(const std::shared_ptr<RoutineEntry>& e) {
        e->done = true;
        DestroyFrame(*e);
        ReleaseWaiters(e);
    }

    // Callers set done first, so a waiter that awaits this routine again carries straight on. The
    // list is moved out because the resumes run arbitrary routine code.
    void ReleaseWaiters(const std::shared_ptr<RoutineEntry>& e) {
        auto waiters = std::move(e->waiters);
        e->waiters.clear();
        for (auto& w : waiters)
            if (!w->done) Resume(w);
    }

    // Waiters resume even though the routine was stopped rather than completed. A child that the
    // routine itself awaits is not cancelled with it.
    void Cancel(const std::shared_ptr<RoutineEntry>& e) {
        if (e->done || e->cancelled) return;
        e->cancelled = true;
        if (e->running || e->onWorker) return;  // torn down when it next suspends or comes back
        DestroyFrame(*e);
        e->done = true;
        ReleaseWaiters(e);
    }

    void DrainMainQueue() {
        std::vector<std::shared_ptr<RoutineEntry>> q;
        {
            std::lock_guard<std::mutex> lock(mainMutex);
            // Swapped out so the lock is not held while routines resume; entries queued meanwhile
            // wait for the next drain.
            q.swap(mainQueue);
        }
        for (auto& e : q) {
            e->onWorker = false;
            --onWorkerCount;
            if (e->finishedOnWorker) {
                e->h = nullptr;  // the frame destroyed itself on the worker
                e->done = true;
                ReleaseWaiters(e);
                continue;
            }
            Resume(e);
        }
    }
};

// Routine ------------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

// Only a routine that was never started still has its frame here, since Start takes it through
// Release.
Routine::~Routine() {
    if (h_) h_.destroy();
}

// The exception is logged and goes no further; the coroutine then reaches its final suspend, so
// waiters are released as after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Errorf("Routine", "routine ended by an exception: {}", ex.what());
    } catch (...) {
        Log::Error("Routine", "routine ended by an unknown exception");
    }
}

void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    // A copy, because destroying the frame below also destroys the promise that holds the
    // original.
    auto entry = h.promise().entry;
    if (!entry || !g_scheduler) {
        return;
    }
    if (RoutineScheduler::OnMainThread()) {
        g_scheduler->impl_->Finish(entry);
    } else {
        // Finished while on a worker: the frame goes now, the bookkeeping on the main thread.
        entry->finishedOnWorker = true;
        entry->h = nullptr;
        h.destroy();
        std::lock_guard<std::mutex> lock(g_scheduler->impl_->mainMutex);
        g_scheduler->impl_->mainQueue.push_back(entry);
        g_scheduler->impl_->mainCv.notify_all();
    }
}

Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{Release(), nullptr}; }

// Starts the child inside the parent's own resume. Returning false continues the parent without
// suspending, which also happens when Start refuses the child.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    auto pe = parent.promise().entry;
    if (!child || !g_scheduler || !pe) {
        if (child) child.destroy();
        return false;
    }
    Component* owner = const_cast<Component*>(pe->owner);
    RoutineHandle rh = g_scheduler->Start(owner, Routine(child));
    auto ce = rh.Lock();
    childEntry = ce.get();
    if (!ce || ce->done) return false;  // ended at once: carry on
    pe->wait = WaitKind::Child;
    ce->waiters.push_back(pe);
    return true;
}

bool RoutineHandle::IsRunning() const {
    auto e = entry_.lock();
    // A stopped routine reports false at once, even while its code is still finishing on a worker.
    return e && !e->done && !e->cancelled;
}

bool RoutineHandle::Awaiter::await_ready() noexcept { return !target || target->done; }

bool RoutineHandle::Awaiter::await_suspend(Routine::Handle h) {
    auto pe = h.promise().entry;
    if (!pe || target->done) return false;
    pe->wait = WaitKind::Child;
    target->waiters.push_back(pe);
    return true;
}

// Waits -------------------------------------------------------------------------------------

namespace {
RoutineEntry* EntryOf(Routine::Handle h) { return h.promise().entry.get(); }
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) {
    auto* e = EntryOf(h);
    e->wait = WaitKind::NextFrame;
    e->waitFrame = Time::frameCount();
}
// With frames = 2 set in frame 10, frame 10 is passed over, frame 11 counts down to 1 and frame 12
// resumes it.
void WaitFrames::await_suspend(Routine::Handle h) {
    auto* e = EntryOf(h);
    e->wait = WaitKind::Frames;
    e->waitFrame = Time::frameCount();
    e->framesLeft = frames;
}
void EndOfFrame::await_suspend(Routine::Handle h) {
    auto* e = EntryOf(h);
    e->wait = WaitKind::EndOfFrame;
    e->waitFrame = Time::frameCount();
}
void NextFixedStep::await_suspend(Routine::Handle h) { EntryOf(h)->wait = WaitKind::FixedStep; }
// Begun at 10.0 with 0.5 seconds, it ends at the first later frame whose game time is at least
// 10.5. Zero seconds still waits for the next frame.
void WaitSeconds::await_suspend(Routine::Handle h) {
    auto* e = EntryOf(h);
    e->wait = WaitKind::GameTime;
    e->waitFrame = Time::frameCount();
    e->until = Time::timeAsDouble() + seconds;
}
void WaitRealSeconds::await_suspend(Routine::Handle h) {
    auto* e = EntryOf(h);
    e->wait = WaitKind::RealTime;
    e->waitFrame = Time::frameCount();
    e->until = Time::realtimeSinceStartupAsDouble() + seconds;
}
// The predicate moves into the entry, where RunAfterUpdate polls it, and the awaiter's heap copy
// is freed here as it has no destructor to do so.
void WaitUntil::await_suspend(Routine::Handle h) {
    auto* e = EntryOf(h);
    e->wait = WaitKind::Until;
    e->waitFrame = Time::frameCount();
    e->condition = std::move(*condition);
    delete condition;
    condition = nullptr;
}
void WaitWhile::await_suspend(Routine::Handle h) {
    auto* e = EntryOf(h);
    e->wait = WaitKind::While;
    e->waitFrame = Time::frameCount();
    e->condition = std::move(*condition);
    delete condition;
    condition = nullptr;
}
void ToWorker::await_suspend(Routine::Handle h) {
    auto entry = h.promise().entry;
    if (!g_scheduler) {
        h.resume();
        return;
    }
    entry->wait = WaitKind::Worker;
    // Flag and count are set before Post, since the worker may run the routine and queue it back
    // before Post returns.
    entry->onWorker = true;
    ++g_scheduler->impl_->onWorkerCount;
    g_scheduler->impl_->Pool().Post([h] { h.resume(); });
}
bool ToMain::await_ready() noexcept { return RoutineScheduler::OnMainThread(); }
// Once the lock is released the main thread may resume the frame, so only the local entry copy is
// used, not the awaiter.
void ToMain::await_suspend(Routine::Handle h) {
    auto entry = h.promise().entry;
    std::lock_guard<std::mutex> lock(g_scheduler->impl_->mainMutex);
    g_scheduler->impl_->mainQueue.push_back(entry);
    g_scheduler->impl_->mainCv.notify_all();
}

// Scheduler ---------------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler() : impl_(std::make_unique<Impl>()) {
    t_isMain = true;
    g_scheduler = this;
}

// Waits until each routine that is out has queued itself: with 3 out and 2 queued it blocks, and
// the third arrival ends it. It resumes nothing itself.
bool RoutineScheduler::WaitForWorkers(double timeoutSeconds) {
    std::unique_lock<std::mutex> lock(impl_->mainMutex);
    return impl_->mainCv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] {
        return impl_->onWorkerCount <= static_cast<int>(impl_->mainQueue.size());
    });
}

// The wait has no timeout, so shutdown completes only after each routine on a worker has ended or
// awaited ToMain.
RoutineScheduler::~RoutineScheduler() {
    // Let routines on workers come back, then tear everything down on this thread.
    {
        std::unique_lock<std::mutex> lock(impl_->mainMutex);
        while (impl_->onWorkerCount > static_cast<int>(impl_->mainQueue.size())) impl_->mainCv.wait(lock);
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mainMutex);
        for (auto& e : impl_->mainQueue) {
            e->onWorker = false;
            if (e->finishedOnWorker) e->h = nullptr;
        }
        impl_->mainQueue.clear();
    }
    for (auto& e : impl_->entries) {
        e->cancelled = true;
        // Dropped so that tearing down one routine does not resume another.
        e->waiters.clear();
        impl_->DestroyFrame(*e);
        e->done = true;
    }
    impl_->entries.clear();
    impl_->pool.reset();
    if (g_scheduler == this) g_scheduler = nullptr;
}

bool RoutineScheduler::OnMainThread() { return t_isMain; }

// Each refusal returns before Release, so the parameter still owns the frame and destroys it.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner) {
        Log::Error("Routine", "a routine needs an owning component");
        return {};
    }
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log::Errorf("Routine", "routine couldn't be started because the object '{}' is inactive", owner->name());
        return {};
    }
    auto e = std::make_shared<RoutineEntry>();
    e->h = routine.Release();
    e->h.promise().entry = e;
    e->owner = owner;
    e->ownerHandle = owner->Handle();
    e->ownerObject = owner->gameObject();
    // Listed before its first run, so StopAll can already find it while it executes.
    impl_->entries.push_back(e);
    impl_->Resume(e);
    return RoutineHandle(e);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto e = handle.Lock()) impl_->Cancel(e);
}

void RoutineScheduler::StopAll(const Component* owner) {
    // Iterates over a copy, because Cancel resumes waiters, and those may start routines that grow
    // the real list.
    auto entries = impl_->entries;
    for (auto& e : entries)
        if (e->owner == owner) impl_->Cancel(e);
}

void RoutineScheduler::StopOwnedBy(const void* sceneObject) {
    auto entries = impl_->entries;
    for (auto& e : entries)
        if (e->ownerObject == sceneObject) impl_->Cancel(e);
}

void RoutineScheduler::RunAfterUpdate(long frame, double gameTime, double realTime) {
    impl_->frame = frame;
    impl_->DrainMainQueue();
    // Fixed before the loop, so routines started during the pass are not visited. Indexes stay
    // valid as entries are only appended meanwhile.
    size_t n = impl_->entries.size();
    for (size_t i = 0; i < n; ++i) {
        // Read in place: a condition or a resume may start routines and move the list, so the entry
        // is held only for the resume.
        RoutineEntry* e = impl_->entries[i].get();
        if (e->done || e->cancelled || e->running || e->waitFrame >= frame) continue;
        bool ready = false;
        switch (e->wait) {
            case WaitKind::NextFrame: ready = true; break;
            case WaitKind::Frames: ready = --e->framesLeft <= 0; break;
            case WaitKind::GameTime: ready = gameTime >= e->until; break;
            case WaitKind::RealTime: ready = realTime >= e->until; break;
            case WaitKind::Until: ready = !e->condition || e->condition(); break;
            case WaitKind::While: ready = !e->condition || !e->condition(); break;
            default: break;
        }
        // Checked again because the condition may itself have stopped this routine.
        if (ready && !e->done && !e->cancelled) {
            std::shared_ptr<RoutineEntry> held = impl_->entries[i];
            impl_->Resume(held);
        }
    }
    // Finished entries leave the list only here, after the loop, which keeps the indexes of the
    // other passes stable too.
    std::erase_if(impl_->entries, [](const std::shared_ptr<RoutineEntry>& e) { return e->done; });
}

// There is no frame check, so a wait can end at the next step within the same frame. Each entry is
// visited once per call, so a routine looping on NextFixedStep advances one step.
void RoutineScheduler::RunAfterFixedStep() {
    size_t n = impl_->entries.size();
    for (size_t i = 0; i < n; ++i) {
        const RoutineEntry* e = impl_->entries[i].get();
        if (e->done || e->cancelled || e->wait != WaitKind::FixedStep) continue;
        std::shared_ptr<RoutineEntry> held = impl_->entries[i];
        impl_->Resume(held);
    }
}

void RoutineScheduler::RunEndOfFrame() {
    size_t n = impl_->entries.size();
    for (size_t i = 0; i < n; ++i) {
        const RoutineEntry* e = impl_->entries[i].get();
        // impl_->frame is the frame last given to RunAfterUpdate; a wait begun in a newer frame is
        // held until that pass has run for it.
        if (e->done || e->cancelled || e->wait != WaitKind::EndOfFrame || e->waitFrame > impl_->frame) continue;
        std::shared_ptr<RoutineEntry> held = impl_->entries[i];
        impl_->Resume(held);
    }
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (auto& e : impl_->entries)
        if (!e->done && !e->cancelled) ++n;
    return n;
}

}  // namespace eng
