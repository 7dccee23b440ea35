// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The one way the core runs work side by side: work cut into a fixed number
// of blocks by the caller, each block run once, on whichever thread is free.
// How the work is cut never depends on the threads, so a result computed
// block by block and put together in block order is the same bits for any
// number of threads.
//
// The calling thread runs blocks too: with one thread nothing is started. A
// thread the system cannot start is done without; the threads that did start
// (at the least the calling one) run its share. The WebAssembly build has no
// threads: there every block runs on the calling thread.
//
// A block that throws lets no further block start; the run returns once the
// blocks already running have ended, and rethrows. When several blocks throw,
// the caller gets the exception of the first of them in block order: the one
// the calling thread would have met running the blocks alone, whatever the
// threads did.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace distrib {

// The work of one block, by its index.
using BlockWork = std::function<void(std::size_t block)>;

// Starts a thread running `run`. Throws std::system_error (or std::bad_alloc)
// when the thread cannot start.
using ThreadStarter = std::function<std::thread(std::function<void()> run)>;

// Runs work(0), ..., work(blocks - 1) on up to `threads` threads, the calling
// one among them, and returns when every block has run. Threads are started
// for this run alone, never more than there are blocks.
void ParallelFor(std::size_t blocks, int threads, const BlockWork& work);

// Threads kept for many runs, for a caller that runs block after block (the
// batch command's rows) and would otherwise start its threads every time.
class WorkerTeam {
  public:
    // Up to threads - 1 helpers beside the calling thread.
    explicit WorkerTeam(int threads);
    // The same, each helper started by `start` (a test's starter may refuse).
    WorkerTeam(int threads, const ThreadStarter& start);
    ~WorkerTeam();

    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    // The threads that run blocks, the calling one included.
    int Threads() const { return static_cast<int>(helpers_.size()) + 1; }

    // Runs every block as ParallelFor does, on the team. One run at a time,
    // from the thread that owns the team.
    void ParallelFor(std::size_t blocks, const BlockWork& work);

  private:
    // One run: its blocks and what went wrong in them.
    struct Run {
        std::size_t Blocks = 0;
        const BlockWork* Work = nullptr;
        std::atomic<std::size_t> Next{0};
        std::atomic<bool> Failed{false};
        std::mutex ErrorMutex;
        std::exception_ptr Error;
        std::size_t ErrorBlock = 0;
    };

    static void Drain(Run& run);
    void Serve();
    void StopHelpers();

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    Run* run_ = nullptr; // the run open to helpers, or none
    unsigned generation_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
};

} // namespace distrib
