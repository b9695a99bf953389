// The worker pool: threads that paint bands of the back screen and decode images while
// resources load. It owns its threads and nothing else; game logic never runs here.
// Every call comes from the main thread.
#pragma once

#include <chrono>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform {

constexpr int kMaxWorkers = 16;

// How many threads share a RunOnWorkers call, the calling thread included (1: no pool).
int WorkerCount();
// Sets that number; 0 means one per CPU this process may use (its affinity, so taskset and
// ctest narrow it), at most kMaxWorkers. Tests and benchmarks set it; the game keeps 0.
void SetWorkerCount(int count);
// Starts the pool at the kit's start: a worker that could not start is said once in the log.
void StartWorkers();

// Runs job(item, worker, context) once for every item in [0, items): the calling thread and
// the pool take items from a shared counter in increasing order, and the call returns when
// every item is done. worker is 0 on the calling thread and 1 .. WorkerCount() - 1 on the
// pool's threads, so a job can keep scratch space per worker.
void RunOnWorkers(int items, void (*job)(int item, int worker, void* context), void* context);

// Starts job(worker, context) once on every pool thread (worker 1 .. WorkerCount() - 1) and
// returns at once, so that the calling thread goes on with its own work beside them.
// EndOnWorkers waits until each has returned. One such run at a time: anything else that
// would use the pool first calls finish, which must end the run (and call EndOnWorkers).
// False, and nothing started, without a pool.
bool BeginOnWorkers(void (*job)(int worker, void* context), void* context, void (*finish)());
void EndOnWorkers();

// Looks for ready() to hold for up to `us` microseconds without sleeping; true once it
// does. Waking a sleeping thread costs both sides tens of microseconds on a virtual
// machine, so a wait that is likely short looks first.
template <class Ready>
bool LookBriefly(Ready&& ready, int us) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    for (int spins = 1; !ready(); ++spins) {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
        if (spins % 64 == 0 && std::chrono::steady_clock::now() > until) return ready();
    }
    return true;
}

template <class Job>
void RunOnWorkers(int items, Job&& job) {
    using Plain = std::remove_reference_t<Job>;
    RunOnWorkers(
        items, [](int item, int worker, void* context) { (*static_cast<Plain*>(context))(item, worker); },
        const_cast<void*>(static_cast<const void*>(&job)));
}

}  // namespace platform
