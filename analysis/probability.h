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
#include <functional>
#include <string>
#include <utility>

namespace analysis {

// --- Warning hook -----------------------------------------------------------
// The statistics never show anything themselves. Where they must warn the user
// (the normal integration did not converge) they call this hook; the program
// installs one that shows a modal warning box and returns when it is
// dismissed. With no hook installed nothing is shown. Each thread has its own
// hook: a warning reaches the hook installed on the thread that computes.
using WarningHook = std::function<void(const std::string&)>;

// Installs `hook` for the calling thread (an empty function removes it) and
// returns the previous one.
WarningHook SetWarningHook(WarningHook hook);
// The hook now installed (possibly empty).
const WarningHook& CurrentWarningHook();
// Calls the installed hook, if any, with `message`.
void Warn(const std::string& message);

// Installs a hook for the lifetime of the object and restores the previous one.
class ScopedWarningHook {
  public:
    explicit ScopedWarningHook(WarningHook hook) : previous_(SetWarningHook(std::move(hook))) {}
    ~ScopedWarningHook() { SetWarningHook(std::move(previous_)); }
    ScopedWarningHook(const ScopedWarningHook&) = delete;
    ScopedWarningHook& operator=(const ScopedWarningHook&) = delete;

  private:
    WarningHook previous_;
};

// The message shown when the normal integration uses all its stages.
inline constexpr const char* kTooManyStepsMessage = "Too many steps";

// --- Student's t ------------------------------------------------------------

// P(T <= t) for Student's t with `df` (at least 1) degrees of freedom.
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

// Simpson estimate of the integral of NormalDensity from a to b, at most 20
// stages; warns "Too many steps" through the hook when all 20 are used. A stop
// before stage 20 is confirmed by one more stage: when two successive
// estimates agree only by chance, the loop carries on.
double SimpsonIntegral(double a, double b);

// The stage on which the last SimpsonIntegral stopped (20 when it ran out of
// stages). The confirming stage is not counted.
std::int32_t LastSimpsonStage();

// 0.5 + the integral of NormalDensity from 0 to x.
double NormalCdf(double x);

} // namespace analysis
