// SPDX-License-Identifier: BSD-3-Clause
// Noncentral and central t objects reused across parameters give a fresh object's bits.

#include <gtest/gtest.h>

#include <cstring>

#include "distrib/errors.h"
#include "distrib/noncentral_t_distribution.h"
#include "distrib/student_t_distribution.h"
#include "support_noncentral_t.h"

namespace {

using distrib::ArgumentError;
using distrib::NoncentralTDistribution;
using distrib_test::Where;

// Values kept between calls must not change any result: a fresh object and one
// that has been through other parameters and points give identical bits.
TEST(NoncentralT, ResultsDoNotDependOnEarlierCalls) {
    struct Point {
        long double nu, delta, t;
    };
    const Point points[] = {
        {19.0L, -8.94427191L, -9.3L}, {19.0L, -8.94427191L, -7.0L}, {19.0L, 3.0L, 2.0L},
        {19999.0L, -141.4L, -140.0L}, {19.0L, -8.94427191L, -9.3L}, {7.0L, 0.5L, 0.0L},
    };
    NoncentralTDistribution reused(3.0L, 1.0L);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Point& p : points) {
            NoncentralTDistribution fresh(p.nu, p.delta);
            reused.SetParameters(p.nu, p.delta, 0.0L);
            EXPECT_EQ(reused.Cdf(p.t), fresh.Cdf(p.t)) << Where(p.nu, p.delta, p.t);
            EXPECT_EQ(reused.Density(p.t), NoncentralTDistribution(p.nu, p.delta).Density(p.t));
            EXPECT_EQ(reused.Density(p.t + 0.25L),
                      NoncentralTDistribution(p.nu, p.delta).Density(p.t + 0.25L));
            EXPECT_EQ(reused.Cdf(p.t - 0.5L),
                      NoncentralTDistribution(p.nu, p.delta).Cdf(p.t - 0.5L));
        }
    }
}

// The same 80 bits (not just equal values: +0 and -0 differ here).
bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// Terms kept for the same degrees of freedom, start index or statistic (the
// log-gamma terms at the start index, the first incomplete beta ratios at t)
// give a reused object the bits a fresh one computes. The walks visit δ as a
// search does: many values with one start index (δ²/2 rounding to the same
// whole number), then across start indices, with either sign, with t fixed or
// moving, and with ν changing in between.
TEST(NoncentralT, KeptTermsGiveTheBitsOfAFreshObject) {
    struct Walk {
        long double nu, t, delta, step;
    };
    const Walk walks[] = {
        {19.0L, -9.3L, -8.94427191L, 1e-7L},
        {19.0L, -9.3L, -8.9L, 0.05L},
        {19.0L, -8.94427191L, -11.5L, 0.37L},
        {19.0L, 2.0L, 3.0L, -0.8L},
        {2.5L, 0.0L, 0.7L, -0.3L},
        {2.5L, -40.0L, -30.0L, 1e-9L},
        {150.0L, 12.0L, 11.8L, 2e-6L},
        {1500.0L, -3.0L, -2.9L, 0.25L},
        {19999.0L, -141.9L, -141.4L, 1e-5L},
        {19999.0L, -141.9L, -141.4L, 0.3L},
        {19.0L, -9.3L, 5e-6L, -2e-6L},
        {19.0L, 1e6L, 40.0L, 7.0L},
        // ν alone changes: the start index and t stay.
        {19.0L, 2.0L, 3.2L, 1e-3L},
        {20.0L, 2.0L, 3.2L, 1e-3L},
        {19.5L, 2.0L, 3.2L, 1e-3L},
    };
    NoncentralTDistribution reused(3.0L, 1.0L);
    int compared = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Walk& w : walks) {
            for (int i = 0; i < 12; ++i) {
                const long double delta = w.delta + static_cast<long double>(i) * w.step;
                reused.SetParameters(w.nu, delta, 0.0L);
                // Each δ starts at the t the one before ended with.
                for (const long double t : {w.t, w.t, -w.t, w.t + 0.5L, w.t}) {
                    const NoncentralTDistribution fresh(w.nu, delta);
                    EXPECT_TRUE(SameBits(reused.Cdf(t), fresh.Cdf(t))) << Where(w.nu, delta, t);
                    EXPECT_TRUE(SameBits(reused.Density(t),
                                         NoncentralTDistribution(w.nu, delta).Density(t)))
                        << Where(w.nu, delta, t);
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 2 * 15 * 12 * 5);
}

// The central t keeps its normaliser while ν stays: a reused object gives the
// bits of a fresh one, also after a rejected ν.
TEST(NoncentralT, CentralTKeptWhileNuStaysGivesTheBitsOfAFreshObject) {
    distrib::StudentTDistribution reused(19.0L);
    for (const long double nu : {19.0L, 19.0L, 0.4L, 0.4L, 2.5L, 1500.0L, 19.0L, 19.0L}) {
        reused.SetParameters(nu, 0.0L, 0.0L);
        const distrib::StudentTDistribution fresh(nu);
        EXPECT_TRUE(SameBits(reused.LogNormaliser(), fresh.LogNormaliser())) << nu;
        for (const long double t : {-9.3L, -1.0L, 0.0L, 0.25L, 3.0L}) {
            EXPECT_TRUE(SameBits(reused.Cdf(t), fresh.Cdf(t))) << nu << " " << t;
            EXPECT_TRUE(SameBits(reused.Density(t), fresh.Density(t))) << nu << " " << t;
        }
        EXPECT_THROW(reused.SetParameters(-1.0L, 0.0L, 0.0L), ArgumentError);
    }
}

} // namespace
