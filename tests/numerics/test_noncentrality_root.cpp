// SPDX-License-Identifier: BSD-3-Clause
#include "../distrib/support_reference.h"
#include "distrib/extended_math.h"
#include "distrib/noncentral_t_distribution.h"
#include "numerics/noncentrality_root.h"

#include <boost/math/distributions/non_central_t.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace numerics {
namespace {

using testing_reference::FromReference;
using testing_reference::Reference;
using testing_reference::ToReference;

// The root against Boost's noncentral t, from mild statistics to ones whose
// limits need noncentralities far beyond 40.
TEST(NoncentralityRoot, SolvesTheDistributionFunction) {
    struct Case {
        double T, Nu, P;
    };
    const Case cases[] = {{-2.5, 10, 0.975}, {-2.5, 10, 0.025}, {1.3, 4, 0.975}, {0.0, 30, 0.5},
                          {-45, 208, 0.975}, {-45, 208, 0.025}, {12, 7, 0.025},  {-150, 9, 0.975}};
    for (const Case& c : cases) {
        const double lambda = NoncentralityAtProbability(c.T, c.Nu, c.P);
        const boost::math::non_central_t_distribution<Reference> reference(c.Nu, lambda);
        // Boost agrees to about 1e-11 here; the library's own function is
        // solved to rounding.
        EXPECT_NEAR(static_cast<double>(boost::math::cdf(reference, c.T)), c.P, 1e-10)
            << c.T << " " << c.Nu << " " << c.P;
        const distrib::NoncentralTDistribution own(c.Nu, lambda);
        EXPECT_NEAR(static_cast<double>(own.Cdf(c.T)), c.P, 1e-15);
    }
}

// With ν large the t statistic is nearly normal: λ ≈ t − z_p.
TEST(NoncentralityRoot, EffectLimitsNarrowToTheNormalOnes) {
    const double h = 0.01;
    const EffectInterval limits = EffectLimits(-2.0, h, 1e7);
    EXPECT_NEAR(limits.Lower, -2.0 - 1.959963984540054 * xmath::sqrt(h), 1e-5);
    EXPECT_NEAR(limits.Upper, -2.0 + 1.959963984540054 * xmath::sqrt(h), 1e-5);
}

} // namespace
} // namespace numerics
