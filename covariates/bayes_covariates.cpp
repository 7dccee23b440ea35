// SPDX-License-Identifier: BSD-3-Clause
// The Bayesian covariate tests by Monte Carlo, in double precision. With the
// conditional model (μ̂, Σ*, h, ν = n − m − 1) at the patient's covariates:
//
// Deficit on task 1, per draw: V ~ chi-square(ν), σ² = ν·Σ*₁₁/V;
// μ = μ̂₁ + Z·√(h·σ²), Z ~ N(0, 1); z = (y* − μ)/σ and q = Φ(z), the
// proportion of such controls below the patient in that draw.
//
// Difference between two tasks, per draw: Σ from the inverse Wishart
// distribution with a degrees of freedom and scale Ψ (the inverse of a Wishart
// draw with a degrees of freedom and scale Ψ⁻¹): a = ν − 1, Ψ = (ν − 1)·Σ*
// under the calibrated prior, each Σ kept when u² ≤ 1 − ρ², u uniform, until
// T are kept; a = ν + 1, Ψ = ν·Σ* under the standard prior. Then
// μ = μ̂ + √h·L·(Z₁, Z₂), L the lower Cholesky factor of Σ; z the standardized
// difference of the patient against μ and Σ, and q = Φ(z) when the patient's
// own standardized difference is negative, else Φ(−z): one-tailed in the
// patient's direction.
//
// Draws run in blocks of kBayesBlockSize; block b draws from the stream
// (seed, test, b) and writes draws [b·kBayesBlockSize, ...) of the per-draw
// arrays, so the arrays, and everything computed from them in a fixed order,
// do not depend on which thread ran which block. Under the calibrated prior a
// block keeps drawing candidates from its own stream until its own quota of
// draws is kept: the kept draws of a block are fixed by (seed, block) alone,
// however many candidates other blocks needed.

#include "covariates/bayes_covariates.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "distrib/errors.h"
#include "distrib/parallel_for.h"
#include "montecarlo/bayes_estimates.h"
#include "montecarlo/bayes_random.h"
#include "montecarlo/bayes_summary.h"
#include "montecarlo/draw_memory.h"
#include "montecarlo/posterior_draws.h"

namespace covariates {

namespace {

using montecarlo::BlockOutcome;
using montecarlo::RunBlocks;

using montecarlo::BayesRandom;
using montecarlo::kBayesBlockSize;
using montecarlo::Symmetric2;

// Each test draws from its own streams, apart from those of the two-task
// estimates (1 to 3).
constexpr std::uint32_t kDeficitStream = 11;
constexpr std::uint32_t kCalibratedStream = 12;
constexpr std::uint32_t kStandardStream = 13;

// The standard errors come from this many equal consecutive batches of the
// draws.
constexpr std::int64_t kErrorBatches = 20;

// The calibrated prior's rejection gives up when a block needs more than this
// many candidates per kept draw (an acceptance rate below 1%: the tasks
// correlate within about 5e-5 of ±1 given the covariates), rather than run
// for minutes.
constexpr std::int64_t kMaxCandidatesPerDraw = 100;

// The per-draw arrays: the patient's effect size z in each draw, and q (the
// deficit: Φ(z); the difference: the one-tailed p in the patient's
// direction).
struct Draws {
    std::vector<double> Z;
    std::vector<double> Q;
};

void Refuse(const std::string& message) {
    throw distrib::ArgumentError(message);
}

void CheckArguments(const ConditionalModel& model, const std::vector<double>& caseTasks,
                    BayesTest test, const BayesSettings& settings) {
    if (settings.Draws < kErrorBatches || settings.Draws > montecarlo::kMaxBayesIterations) {
        Refuse("the number of draws must be from " + std::to_string(kErrorBatches) + " to " +
               std::to_string(montecarlo::kMaxBayesIterations) +
               " (the standard errors come from " + std::to_string(kErrorBatches) +
               " batches of the draws)");
    }
    const std::size_t tasks = test == BayesTest::Deficit ? 1 : 2;
    if (model.Tasks != tasks || caseTasks.size() != tasks || model.Means.size() != tasks ||
        model.Sds.size() != tasks || model.ResidualCovariance.Size() != tasks) {
        Refuse(test == BayesTest::Deficit ? "the deficit test takes one task"
                                          : "the difference test takes two tasks");
    }
    for (std::size_t j = 0; j < tasks; ++j) {
        if (!std::isfinite(caseTasks[j]) || !std::isfinite(model.Means[j]) ||
            !std::isfinite(model.Sds[j])) {
            Refuse("an input is not a finite number");
        }
        if (!(model.Sds[j] > 0)) {
            Refuse("a task's standard deviation given the covariates is not positive");
        }
    }
    if (!std::isfinite(model.Leverage) || !(model.Leverage > 0)) {
        Refuse("the patient's covariates are too extreme");
    }
    // ν = n − m − 1 degrees of freedom; the calibrated prior's inverse
    // Wishart has ν − 1 of them and needs at least two.
    const double needed = test == BayesTest::Deficit                ? 1
                          : test == BayesTest::DifferenceCalibrated ? 3
                                                                    : 2;
    if (!(model.DegreesOfFreedom >= needed)) {
        Refuse("n = " + std::to_string(model.SampleSize) + " is too small for " +
               std::to_string(model.Covariates) +
               (model.Covariates == 1 ? " covariate" : " covariates") + " (this test needs n >= " +
               std::to_string(model.Covariates + static_cast<std::size_t>(needed) + 1) + ")");
    }
}

void CheckEffect(double z) {
    if (!std::isfinite(z)) {
        Refuse("the patient's effect size is not a finite number (the inputs are too extreme)");
    }
}

BlockOutcome Finished(const Draws& draws, std::int64_t begin, std::int64_t end) {
    const bool finite = montecarlo::AllFinite(draws.Z.data() + begin, end - begin) &&
                        montecarlo::AllFinite(draws.Q.data() + begin, end - begin);
    return finite ? BlockOutcome::Done : BlockOutcome::NotFinite;
}

// The deficit test's block: draws [begin, end).
BlockOutcome FillDeficit(const ConditionalModel& model, double score, std::uint64_t seed,
                         std::uint32_t block, std::int64_t begin, std::int64_t end, Draws& draws) {
    BayesRandom random(seed, kDeficitStream, block);
    const double nu = model.DegreesOfFreedom;
    const double scale = nu * model.ResidualCovariance(0, 0); // ν·Σ*₁₁
    const double h = model.Leverage;
    const double mean = model.Means[0];
    double* zs = draws.Z.data();
    double* qs = draws.Q.data();
    for (std::int64_t i = begin; i < end; ++i) {
        const double z = montecarlo::DrawDeficitZ(random, scale, nu, h, mean, score);
        zs[i] = z;
        qs[i] = montecarlo::NormalCdf(z);
    }
    return Finished(draws, begin, end);
}

// The difference tests' posterior: the prior's inverse Wishart, and one
// draw's standardized difference.
struct DifferenceModel {
    DifferenceModel(const ConditionalModel& model, const std::vector<double>& caseTasks,
                    bool calibrated)
        : Wishart(calibrated ? model.DegreesOfFreedom - 1 : model.DegreesOfFreedom + 1,
                  PriorScale(model, calibrated)),
          Calibrated(calibrated), RootH(std::sqrt(model.Leverage)),
          D1(caseTasks[0] - model.Means[0]), D2(caseTasks[1] - model.Means[1]) {}

    // (ν − 1)·Σ* for the calibrated prior, ν·Σ* for the standard one.
    static Symmetric2 PriorScale(const ConditionalModel& model, bool calibrated) {
        const double factor = calibrated ? model.DegreesOfFreedom - 1 : model.DegreesOfFreedom;
        const numerics::SquareMatrix& s = model.ResidualCovariance;
        Symmetric2 scale;
        scale.A11 = factor * s(0, 0);
        scale.A12 = factor * s(0, 1);
        scale.A22 = factor * s(1, 1);
        return scale;
    }

    // The patient's standardized difference against μ = μ̂ + √h·L·(Z₁, Z₂)
    // and Σ.
    double DrawDifference(BayesRandom& random, const Symmetric2& sigma, double rho) const {
        return montecarlo::StandardizedDifference(
            montecarlo::DrawPatientDeviation(random, sigma, D1, D2, RootH), sigma, rho);
    }

    montecarlo::InverseWishart2 Wishart;
    bool Calibrated;
    double RootH;
    double D1; // y₁* − μ̂₁
    double D2; // y₂* − μ̂₂
};

// Fills in the estimates from the per-draw arrays. The means add in the
// arrays' order, before any percentile reorders them; each batch's numbers
// only reorder that batch, so the batches run side by side.
void Summarize(Draws& draws, bool upperTail, bool difference, int threads,
               BayesCovariateResult& out) {
    const std::int64_t count = static_cast<std::int64_t>(draws.Q.size());
    const double meanQ = montecarlo::BlockMean(draws.Q.data(), count);

    // Batch b holds draws [⌊b·T/20⌋, ⌊(b + 1)·T/20⌋): equal when 20 divides
    // T, else differing by one draw at most, every draw in one batch.
    std::vector<double> means(kErrorBatches);
    std::vector<double> lowers(kErrorBatches);
    std::vector<double> uppers(kErrorBatches);
    std::vector<double> zLowers(kErrorBatches);
    std::vector<double> zUppers(kErrorBatches);
    distrib::ParallelFor(
        static_cast<std::size_t>(kErrorBatches), std::max(1, threads), [&](std::size_t batch) {
            const std::int64_t b = static_cast<std::int64_t>(batch);
            const std::int64_t begin = b * count / kErrorBatches;
            const std::int64_t size = (b + 1) * count / kErrorBatches - begin;
            double* q = draws.Q.data() + begin;
            double* z = draws.Z.data() + begin;
            means[batch] = montecarlo::BlockMean(q, size);
            lowers[batch] = 100 * montecarlo::InterpolatedPercentile(q, size, 0.025);
            uppers[batch] = 100 * montecarlo::InterpolatedPercentile(q, size, 0.975);
            zLowers[batch] = montecarlo::InterpolatedPercentile(z, size, 0.025);
            zUppers[batch] = montecarlo::InterpolatedPercentile(z, size, 0.975);
        });
    const double meanError = montecarlo::StandardError(means);

    // The one-tailed p: the mean of q in the patient's direction (for the
    // difference q already is); the two-tailed p twice that, at most 1.
    const double pOne = upperTail && !difference ? 1 - meanQ : meanQ;
    out.POne = {pOne, meanError};
    out.PTwo = {std::min(1.0, 2 * pOne), 2 * meanError};
    out.Pct = {100 * meanQ, 100 * meanError};

    // The percentiles of the whole arrays: order statistics, whatever order
    // the batches left the draws in. q's and z's selections run side by side.
    distrib::ParallelFor(2, std::max(1, threads), [&](std::size_t which) {
        if (which == 0) {
            out.PctLo.Value =
                100 * montecarlo::InterpolatedPercentile(draws.Q.data(), count, 0.025);
            out.PctHi.Value =
                100 * montecarlo::InterpolatedPercentile(draws.Q.data(), count, 0.975);
        } else {
            out.ZLo.Value = montecarlo::InterpolatedPercentile(draws.Z.data(), count, 0.025);
            out.ZHi.Value = montecarlo::InterpolatedPercentile(draws.Z.data(), count, 0.975);
        }
    });
    out.PctLo.StandardError = montecarlo::StandardError(lowers);
    out.PctHi.StandardError = montecarlo::StandardError(uppers);
    out.ZLo.StandardError = montecarlo::StandardError(zLowers);
    out.ZHi.StandardError = montecarlo::StandardError(zUppers);
    out.Draws = count;
}

} // namespace

BayesCovariateResult EstimateBayesCovariates(const ConditionalModel& model,
                                             const std::vector<double>& caseTasks, BayesTest test,
                                             const BayesSettings& settings) {
    CheckArguments(model, caseTasks, test, settings);
    const std::int64_t count = settings.Draws;
    const montecarlo::DrawMemory memory(2 * sizeof(double) * static_cast<std::size_t>(count));
    Draws draws;
    draws.Z.resize(static_cast<std::size_t>(count));
    draws.Q.resize(static_cast<std::size_t>(count));

    BayesCovariateResult out;
    BlockOutcome outcome = BlockOutcome::Done;
    if (settings.Work != nullptr) {
        settings.Work->Expect(static_cast<std::uint64_t>(count));
    }
    if (test == BayesTest::Deficit) {
        out.Z = (caseTasks[0] - model.Means[0]) / model.Sds[0];
        CheckEffect(out.Z);
        outcome = RunBlocks(
            count, std::max(1, settings.Threads),
            [&](std::uint32_t block, std::int64_t begin, std::int64_t end,
                const std::atomic<bool>&) {
                return FillDeficit(model, caseTasks[0], settings.Seed, block, begin, end, draws);
            },
            settings.Work);
    } else {
        const bool calibrated = test == BayesTest::DifferenceCalibrated;
        const DifferenceModel difference(model, caseTasks, calibrated);
        if (!difference.Wishart.Valid()) {
            Refuse("the two tasks' covariance given the covariates is singular or too extreme");
        }
        out.Z = (difference.D1 / model.Sds[0] - difference.D2 / model.Sds[1]) /
                std::sqrt(2 - 2 * model.Correlation);
        CheckEffect(out.Z);
        // Each draw's q in the patient's direction: Φ(z) below zero, Φ(−z)
        // otherwise.
        const double tailSign = out.Z < 0 ? 1.0 : -1.0;
        const std::uint32_t stream = calibrated ? kCalibratedStream : kStandardStream;
        outcome = RunBlocks(
            count, std::max(1, settings.Threads),
            [&](std::uint32_t block, std::int64_t begin, std::int64_t end,
                const std::atomic<bool>& stop) {
                BayesRandom random(settings.Seed, stream, block);
                montecarlo::CandidateBudget budget{0, kMaxCandidatesPerDraw * (end - begin)};
                double* zs = draws.Z.data();
                double* qs = draws.Q.data();
                for (std::int64_t i = begin; i < end; ++i) {
                    Symmetric2 sigma;
                    double rho;
                    if (!montecarlo::DrawCovariance(difference.Wishart, difference.Calibrated,
                                                    random, budget, stop, sigma, rho)) {
                        return BlockOutcome::TooFewAccepted;
                    }
                    const double z = difference.DrawDifference(random, sigma, rho);
                    zs[i] = z;
                    qs[i] = montecarlo::NormalCdf(tailSign * z);
                }
                return Finished(draws, begin, end);
            },
            settings.Work);
    }
    switch (outcome) {
    case BlockOutcome::Done:
        break;
    case BlockOutcome::NotFinite:
        Refuse("a draw was not a finite number (the inputs are too extreme)");
        break;
    case BlockOutcome::TooFewAccepted:
        Refuse("the calibrated prior kept fewer than 1 draw in " +
               std::to_string(kMaxCandidatesPerDraw) +
               " (the tasks correlate too closely given the covariates)");
        break;
    }
    Summarize(draws, out.Z >= 0, test != BayesTest::Deficit, settings.Threads, out);
    return out;
}

} // namespace covariates
