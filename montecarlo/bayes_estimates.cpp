// SPDX-License-Identifier: BSD-3-Clause
// The Bayesian test for a deficit and the Bayesian difference test by Monte
// Carlo, in double precision.
//
// Deficit on one task, per iteration: ψ ~ chi-square(n - 1),
// σ² = (n - 1)s²/ψ; μ = x̄ + z·sqrt(σ²/n), z ~ N(0, 1); z* = (x* - μ)/σ and
// p = Φ(z*), the proportion of controls below the patient in that draw.
//
// Difference, per iteration: Σ from the inverse Wishart distribution, with
// n - 2 degrees of freedom and scale (n - 2)S (the calibrated prior, each draw
// kept when u² <= 1 - ρ², u uniform, until T are kept) or with n degrees of
// freedom and scale (n - 1)S (the standard prior), S the sample covariance;
// μ = (x̄, ȳ) + L·(z1, z2)/sqrt(n), L the lower Cholesky factor of Σ; z* the
// standardized discrepancy (z_x - z_y)/sqrt(2 - 2ρ) of the patient against μ
// and Σ, or the raw one over sqrt(Σ11 + Σ22 - 2Σ12); p = Φ(z*) when the
// patient's discrepancy from the sample's own statistics, z0, is negative or
// zero, else Φ(-z*): the one-tailed p in the patient's direction. The
// percentage is 100 times their mean, its interval their percentiles, and the
// two-tailed p twice their mean (at most 1); not the mean of the per-draw
// two-tailed 2Φ(-|z*|), which differs whenever draws fall on both sides of 0.
//
// Iterations run in blocks of kBayesBlockSize; block b of an estimate draws
// from the stream (seed, estimate, b) and writes iterations
// [b·kBayesBlockSize, ...) of the per-draw arrays, so the arrays, and every
// number computed from them in a fixed order, do not depend on which thread
// ran which block. For the calibrated prior each block keeps drawing from its
// own stream until its own iterations are all accepted.

#include "montecarlo/bayes_estimates.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "distrib/parallel_for.h"
#include "montecarlo/bayes_random.h"
#include "montecarlo/bayes_summary.h"
#include "montecarlo/draw_memory.h"
#include "montecarlo/posterior_draws.h"
#include "numerics/trim.h"

namespace montecarlo {

using dissociation::AnalysisInputs;
using dissociation::ClassifyDissociation;
using dissociation::DeficitTest;
using dissociation::DifferenceTest;
using dissociation::DissociationVerdict;

namespace {

// Which estimate draws: each has its own streams.
constexpr std::uint32_t kDeficitStream = 1; // + task (0 for X, 1 for Y)
constexpr std::uint32_t kDifferenceStream = 3;

// The calibrated prior's rejection gives up when a block needs more than this
// many proposals per iteration (an acceptance rate below 1%, as for |r| close
// to 1), rather than run for minutes.
constexpr std::int64_t kMaxProposalsPerDraw = 100;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The per-draw arrays of one estimate.
struct Draws {
    std::vector<double> Z; // the patient's z (deficit) or discrepancy (difference) in each draw
    // Deficit: Φ(z*), the proportion below the patient. Difference: the
    // one-tailed p in the tail of the patient's discrepancy.
    std::vector<double> P;
};

// The reported p from the mean of the per-draw p.
enum class ReportedP {
    Mean,         // a deficit with the patient below the control mean
    OneMinusMean, // a deficit with the patient not below it
    TwiceMean,    // the difference: two-tailed, at most 1
};

// How the per-draw p turns into the reported numbers.
struct Scales {
    double Percent; // the percentage is Percent·(per-draw p)
    ReportedP P;
};

double PFromMean(ReportedP reported, double meanP) {
    switch (reported) {
    case ReportedP::OneMinusMean:
        return 1 - meanP;
    case ReportedP::TwiceMean:
        return std::min(1.0, 2 * meanP);
    case ReportedP::Mean:
        break;
    }
    return meanP;
}

void Summarize(Draws& draws, const Scales& scales, bool withErrors, int threads,
               BayesEstimate& out) {
    const std::int64_t count = static_cast<std::int64_t>(draws.P.size());
    // The means first: they add in the arrays' order, which the percentiles
    // below change.
    const double meanP = BlockMean(draws.P.data(), count);
    out.P = PFromMean(scales.P, meanP);
    out.Percent = scales.Percent * meanP;

    if (withErrors) {
        const std::int64_t batches = std::min<std::int64_t>(kBayesErrorBatches, count);
        std::vector<double> means;
        std::vector<double> lowers;
        std::vector<double> uppers;
        std::vector<double> zLowers;
        std::vector<double> zUppers;
        for (std::int64_t k = 0; k < batches; ++k) {
            const std::int64_t begin = k * count / batches;
            const std::int64_t end = (k + 1) * count / batches;
            double* p = draws.P.data() + begin;
            double* z = draws.Z.data() + begin;
            means.push_back(BlockMean(p, end - begin));
            lowers.push_back(scales.Percent * InterpolatedPercentile(p, end - begin, 0.025));
            uppers.push_back(scales.Percent * InterpolatedPercentile(p, end - begin, 0.975));
            zLowers.push_back(InterpolatedPercentile(z, end - begin, 0.025));
            zUppers.push_back(InterpolatedPercentile(z, end - begin, 0.975));
        }
        const double meanError = StandardError(means);
        out.Errors.P = scales.P == ReportedP::TwiceMean ? 2 * meanError : meanError;
        out.Errors.Percent = scales.Percent * meanError;
        out.Errors.PercentLower = StandardError(lowers);
        out.Errors.PercentUpper = StandardError(uppers);
        out.Errors.ZLower = StandardError(zLowers);
        out.Errors.ZUpper = StandardError(zUppers);
    }

    // Percentiles of the per-draw percentage: the percentage's scale is
    // positive, so they are the scaled percentiles of p. The two arrays'
    // selections are independent: with threads, z's runs beside p's.
    distrib::ParallelFor(2, threads, [&](std::size_t block) {
        if (block == 0) {
            out.PercentLower =
                scales.Percent * InterpolatedPercentile(draws.P.data(), count, 0.025);
            out.PercentUpper =
                scales.Percent * InterpolatedPercentile(draws.P.data(), count, 0.975);
        } else {
            out.ZLower = InterpolatedPercentile(draws.Z.data(), count, 0.025);
            out.ZUpper = InterpolatedPercentile(draws.Z.data(), count, 0.975);
        }
    });
}

BayesEstimate NotAvailable(std::string reason) {
    BayesEstimate estimate;
    estimate.Reason = std::move(reason);
    return estimate;
}

// Why the options cannot be used, or empty.
std::string OptionsProblem(const BayesOptions& options) {
    if (options.Iterations < 1 || options.Iterations > kMaxBayesIterations) {
        return "the number of iterations must be from 1 to " + std::to_string(kMaxBayesIterations);
    }
    return {};
}

// Whether an estimate announces its own iterations to the options' work
// control: alone it does; the whole section announces its three estimates at
// once, so that its progress never goes back.
enum class Announce { Own, ByCaller };

// Runs the blocks and summarizes, or says why there is nothing to summarize.
BayesEstimate
RunEstimate(const BayesOptions& options, Announce announce, const Scales& scales, double z,
            const std::function<BlockOutcome(Draws&, std::uint32_t, std::int64_t, std::int64_t,
                                             const std::atomic<bool>&)>& fillBlock) {
    if (options.Work != nullptr && announce == Announce::Own) {
        options.Work->Expect(static_cast<std::uint64_t>(options.Iterations));
    }
    const auto count = static_cast<std::size_t>(options.Iterations);
    const DrawMemory memory(2 * sizeof(double) * count);
    Draws draws;
    draws.Z.resize(count);
    draws.P.resize(count);
    const BlockOutcome outcome = RunBlocks(
        options.Iterations, std::max(1, options.Threads),
        [&](std::uint32_t block, std::int64_t begin, std::int64_t end,
            const std::atomic<bool>& stop) { return fillBlock(draws, block, begin, end, stop); },
        options.Work);
    switch (outcome) {
    case BlockOutcome::Done:
        break;
    case BlockOutcome::NotFinite:
        return NotAvailable("a draw was not a finite number (the inputs are too extreme)");
    case BlockOutcome::TooFewAccepted:
        return NotAvailable("the calibrated prior accepted fewer than 1 draw in " +
                            std::to_string(kMaxProposalsPerDraw) +
                            " (the correlation is too close to -1 or 1)");
    }
    BayesEstimate out;
    out.Available = true;
    out.Z = z;
    Summarize(draws, scales, options.StandardErrors, options.Threads, out);
    const double numbers[] = {out.P, out.Percent, out.PercentLower, out.PercentUpper,
                              out.Z, out.ZLower,  out.ZUpper};
    if (!AllFinite(numbers, 7)) {
        return NotAvailable("an estimate was not a finite number (the inputs are too extreme)");
    }
    return out;
}

// Why the difference test cannot run on these inputs, or empty.
std::string DifferenceProblem(const AnalysisInputs& in, bool calibrated) {
    const double inputs[] = {in.MeanX,         in.SdX,   in.MeanY, in.SdY,
                             in.CorrelationXY, in.CaseX, in.CaseY};
    if (!AllFinite(inputs, 7)) {
        return "an input is not a finite number";
    }
    if (!(in.SdX > 0) || !(in.SdY > 0)) {
        return "a standard deviation is not positive";
    }
    const std::int32_t needed = calibrated ? 4 : 2;
    if (in.SampleSize < needed) {
        return std::string(calibrated ? "the calibrated" : "the standard") +
               " prior needs at least " + std::to_string(needed) + " controls";
    }
    if (!(std::fabs(in.CorrelationXY) < 1)) {
        return "the controls' covariance matrix is singular (r = -1 or 1)";
    }
    return {};
}

// The difference test's posterior for inputs that passed DifferenceProblem:
// the prior's inverse Wishart, the patient's distances from the sample means,
// and one draw's covariance and discrepancy.
struct DifferenceModel {
    DifferenceModel(const AnalysisInputs& in, DifferenceTest form, bool calibrated)
        : Wishart(calibrated ? in.SampleSize - 2.0 : in.SampleSize, PriorScale(in, calibrated)),
          Calibrated(calibrated), Standardized(form == DifferenceTest::Rsdt), SdX(in.SdX),
          SdY(in.SdY), R(in.CorrelationXY), Dx(in.CaseX - in.MeanX), Dy(in.CaseY - in.MeanY),
          InvRootN(1 / std::sqrt(static_cast<double>(in.SampleSize))) {}

    // (n - 2)S for the calibrated prior, (n - 1)S for the standard one, S the
    // sample covariance.
    static Symmetric2 PriorScale(const AnalysisInputs& in, bool calibrated) {
        const double factor = calibrated ? in.SampleSize - 2.0 : in.SampleSize - 1.0;
        Symmetric2 scale;
        scale.A11 = factor * (in.SdX * in.SdX);
        scale.A12 = factor * (in.CorrelationXY * in.SdX * in.SdY);
        scale.A22 = factor * (in.SdY * in.SdY);
        return scale;
    }

    // The patient's discrepancy from the sample's own statistics.
    double SampleDiscrepancy() const {
        if (Standardized) {
            return (Dx / SdX - Dy / SdY) / std::sqrt(2 - 2 * R);
        }
        return (Dx - Dy) / std::sqrt(SdX * SdX + SdY * SdY - 2 * R * SdX * SdY);
    }

    // The patient's discrepancy against μ = (x̄, ȳ) + L·(z1, z2)/sqrt(n) and Σ.
    double DrawDiscrepancy(BayesRandom& random, const Symmetric2& sigma, double rho) const {
        const PatientDeviation e = DrawPatientDeviation(random, sigma, Dx, Dy, InvRootN);
        if (Standardized) {
            return StandardizedDifference(e, sigma, rho);
        }
        return (e.E1 - e.E2) / std::sqrt(sigma.A11 + sigma.A22 - 2 * sigma.A12);
    }

    InverseWishart2 Wishart;
    bool Calibrated;
    bool Standardized;
    double SdX;
    double SdY;
    double R;
    double Dx; // x* - x̄
    double Dy; // y* - ȳ
    double InvRootN;
};

} // namespace

double InterpolatedPercentile(double* values, std::int64_t count, double q) {
    if (count <= 0) {
        return kNaN;
    }
    // Position h = 1 + (T - 1)q, 1-based; 0-based index k = ⌊h⌋ - 1 and the
    // fraction h - ⌊h⌋ of the way to the next order statistic.
    const double h = 1 + static_cast<double>(count - 1) * q;
    const double floorH = std::floor(h);
    const std::int64_t k = static_cast<std::int64_t>(floorH) - 1;
    const double fraction = h - floorH;
    std::nth_element(values, values + k, values + count);
    const double low = values[k];
    if (fraction == 0 || k + 1 >= count) {
        return low;
    }
    const double high = *std::min_element(values + k + 1, values + count);
    return low + fraction * (high - low);
}

namespace {

BayesEstimate Deficit(double score, double mean, double sd, std::int32_t n, int task,
                      const BayesOptions& options, Announce announce) {
    if (std::string problem = OptionsProblem(options); !problem.empty()) {
        return NotAvailable(problem);
    }
    if (!std::isfinite(score) || !std::isfinite(mean) || !std::isfinite(sd)) {
        return NotAvailable("an input is not a finite number");
    }
    if (!(sd > 0)) {
        return NotAvailable("the standard deviation is not positive");
    }
    if (n < 2) {
        return NotAvailable("needs at least 2 controls");
    }
    const double df = static_cast<double>(n) - 1;
    const double sumOfSquares = df * sd * sd; // (n - 1)s²
    const double invN = 1 / static_cast<double>(n);
    if (!std::isfinite(sumOfSquares) || !(sumOfSquares > 0)) {
        return NotAvailable("the standard deviation is too extreme to square");
    }
    const std::uint32_t stream = kDeficitStream + static_cast<std::uint32_t>(task != 0);
    const Scales scales{100, score < mean ? ReportedP::Mean : ReportedP::OneMinusMean};
    const double z = (score - mean) / sd;
    return RunEstimate(options, announce, scales, z,
                       [&](Draws& draws, std::uint32_t block, std::int64_t begin, std::int64_t end,
                           const std::atomic<bool>&) {
                           BayesRandom random(options.Seed, stream, block);
                           double* zs = draws.Z.data();
                           double* ps = draws.P.data();
                           for (std::int64_t i = begin; i < end; ++i) {
                               const double zStar =
                                   DrawDeficitZ(random, sumOfSquares, df, invN, mean, score);
                               zs[i] = zStar;
                               ps[i] = NormalCdf(zStar);
                           }
                           const bool finite = AllFinite(zs + begin, end - begin) &&
                                               AllFinite(ps + begin, end - begin);
                           return finite ? BlockOutcome::Done : BlockOutcome::NotFinite;
                       });
}

BayesEstimate Difference(const AnalysisInputs& in, DifferenceTest form, const BayesOptions& options,
                         Announce announce) {
    if (std::string problem = OptionsProblem(options); !problem.empty()) {
        return NotAvailable(problem);
    }
    const bool calibrated = options.Prior == BayesPrior::Calibrated;
    if (std::string problem = DifferenceProblem(in, calibrated); !problem.empty()) {
        return NotAvailable(problem);
    }
    const DifferenceModel model(in, form, calibrated);
    if (!model.Wishart.Valid()) {
        return NotAvailable("the controls' covariance matrix is singular or too extreme");
    }
    const double z = model.SampleDiscrepancy();
    // Each draw's p in the tail of the patient's discrepancy: Φ(z*) when the
    // sample's discrepancy is negative or zero, Φ(-z*) otherwise.
    const double tailSign = z <= 0 ? 1.0 : -1.0;

    return RunEstimate(options, announce, Scales{100, ReportedP::TwiceMean}, z,
                       [&](Draws& draws, std::uint32_t block, std::int64_t begin, std::int64_t end,
                           const std::atomic<bool>& stop) {
                           BayesRandom random(options.Seed, kDifferenceStream, block);
                           CandidateBudget budget{0, kMaxProposalsPerDraw * (end - begin)};
                           double* zs = draws.Z.data();
                           double* ps = draws.P.data();
                           for (std::int64_t i = begin; i < end; ++i) {
                               Symmetric2 sigma;
                               double rho;
                               if (!DrawCovariance(model.Wishart, model.Calibrated, random, budget,
                                                   stop, sigma, rho)) {
                                   return BlockOutcome::TooFewAccepted;
                               }
                               const double zStar = model.DrawDiscrepancy(random, sigma, rho);
                               zs[i] = zStar;
                               ps[i] = NormalCdf(tailSign * zStar);
                           }
                           const bool finite = AllFinite(zs + begin, end - begin) &&
                                               AllFinite(ps + begin, end - begin);
                           return finite ? BlockOutcome::Done : BlockOutcome::NotFinite;
                       });
}

} // namespace

BayesEstimate EstimateBayesDeficit(double score, double mean, double sd, std::int32_t n, int task,
                                   const BayesOptions& options) {
    return Deficit(score, mean, sd, n, task, options, Announce::Own);
}

BayesEstimate EstimateBayesDifference(const AnalysisInputs& in, DifferenceTest form,
                                      const BayesOptions& options) {
    return Difference(in, form, options, Announce::Own);
}

BayesEstimates ComputeBayesEstimates(const AnalysisInputs& in, const BayesOptions& options) {
    BayesEstimates out;
    out.Options = options;
    out.Options.Work = nullptr; // the section keeps its settings, not who watched it
    out.Form = in.Test;
    if (options.Work != nullptr && OptionsProblem(options).empty()) {
        options.Work->Expect(3 * static_cast<std::uint64_t>(options.Iterations));
    }
    out.DeficitX =
        Deficit(in.CaseX, in.MeanX, in.SdX, in.SampleSize, 0, options, Announce::ByCaller);
    out.DeficitY =
        Deficit(in.CaseY, in.MeanY, in.SdY, in.SampleSize, 1, options, Announce::ByCaller);
    out.Difference = Difference(in, in.Test, options, Announce::ByCaller);
    out.VerdictAvailable =
        out.DeficitX.Available && out.DeficitY.Available && out.Difference.Available;
    if (out.VerdictAvailable) {
        // The classical criteria with the Bayesian p values; the sign of the
        // patient's z tells on which side of the control mean each score lies.
        DeficitTest x;
        x.T = out.DeficitX.Z;
        x.P = out.DeficitX.P;
        DeficitTest y;
        y.T = out.DeficitY.Z;
        y.P = out.DeficitY.P;
        out.Verdict = ClassifyDissociation(x, y, out.Difference.P);
    }
    return out;
}

const char* BayesPriorName(BayesPrior prior) {
    return prior == BayesPrior::Standard ? "standard" : "calibrated";
}

std::vector<std::string> BayesPriorNames() {
    return {BayesPriorName(BayesPrior::Calibrated), BayesPriorName(BayesPrior::Standard)};
}

bool ParseBayesPrior(std::string_view text, BayesPrior& prior) {
    std::string name = numerics::Trim(text);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const BayesPrior candidate : {BayesPrior::Calibrated, BayesPrior::Standard}) {
        if (name == BayesPriorName(candidate)) {
            prior = candidate;
            return true;
        }
    }
    return false;
}

} // namespace montecarlo
