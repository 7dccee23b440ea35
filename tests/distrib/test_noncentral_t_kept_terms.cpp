// SPDX-License-Identifier: BSD-3-Clause
// Noncentral and central t objects reused across parameters give a fresh object's bits.

#include <gtest/gtest.h>

#include <cstring>

#include "distrib/errors.h"
#include "distrib/extended_math.h"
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
        distrib::Extended nu, delta, t;
    };
    const Point points[] = {
        {19.0_ext, -8.94427191_ext, -9.3_ext}, {19.0_ext, -8.94427191_ext, -7.0_ext},
        {19.0_ext, 3.0_ext, 2.0_ext},          {19999.0_ext, -141.4_ext, -140.0_ext},
        {19.0_ext, -8.94427191_ext, -9.3_ext}, {7.0_ext, 0.5_ext, 0.0_ext},
    };
    NoncentralTDistribution reused(3.0_ext, 1.0_ext);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Point& p : points) {
            NoncentralTDistribution fresh(p.nu, p.delta);
            reused.SetParameters(p.nu, p.delta, 0.0_ext);
            EXPECT_EQ(reused.Cdf(p.t), fresh.Cdf(p.t)) << Where(p.nu, p.delta, p.t);
            EXPECT_EQ(reused.Density(p.t), NoncentralTDistribution(p.nu, p.delta).Density(p.t));
            EXPECT_EQ(reused.Density(p.t + 0.25_ext),
                      NoncentralTDistribution(p.nu, p.delta).Density(p.t + 0.25_ext));
            EXPECT_EQ(reused.Cdf(p.t - 0.5_ext),
                      NoncentralTDistribution(p.nu, p.delta).Cdf(p.t - 0.5_ext));
        }
    }
}

// The same 80 bits (not just equal values: +0 and -0 differ here).
bool SameBits(distrib::Extended a, distrib::Extended b) {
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
        distrib::Extended nu, t, delta, step;
    };
    const Walk walks[] = {
        {19.0_ext, -9.3_ext, -8.94427191_ext, 1e-7_ext},
        {19.0_ext, -9.3_ext, -8.9_ext, 0.05_ext},
        {19.0_ext, -8.94427191_ext, -11.5_ext, 0.37_ext},
        {19.0_ext, 2.0_ext, 3.0_ext, -0.8_ext},
        {2.5_ext, 0.0_ext, 0.7_ext, -0.3_ext},
        {2.5_ext, -40.0_ext, -30.0_ext, 1e-9_ext},
        {150.0_ext, 12.0_ext, 11.8_ext, 2e-6_ext},
        {1500.0_ext, -3.0_ext, -2.9_ext, 0.25_ext},
        {19999.0_ext, -141.9_ext, -141.4_ext, 1e-5_ext},
        {19999.0_ext, -141.9_ext, -141.4_ext, 0.3_ext},
        {19.0_ext, -9.3_ext, 5e-6_ext, -2e-6_ext},
        {19.0_ext, 1e6_ext, 40.0_ext, 7.0_ext},
        // ν alone changes: the start index and t stay.
        {19.0_ext, 2.0_ext, 3.2_ext, 1e-3_ext},
        {20.0_ext, 2.0_ext, 3.2_ext, 1e-3_ext},
        {19.5_ext, 2.0_ext, 3.2_ext, 1e-3_ext},
    };
    NoncentralTDistribution reused(3.0_ext, 1.0_ext);
    int compared = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Walk& w : walks) {
            for (int i = 0; i < 12; ++i) {
                const distrib::Extended delta =
                    w.delta + static_cast<distrib::Extended>(i) * w.step;
                reused.SetParameters(w.nu, delta, 0.0_ext);
                // Each δ starts at the t the one before ended with.
                for (const distrib::Extended t : {w.t, w.t, -w.t, w.t + 0.5_ext, w.t}) {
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
    distrib::StudentTDistribution reused(19.0_ext);
    for (const distrib::Extended nu :
         {19.0_ext, 19.0_ext, 0.4_ext, 0.4_ext, 2.5_ext, 1500.0_ext, 19.0_ext, 19.0_ext}) {
        reused.SetParameters(nu, 0.0_ext, 0.0_ext);
        const distrib::StudentTDistribution fresh(nu);
        EXPECT_TRUE(SameBits(reused.LogNormaliser(), fresh.LogNormaliser())) << nu;
        for (const distrib::Extended t : {-9.3_ext, -1.0_ext, 0.0_ext, 0.25_ext, 3.0_ext}) {
            EXPECT_TRUE(SameBits(reused.Cdf(t), fresh.Cdf(t))) << nu << " " << t;
            EXPECT_TRUE(SameBits(reused.Density(t), fresh.Density(t))) << nu << " " << t;
        }
        EXPECT_THROW(reused.SetParameters(-1.0_ext, 0.0_ext, 0.0_ext), ArgumentError);
    }
}

} // namespace
