#pragma once
// Step-wise routines as C++20 coroutines, resumed by the engine's frame loop.
//
//   Routine Blink(Image* img) {
//       for (;;) { img->SetEnabled(!img->enabled()); co_await WaitSeconds{0.5f}; }
//   }
//   component->StartRoutine(Blink(img));
//
// A routine runs at once up to its first wait. `co_await` a Routine starts it beside the caller
// (same owner) and waits for it to end; `co_await` a RoutineHandle waits for a running one.

#include <coroutine>
#include <functional>
#include <memory>

namespace eng {

class Component;
struct RoutineEntry;

class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineEntry> entry;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // co_await on a Routine: run it beside the caller and wait for it.
    // Awaiters hold only trivially destructible members: GCC 12 can destroy a co_await
    // operand twice, which is harmless for them.
    struct ChildAwaiter {
        Handle child;
        RoutineEntry* childEntry = nullptr;
        bool await_ready() noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() noexcept {}
    };
    ChildAwaiter operator co_await() &&;

private:
    Handle h_;
};

// A started routine; empty once it ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineEntry> e) : entry_(std::move(e)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::shared_ptr<RoutineEntry> Lock() const { return entry_.lock(); }

    struct Awaiter {
        RoutineEntry* target;
        bool await_ready() noexcept;
        bool await_suspend(Routine::Handle h);
        void await_resume() noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{entry_.lock().get()}; }

private:
    std::weak_ptr<RoutineEntry> entry_;
};

// Waits. Game-time waits stall while the time scale is 0; real-time waits do not.
struct NextFrame {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};
struct WaitFrames {
    int frames;
    bool await_ready() noexcept { return frames <= 0; }
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};
struct EndOfFrame {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};
struct NextFixedStep {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};
struct WaitSeconds {
    float seconds;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};
struct WaitRealSeconds {
    float seconds;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};
// Checked once per frame after updates; the first check is at the next frame.
struct WaitUntil {
    template <typename F>
    WaitUntil(F&& f) : condition(new std::function<bool()>(std::forward<F>(f))) {}
    // Owned until the wait starts, then handed to the scheduler (see ChildAwaiter's note).
    std::function<bool()>* condition;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};
struct WaitWhile {
    template <typename F>
    WaitWhile(F&& f) : condition(new std::function<bool()>(std::forward<F>(f))) {}
    // Owned until the wait starts, then handed to the scheduler (see ChildAwaiter's note).
    std::function<bool()>* condition;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};
// Continue on a worker thread; ToMain comes back to the main thread at the next routine phase.
struct ToWorker {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};
struct ToMain {
    bool await_ready() noexcept;
    void await_suspend(Routine::Handle h);
    void await_resume() noexcept {}
};

// Runs routines for the engine: one instance, owned by Engine.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    // Stops every routine whose owner is the object or one of its components.
    void StopOwnedBy(const void* sceneObject);

    // Frame phases, called by the engine.
    void RunAfterUpdate(long frame, double gameTime, double realTime);
    void RunAfterFixedStep();
    void RunEndOfFrame();

    size_t Count() const;
    static bool OnMainThread();

    // Blocks until every routine on a worker has come back (it resumes at the next routine phase), or
    // the timeout passes; false on timeout. The headless loop calls it each frame, so worker reads
    // finish within the frame they started in and a run on the virtual clock repeats exactly.
    bool WaitForWorkers(double timeoutSeconds);

    // Internal state, shared with the wait objects in Routine.cpp.
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
