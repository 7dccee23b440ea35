// SPDX-License-Identifier: BSD-3-Clause
#include "montecarlo/draw_memory.h"

#include <condition_variable>
#include <mutex>
#include <new>

namespace montecarlo {

namespace {

struct Budget {
    std::mutex Mutex;
    std::condition_variable Freed;
    std::size_t Held = 0;
};

Budget& TheBudget() {
    static Budget budget;
    return budget;
}

} // namespace

DrawMemory::DrawMemory(std::size_t bytes) : bytes_(bytes) {
    if (bytes_ > kDrawMemoryBudget)
        throw std::bad_alloc();
    Budget& budget = TheBudget();
    std::unique_lock<std::mutex> lock(budget.Mutex);
    budget.Freed.wait(lock, [&] { return budget.Held + bytes_ <= kDrawMemoryBudget; });
    budget.Held += bytes_;
}

DrawMemory::~DrawMemory() {
    Budget& budget = TheBudget();
    {
        const std::lock_guard<std::mutex> lock(budget.Mutex);
        budget.Held -= bytes_;
    }
    budget.Freed.notify_all();
}

std::size_t DrawMemory::Held() {
    Budget& budget = TheBudget();
    const std::lock_guard<std::mutex> lock(budget.Mutex);
    return budget.Held;
}

} // namespace montecarlo
