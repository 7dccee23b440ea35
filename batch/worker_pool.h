// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A fixed set of threads that works through a block of items; the calling
// thread works on the block too, so one thread means no extra thread at all.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace batch {

class WorkerPool {
  public:
    explicit WorkerPool(int threads);
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Calls work(i) once for every i below count, on any of the threads;
    // returns when every call has returned. `work` must not throw.
    void ForEach(std::size_t count, const std::function<void(std::size_t)>& work);

  private:
    struct Block {
        std::size_t Count = 0;
        const std::function<void(std::size_t)>* Work = nullptr;
    };

    void Drain(const Block& block);
    void Serve();

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    Block block_;
    bool blockOpen_ = false;
    std::atomic<std::size_t> next_{0};
    unsigned generation_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
};

} // namespace batch
