// SPDX-License-Identifier: BSD-3-Clause
#include "batch/worker_pool.h"

namespace batch {

// Shares a block of items between the caller and threads - 1 helpers. ForEach publishes the block
// under the mutex and raises generation_ to wake the helpers; then the threads claim indexes from
// the atomic next_ until they run out, and busy_ at 0 lets ForEach return. ForEach calls must not
// overlap, since the block and next_ are shared.
WorkerPool::WorkerPool(int threads) {
    for (int i = 1; i < threads; ++i) {
        helpers_.emplace_back([this] { Serve(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) {
        helper.join();
    }
}

void WorkerPool::ForEach(std::size_t count, const std::function<void(std::size_t)>& work) {
    const Block block{count, &work};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        block_ = block;
        blockOpen_ = true;
        next_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    Drain(block);
    std::unique_lock<std::mutex> lock(mutex_);
    // Helpers that took part have left the block once busy_ is back to 0.
    idle_.wait(lock, [this] { return busy_ == 0; });
    // Closed under the lock, so that a helper waking late can't pick up `work` after ForEach has
    // returned.
    blockOpen_ = false;
}

void WorkerPool::Drain(const Block& block) {
    for (std::size_t i = next_++; i < block.Count; i = next_++) {
        (*block.Work)(i);
    }
}

void WorkerPool::Serve() {
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) {
            return;
        }
        seen = generation_;
        if (!blockOpen_) {
            continue; // woke after the block was done
        }
        const Block block = block_;
        ++busy_;
        lock.unlock();
        Drain(block);
        lock.lock();
        if (--busy_ == 0) {
            idle_.notify_all();
        }
    }
}

} // namespace batch
