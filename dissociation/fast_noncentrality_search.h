// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Inside the analysis library only: the fast answers that FindNoncentrality
// gives the confidence-limit search in place of whole quantile searches. The
// search itself, and its reference, are in limits.cpp.

#include "dissociation/search_cost.h"
#include "distrib/extended_math.h"
#include "distrib/noncentral_t_distribution.h"

namespace dissociation::detail {

// Where the statistic lies against the quantile at one noncentrality.
enum class Side { Below, Equal, Above, Unordered };

// The quantile's own answer at delta, from its search stopped as soon as it
// tells.
Side ProbedQuantileSide(distrib::NoncentralTDistribution& distribution, distrib::Extended df,
                        distrib::Extended t, distrib::Extended p, distrib::Extended delta,
                        SearchCost* cost);

// Answers, for one statistic t and target p, on which side of Quantile(p) at
// noncentrality delta the statistic lies: from the sign of
// G(delta) = Cdf(t; delta) - p where that cannot differ from the quantile's
// answer (or from points already evaluated, by monotonicity), and from the
// quantile itself elsewhere. Every answer is the one the quantile would give.
class FastSide {
  public:
    FastSide(distrib::NoncentralTDistribution& distribution, distrib::Extended df,
             distrib::Extended t, distrib::Extended p, SearchCost* cost)
        : distribution_(distribution), df_(df), t_(t), p_(p), cost_(cost) {}

    // Locates the root of G and keeps the evaluated points that decide
    // others. Never throws: whatever fails here is left to the answers one by
    // one, which meet the same failure where the reference search would.
    void LocateRoot();

    Side operator()(distrib::Extended delta);

  private:
    using Real = distrib::Extended;

    // G at delta; a decisive value outside the zone near 0 is kept as a bound
    // for later answers.
    Real Evaluate(Real delta);
    bool Done() const;
    Real Step(Real delta);
    void FindRoot();
    // The root's first guess lies beyond the search's reach: one evaluation
    // at the edge (x's side of it) tells whether it settles the search.
    bool EdgeDecides(Real x);
    // Secant steps on G from x, safeguarded once a sign change brackets the
    // root; true when they converged, with the root estimate and the slope
    // of G there.
    bool SecantRoot(Real x, Real& slope, Real& root);
    // Points either side of the root whose G clears the bracket margin.
    void PlaceDecisivePoints(Real root, Real slope);
    // The narrowest bracket worth refining: well below the bracket margin's
    // width, but not below the spacing of the numbers there.
    Real Resolution(Real a, Real b, Real slope) const;

    distrib::NoncentralTDistribution& distribution_;
    Real df_, t_, p_;
    SearchCost* cost_;
    bool haveAbove_ = false; // G(above_) > BracketMargin
    Real above_ = 0;
    bool haveBelow_ = false; // G(below_) < -BracketMargin
    Real below_ = 0;
    bool abandoned_ = false;
    bool haveRoot_ = false; // the root estimate and the slope of G there
    Real root_ = 0;
    Real rootSlope_ = 0;
    int evaluations_ = 0;
};

} // namespace dissociation::detail
