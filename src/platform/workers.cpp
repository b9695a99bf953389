// The worker pool. Threads sleep on a condition variable between runs (no spinning that
// would take a core from the game or the sound thread) and wake for each RunOnWorkers or
// BeginOnWorkers; only the calling thread, waiting for a run's last workers, looks briefly
// before it sleeps.
#include "platform/workers.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/DxLib.h"

namespace platform {

namespace {

struct Run {
    void (*job)(int, int, void*) = nullptr;
    void (*each)(int, void*) = nullptr;  // a run begun with BeginOnWorkers: once per pool thread
    void* context = nullptr;
    int items = 0;
    std::atomic<int> next{0};
};

struct Pool {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable done;
    std::vector<std::thread> threads;
    Run* run = nullptr;
    unsigned generation = 0;  // counts runs, so a worker takes each one once
    std::atomic<int> busy{0};  // pool threads still inside the current run
    bool quit = false;
    int wanted = 0;           // 0: one per CPU of the affinity
    int cpus = 0;             // the affinity's CPUs, read when the count is set (0: not yet)
    int started = 0;          // threads started (the caller not counted)
    int shortfall = 0;        // threads that could not start
    bool shortfallSaid = false;
    Run background;                // the run BeginOnWorkers started
    bool backgroundOn = false;
    void (*finish)() = nullptr;    // ends it before anything else uses the pool

    void Stop() {
        {
            std::lock_guard<std::mutex> hold(lock);
            quit = true;
        }
        wake.notify_all();
        for (std::thread& thread : threads) thread.join();
        threads.clear();
        started = 0;
        quit = false;
    }
};

void ForgetThreadsAfterFork();

// Never destroyed: the threads sleep until the process ends, and nothing that paints on
// the way out of exit() can meet a pool already gone.
Pool& ThePool() {
    static Pool* pool = new Pool;
    static const bool forkHandled = (pthread_atfork(nullptr, nullptr, ForgetThreadsAfterFork), true);
    (void)forkHandled;
    return *pool;
}

// A child made by fork (a death test) has none of the pool's threads, and a lock a
// worker held stays held: it starts its state afresh and works alone.
void ForgetThreadsAfterFork() {
    Pool& pool = ThePool();
    new (&pool.lock) std::mutex();
    new (&pool.wake) std::condition_variable();
    new (&pool.done) std::condition_variable();
    for (std::thread& thread : pool.threads) new (&thread) std::thread();
    pool.threads.clear();
    pool.run = nullptr;
    pool.busy.store(0);
    pool.backgroundOn = false;
    pool.started = 0;
    pool.shortfall = 0;
    pool.wanted = 1;
}

int CpusAllowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

int TargetCount(const Pool& pool) {
    const int count = pool.wanted > 0 ? pool.wanted : pool.cpus;
    return std::clamp(count, 1, kMaxWorkers);
}

// The calling thread waits for the last workers of a run: a short while looking, as a
// sleeping thread takes long to wake here (a tenth of a millisecond on a virtual
// machine, a frame's whole painting at the busiest), then asleep.
void AwaitWorkers(Pool& pool) {
    if (LookBriefly([&] { return pool.busy.load(std::memory_order_acquire) == 0; }, 500)) return;
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.done.wait(hold, [&] { return pool.busy.load() == 0; });
}

void TakeItems(Run& run, int worker) {
    for (int item = run.next.fetch_add(1, std::memory_order_relaxed); item < run.items;
         item = run.next.fetch_add(1, std::memory_order_relaxed))
        run.job(item, worker, run.context);
}

// seen is the run count when the thread was made: it takes only the runs after it.
void WorkerLoop(Pool* pool, int worker, unsigned seen) {
    std::unique_lock<std::mutex> hold(pool->lock);
    for (;;) {
        pool->wake.wait(hold, [&] { return pool->quit || pool->generation != seen; });
        if (pool->quit) return;
        seen = pool->generation;
        Run* run = pool->run;
        hold.unlock();
        if (run->each)
            run->each(worker, run->context);
        else
            TakeItems(*run, worker);
        // (Counted off before taking the lock, which the other workers finishing want too.)
        if (pool->busy.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard<std::mutex> tell(pool->lock);
            pool->done.notify_one();
        }
        hold.lock();
    }
}

void EndBackground(Pool& pool) {
    if (pool.backgroundOn && pool.finish) pool.finish();
}

// Starts the threads the count asks for; one that cannot start leaves the work to the rest.
void EnsureStarted(Pool& pool) {
    // (Read once: every flush asks the count, and the call is a system call.)
    if (pool.cpus == 0) pool.cpus = CpusAllowed();
    const int target = TargetCount(pool) - 1;
    if (pool.started + pool.shortfall == target) return;
    EndBackground(pool);
    pool.Stop();
    pool.shortfall = 0;
    // The workers allocate from the main thread's arena: an arena of their own would keep
    // each worker's share of every load's pictures resident once freed.
    if (target > 0) mallopt(M_ARENA_MAX, 1);
    for (int worker = 1; worker <= target; ++worker) {
        try {
            pool.threads.emplace_back(WorkerLoop, &pool, worker, pool.generation);
            ++pool.started;
        } catch (const std::system_error&) {
            pool.shortfall = target - pool.started;
            break;
        }
    }
}

}  // namespace

int WorkerCount() {
    Pool& pool = ThePool();
    EnsureStarted(pool);
    return pool.started + 1;
}

void SetWorkerCount(int count) {
    Pool& pool = ThePool();
    pool.wanted = std::max(0, count);
    pool.cpus = CpusAllowed();
    EnsureStarted(pool);
}

void StartWorkers() {
    Pool& pool = ThePool();
    EnsureStarted(pool);
    if (pool.shortfall > 0 && !pool.shortfallSaid) {
        char line[160];
        std::snprintf(line, sizeof line, "Painting and loading use %d of %d threads: %d could not be started\n",
                      pool.started + 1, pool.started + 1 + pool.shortfall, pool.shortfall);
        ErrorLogAdd(line);
        pool.shortfallSaid = true;
    }
}

void RunOnWorkers(int items, void (*job)(int item, int worker, void* context), void* context) {
    if (items <= 0) return;
    Pool& pool = ThePool();
    EnsureStarted(pool);
    EndBackground(pool);
    Run run;
    run.job = job;
    run.context = context;
    run.items = items;
    if (pool.started == 0 || items == 1) {
        TakeItems(run, 0);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.run = &run;
        pool.busy.store(pool.started);
        ++pool.generation;
    }
    pool.wake.notify_all();
    TakeItems(run, 0);
    AwaitWorkers(pool);
    pool.run = nullptr;  // (no worker reads it before the next run, which sets it under the lock)
}

bool BeginOnWorkers(void (*job)(int worker, void* context), void* context, void (*finish)()) {
    Pool& pool = ThePool();
    EnsureStarted(pool);
    EndBackground(pool);
    if (pool.started == 0) return false;
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.background.each = job;
        pool.background.context = context;
        pool.run = &pool.background;
        pool.busy.store(pool.started);
        pool.backgroundOn = true;
        pool.finish = finish;
        ++pool.generation;
    }
    pool.wake.notify_all();
    return true;
}

void EndOnWorkers() {
    Pool& pool = ThePool();
    if (!pool.backgroundOn) return;
    AwaitWorkers(pool);
    pool.run = nullptr;
    pool.backgroundOn = false;
}

}  // namespace platform
