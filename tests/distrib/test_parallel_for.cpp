// SPDX-License-Identifier: BSD-3-Clause
// Blocks run side by side: each block once, on a team that does without the
// threads the system refuses, and a failure reported as running the blocks
// in order on one thread would report it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "distrib/parallel_for.h"

namespace {

using distrib::ParallelFor;
using distrib::WorkerTeam;

TEST(ParallelFor, RunsEveryBlockOnce) {
    for (const int threads : {1, 2, 7}) {
        for (const std::size_t blocks : {0, 1, 5, 1000}) {
            std::vector<std::atomic<int>> runs(blocks);
            ParallelFor(blocks, threads, [&](std::size_t block) { ++runs[block]; });
            for (std::size_t b = 0; b < blocks; ++b) {
                EXPECT_EQ(runs[b], 1)
                    << "block " << b << " of " << blocks << ", threads " << threads;
            }
        }
    }
}

// Blocks 3 and 7 fail. With helpers, block 3 waits until block 7 has failed,
// so that the later block's error comes first in time: the caller still gets
// block 3's. No block starts after a failure: the blocks that ran are those
// before some point, never with a gap.
TEST(ParallelFor, TheFirstFailureInBlockOrderReachesTheCaller) {
    for (const int threads : {1, 2, 7}) {
        std::atomic<bool> sevenFailed{false};
        std::vector<std::atomic<bool>> ran(100);
        const auto work = [&](std::size_t block) {
            ran[block] = true;
            if (block == 3) {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (threads > 1 && !sevenFailed && std::chrono::steady_clock::now() < giveUp) {
                    std::this_thread::yield();
                }
                throw std::runtime_error("block 3");
            }
            if (block == 7) {
                sevenFailed = true;
                throw std::logic_error("block 7");
            }
        };
        try {
            ParallelFor(ran.size(), threads, work);
            ADD_FAILURE() << "no error, threads " << threads;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "block 3") << "threads " << threads;
        } catch (const std::logic_error& e) {
            ADD_FAILURE() << e.what() << " reached the caller, threads " << threads;
        }
        std::size_t prefix = 0;
        while (prefix < ran.size() && ran[prefix]) {
            ++prefix;
        }
        EXPECT_GE(prefix, threads == 1 ? 4u : 8u) << "threads " << threads;
        for (std::size_t b = prefix; b < ran.size(); ++b) {
            EXPECT_FALSE(ran[b]) << "block " << b << " ran after a gap, threads " << threads;
        }
        if (threads == 1) {
            EXPECT_EQ(prefix, 4u); // alone, nothing runs after block 3
        }
    }
}

// A starter that starts `allowed` threads and then reports that the system
// has no more.
distrib::ThreadStarter Refusing(int allowed) {
    auto started = std::make_shared<int>(0);
    return [started, allowed](std::function<void()> run) {
        if (*started >= allowed) {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        ++*started;
        return std::thread(std::move(run));
    };
}

TEST(WorkerTeam, GoesOnWithTheThreadsThatStarted) {
    const struct {
        int threads;
        int allowed;
        int team;
    } cases[] = {{4, 0, 1}, {4, 1, 2}, {4, 3, 4}, {1, 0, 1}};
    for (const auto& c : cases) {
        WorkerTeam team(c.threads, Refusing(c.allowed));
        EXPECT_EQ(team.Threads(), c.team) << c.threads << " asked, " << c.allowed << " allowed";
        // Runs after runs on the same team, as the batch command's rows.
        for (const std::size_t blocks : {1, 64, 3}) {
            std::vector<std::atomic<int>> runs(blocks);
            std::mutex idsMutex;
            std::set<std::thread::id> ids;
            team.ParallelFor(blocks, [&](std::size_t block) {
                ++runs[block];
                const std::lock_guard<std::mutex> lock(idsMutex);
                ids.insert(std::this_thread::get_id());
            });
            for (std::size_t b = 0; b < blocks; ++b) {
                EXPECT_EQ(runs[b], 1) << "block " << b << " of " << blocks;
            }
            EXPECT_LE(ids.size(), static_cast<std::size_t>(c.team));
            if (c.team == 1) {
                EXPECT_EQ(ids, std::set<std::thread::id>{std::this_thread::get_id()});
            }
        }
    }
}

TEST(WorkerTeam, KeepsWorkingAfterAFailedRun) {
    WorkerTeam team(3);
    EXPECT_THROW(team.ParallelFor(10,
                                  [](std::size_t block) {
                                      if (block == 0) {
                                          throw std::runtime_error("first");
                                      }
                                  }),
                 std::runtime_error);
    std::atomic<int> sum{0};
    team.ParallelFor(10, [&](std::size_t block) { sum += static_cast<int>(block); });
    EXPECT_EQ(sum, 45);
}

} // namespace
