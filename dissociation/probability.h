// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Elementary probability routines used directly by the single-case tests:
// Student's t cumulative probability by the closed trigonometric series, and
// the standard normal cumulative probability by Simpson's rule built on
// successive trapezoid refinements of the normal density.
//
// The printed numbers depend on these exact algorithms and on their rounded
// constants (2/pi as 0.636619772, 1/sqrt(2 pi) as 0.39894228), so they are not
// to be replaced by more accurate library functions.

#include <cstdint>
#include <string>
#include <vector>

namespace dissociation {

// The statistics never show anything themselves. Where they must warn the user
// (the normal integration did not converge) they add the warning's text to a
// list their caller passes in and hands up with its results; the front ends
// show the list. A warning is a value, so it stays with the computation that
// raised it whatever thread ran it.
using WarningList = std::vector<std::string>;

// The warning added when the normal integration uses all its stages.
inline constexpr const char* kTooManyStepsMessage = "Too many steps";

// --- Student's t ------------------------------------------------------------

// P(T <= t) for Student's t with `df` (at least 1) degrees of freedom: by the
// closed trigonometric series up to kLargestSeriesDf degrees of freedom (the
// bits the tests have always had), by the incomplete beta ratio beyond, where
// the series' cost and rounding grow with df.
inline constexpr std::int32_t kLargestSeriesDf = 1000000;
double StudentTCdf(std::int32_t df, double t);

// --- Standard normal --------------------------------------------------------

// 0.39894228 * exp(-x*x/2).
double NormalDensity(double x);

// The extended trapezoid rule for the integral of NormalDensity from a to b,
// one refinement per call. The state carried from one stage to the next lives
// in the object, so one object serves one integral at a time; stage 1 resets
// it. Stages must be asked for as 1, 2, 3, ... in turn.
class TrapezoidRule {
  public:
    double TrapezoidStage(std::int32_t n, double a, double b);

  private:
    std::int32_t pointCount_ = 1; // new points the next stage adds
    double previousEstimate_ = 0; // estimate of the stage before
};

// The most stages the Simpson integration takes.
inline constexpr std::int32_t kMaxSimpsonStages = 20;

// A Simpson estimate and the stage it stopped on (kMaxSimpsonStages when it
// ran out of stages; the confirming stage is not counted).
struct SimpsonEstimate {
    double Value = 0;
    std::int32_t Stage = 0;
    bool UsedAllStages = false;
};

// Simpson estimate of the integral of NormalDensity from a to b, at most 20
// stages. A stop before stage 20 is confirmed by one more stage: when two
// successive estimates agree only by chance, the loop carries on.
SimpsonEstimate SimpsonIntegral(double a, double b);

// 0.5 + the integral of NormalDensity from 0 to x. Adds kTooManyStepsMessage
// to `warnings` when the integration used all its stages.
double NormalCdf(double x, WarningList& warnings);

} // namespace dissociation
