// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The memory the Monte Carlo estimates keep their draws in (two doubles a
// draw, 160 MB an estimate at the most iterations), shared by every thread of
// the program: an estimate reserves its arrays' bytes before it makes them,
// and waits while the others' reservations leave too little. A case series
// computed on many threads then holds at most the budget in draws, whatever
// the number of threads and iterations: its rows wait for memory rather than
// ask for more.

#include <cstddef>

namespace montecarlo {

// The bytes of draws the whole program holds at once: five estimates of the
// most iterations side by side, the batch command under 1 GB in all.
inline constexpr std::size_t kDrawMemoryBudget = std::size_t{768} << 20;

// A reservation of `bytes` of the budget for as long as it lives. It waits
// until the bytes fit beside the other reservations; a reservation larger than
// the whole budget can never fit and throws std::bad_alloc at once, as the
// arrays themselves would on a machine without the memory. Reservations must
// not nest on one thread (a thread waiting while it holds some could wait for
// ever).
class DrawMemory {
  public:
    explicit DrawMemory(std::size_t bytes);
    ~DrawMemory();
    DrawMemory(const DrawMemory&) = delete;
    DrawMemory& operator=(const DrawMemory&) = delete;

    // The bytes all reservations hold now (for tests).
    static std::size_t Held();

  private:
    std::size_t bytes_;
};

} // namespace montecarlo
