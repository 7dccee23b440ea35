// SPDX-License-Identifier: BSD-3-Clause
#include "distrib/parallel_for.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace distrib {

namespace {

std::thread StartThread(std::function<void()> run) {
    return std::thread(std::move(run));
}

} // namespace

void ParallelFor(std::size_t blocks, int threads, const BlockWork& work) {
    const std::size_t wanted =
        std::min<std::size_t>(blocks, static_cast<std::size_t>(std::max(1, threads)));
    WorkerTeam team(static_cast<int>(wanted));
    team.ParallelFor(blocks, work);
}

WorkerTeam::WorkerTeam(int threads) : WorkerTeam(threads, StartThread) {}

WorkerTeam::WorkerTeam(int threads, const ThreadStarter& start) {
#ifdef __EMSCRIPTEN__
    // No threads in the page's worker: the calling thread runs every block.
    static_cast<void>(threads);
    static_cast<void>(start);
#else
    if (threads <= 1) {
        return;
    }
    // Reserved first, so that keeping a started thread cannot fail.
    helpers_.reserve(static_cast<std::size_t>(threads) - 1);
    try {
        for (int i = 1; i < threads; ++i) {
            std::thread helper = start([this] { Serve(); });
            if (helper.joinable()) {
                helpers_.push_back(std::move(helper));
            }
        }
    } catch (const std::system_error&) {
        // The system has no more threads to give: the ones started will do.
    } catch (const std::bad_alloc&) {
        // Nor the memory to start one.
    } catch (...) {
        StopHelpers();
        throw;
    }
#endif
}

WorkerTeam::~WorkerTeam() {
    StopHelpers();
}

void WorkerTeam::StopHelpers() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) {
        helper.join();
    }
    helpers_.clear();
}

void WorkerTeam::ParallelFor(std::size_t blocks, const BlockWork& work) {
    Run run;
    run.Blocks = blocks;
    run.Work = &work;
    if (helpers_.empty() || blocks < 2) {
        Drain(run);
    } else {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            run_ = &run;
            ++generation_;
        }
        wake_.notify_all();
        Drain(run);
        std::unique_lock<std::mutex> lock(mutex_);
        // A helper that joined the run has left it once busy_ is back to 0;
        // one that wakes after this finds the run closed.
        idle_.wait(lock, [this] { return busy_ == 0; });
        run_ = nullptr;
    }
    if (run.Error) {
        std::rethrow_exception(run.Error);
    }
}

// Blocks are handed out in increasing order, and a block handed out always
// runs: the blocks run form a prefix of the indices. A failure stops the
// handing out only after the failing block was handed out, so the prefix
// holds the first block that fails, if any does, and its error is the one
// kept.
void WorkerTeam::Drain(Run& run) {
    while (!run.Failed.load(std::memory_order_relaxed)) {
        const std::size_t block = run.Next.fetch_add(1);
        if (block >= run.Blocks) {
            return;
        }
        try {
            (*run.Work)(block);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(run.ErrorMutex);
            if (!run.Error || block < run.ErrorBlock) {
                run.Error = std::current_exception();
                run.ErrorBlock = block;
            }
            run.Failed = true;
        }
    }
}

void WorkerTeam::Serve() {
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) {
            return;
        }
        seen = generation_;
        if (run_ == nullptr) {
            continue; // woke after the run had ended
        }
        Run& run = *run_;
        ++busy_;
        lock.unlock();
        Drain(run);
        lock.lock();
        if (--busy_ == 0) {
            idle_.notify_all();
        }
    }
}

} // namespace distrib
