// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// How a computation whose cost the user chose (Monte Carlo iterations,
// posterior draws, simulated studies) tells how far it has come and learns
// that the user has stopped it. The front end owns one, shows Fraction() as
// it likes, and calls Cancel() from any thread; the loops count their work
// in blocks and stop at the next block once cancelled, so that a stopped
// run returns nothing rather than a number from part of its draws.

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace numerics {

// Thrown by a loop that finds its work cancelled; the entry point turns it
// into an outcome of its own, never into a result.
struct WorkCancelled : std::runtime_error {
    WorkCancelled() : std::runtime_error("Cancelled") {}
};

class WorkControl {
  public:
    // Announces units of work still to come (called once per costly step,
    // before its loop; steps of one run add up).
    void Expect(std::uint64_t units) { total_.fetch_add(units, std::memory_order_relaxed); }
    // Counts units done, from any thread.
    void Advance(std::uint64_t units) {
        done_.fetch_add(units, std::memory_order_relaxed);
        if (observer_ != nullptr) {
            observer_(context_, *this);
        }
    }
    // Told after every count, on the thread that counted: for a front end
    // whose one thread is busy in the loop itself (the page's worker), the
    // only moment it can pass the progress on. Set before the run starts.
    using Observer = void (*)(void* context, const WorkControl& work);
    void Observe(Observer observer, void* context) {
        observer_ = observer;
        context_ = context;
    }
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // The units announced and counted so far: a front end that shows one
    // step of many takes the difference from where the step began.
    std::uint64_t Total() const { return total_.load(std::memory_order_relaxed); }
    std::uint64_t Done() const { return done_.load(std::memory_order_relaxed); }
    // From 0 to 1; 0 before anything was announced.
    double Fraction() const {
        const std::uint64_t total = total_.load(std::memory_order_relaxed);
        const std::uint64_t done = done_.load(std::memory_order_relaxed);
        if (total == 0) {
            return 0.0;
        }
        return done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    }

  private:
    std::atomic<std::uint64_t> total_{0};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> cancelled_{false};
    Observer observer_ = nullptr;
    void* context_ = nullptr;
};

// The loops' one call per block: counts the block and throws once the work
// is cancelled. A null control (no front end watching) costs a test.
inline void CountBlock(WorkControl* work, std::uint64_t units) {
    if (work == nullptr) {
        return;
    }
    if (work->Cancelled()) {
        throw WorkCancelled();
    }
    work->Advance(units);
}

} // namespace numerics
