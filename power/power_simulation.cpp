// SPDX-License-Identifier: BSD-3-Clause
#include "power/power_simulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dissociation/probability.h"
#include "dissociation/statistics.h"
#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/parallel_for.h"
#include "montecarlo/bayes_random.h"

namespace power {

namespace {

// The studies' streams, apart from those of the Bayesian estimates.
constexpr std::uint32_t kStudyStream = 0x706f7701;

// The seed of study i's posterior draws: one Philox block of (i, tag) under
// the run's seed, so every study's draws are its own.
std::uint64_t StudySeed(std::uint64_t seed, std::uint64_t study) {
    const auto words = montecarlo::Philox4x32(
        {static_cast<std::uint32_t>(study), static_cast<std::uint32_t>(study >> 32), 0x62617965u,
         0u},
        {static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)});
    return (static_cast<std::uint64_t>(words[1]) << 32) | words[0];
}

// One study's data: the controls' summary and the patient's scores.
struct Study {
    double MeanX, SdX, MeanY, SdY, R;
    double CaseX, CaseY;
};

// The lower-tail p of a statistic from its one-tailed p in its own direction.
bool Rejects(Alternative side, double alpha, bool negative, double oneTailed) {
    switch (side) {
    case Alternative::Less:
        return (negative ? oneTailed : 1.0 - oneTailed) < alpha;
    case Alternative::Greater:
        return (negative ? 1.0 - oneTailed : oneTailed) < alpha;
    case Alternative::TwoSided:
        break;
    }
    return 2.0 * oneTailed < alpha;
}

// Where a test rejects, as the analysis decides it from its p value, told
// by its statistic alone: the p value falls as |t| grows, so each branch of
// the decision holds on one side of one critical |t|. The critical values are
// found once per run, by bisection over the doubles on the analysis's own p
// values, so comparing a study's statistic with them decides as computing
// its p would, without a t distribution per study.
struct Critical {
    double Value = 0;  // the least |t| at which the decision changes
    bool Above = true; // whether it holds from Value up (else below Value)
    bool Holds(double x) const { return Above ? x >= Value : x < Value; }
};

// The decision g(x), x = |t| ≥ 0, that is monotone in x.
template <class Decision> Critical FindCritical(Decision&& g) {
    const bool atZero = g(0.0);
    const double infinity = INFINITY;
    if (g(infinity) == atZero)
        return {atZero ? 0.0 : infinity, true}; // the same everywhere
    // Non-negative doubles are ordered as their bit patterns.
    std::uint64_t lo = 0; // g(lo) == atZero
    std::uint64_t hi = 0;
    std::memcpy(&hi, &infinity, sizeof hi); // g(hi) != atZero
    while (hi - lo > 1) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        double x;
        std::memcpy(&x, &mid, sizeof x);
        (g(x) == atZero ? lo : hi) = mid;
    }
    double value;
    std::memcpy(&value, &hi, sizeof value);
    return {value, !atZero};
}

// The p values as the two-test analysis rounds them, at |t| = x.
double DeficitP(std::int32_t df, double x) {
    return static_cast<double>(1.0_ext - dissociation::StudentTCdf(df, x));
}
double DifferenceP(std::int32_t df, double x) {
    return static_cast<double>(2 * (1.0_ext - dissociation::StudentTCdf(df, x)));
}

// The analysis's own threshold, in extended precision, for the verdicts.
bool BelowAlpha(double p) {
    return static_cast<distrib::Extended>(p) < 0.05_ext;
}

// A decision's two branches: for a statistic in the negative direction and
// for one in the positive.
struct SidedCritical {
    Critical Negative, Positive;
    bool Rejects(bool negative, double x) const {
        return negative ? Negative.Holds(x) : Positive.Holds(x);
    }
};

template <class PValue> SidedCritical SidedFor(Alternative side, double alpha, PValue&& oneTailed) {
    return {FindCritical([&](double x) { return Rejects(side, alpha, true, oneTailed(x)); }),
            FindCritical([&](double x) { return Rejects(side, alpha, false, oneTailed(x)); })};
}

class Simulator {
  public:
    Simulator(const SimulationDesign& design, std::int64_t n) : design_(design), n_(n) {
        const double r = design.R;
        // The population's Cholesky factor: X = μx + σx·u, Y = μy + σy(r·u + √(1 − r²)·v).
        rootOneMinusR2_ = xmath::sqrt(std::max(0.0, 1.0 - r * r));
        const auto df = static_cast<std::int32_t>(n - 1);
        const auto deficitP = [df](double x) { return DeficitP(df, x); };
        const auto halfDifferenceP = [df](double x) { return DifferenceP(df, x) / 2; };
        switch (design.Test) {
        case SimulatedTest::Deficit:
            sided_ = SidedFor(design.Side, design.Alpha, deficitP);
            break;
        case SimulatedTest::Udt:
        case SimulatedTest::Rsdt:
            sided_ = SidedFor(design.Side, design.Alpha, halfDifferenceP);
            break;
        case SimulatedTest::Dissociation:
        case SimulatedTest::DissociationUdt:
            deficitBelow_ = FindCritical([&](double x) { return BelowAlpha(deficitP(x)); });
            differs_ = FindCritical([&](double x) { return BelowAlpha(DifferenceP(df, x)); });
            break;
        case SimulatedTest::BayesSdt:
        case SimulatedTest::BayesUdt:
            break;
        }
        const double nn = static_cast<double>(n);
        deficitDelta_ = (design.CaseX - design.MeanX) / design.SdX;
        rootN_ = xmath::sqrt(nn);
        deficitScale_ = xmath::sqrt((nn + 1.0) / nn);
    }

    // The deficit test's statistic in one study, in the population's units
    // on task X: the controls' mean (normal, variance 1/n), their standard
    // deviation (√(χ²(n − 1)/(n − 1))) and the patient's score, and nothing
    // else.
    double DrawDeficitT(montecarlo::BayesRandom& random) const {
        const double df = static_cast<double>(n_) - 1.0;
        const double mean = random.Normal() / rootN_;
        const double sd = xmath::sqrt(random.ChiSquare(df) / df);
        const double patient = deficitDelta_ + random.Normal();
        return (patient - mean) / (sd * deficitScale_);
    }

    // The whole summary of both tasks, for the tests that use both.
    Study Draw(montecarlo::BayesRandom& random) const {
        const double nn = static_cast<double>(n_);
        const double df = nn - 1.0;
        Study s;
        // Means: the population's plus N(0, Σ/n).
        const double u = random.Normal();
        const double v = random.Normal();
        const double rootN = xmath::sqrt(nn);
        s.MeanX = design_.MeanX + design_.SdX * u / rootN;
        s.MeanY = design_.MeanY + design_.SdY * (design_.R * u + rootOneMinusR2_ * v) / rootN;
        // (n − 1)S = L·A·Aᵀ·Lᵀ, A lower triangular with √χ²(n − 1), √χ²(n − 2)
        // on its diagonal and a standard normal below (Bartlett); in the
        // standardized scale L = [[1, 0], [r, √(1 − r²)]].
        const double a11 = xmath::sqrt(random.ChiSquare(df));
        const double a21 = random.Normal();
        const double a22 = df > 1.0 ? xmath::sqrt(random.ChiSquare(df - 1.0)) : 0.0;
        // B = L·A = [[a11, 0], [r·a11 + c·a21, c·a22]], c = √(1 − r²); W = B·Bᵀ.
        const double b21 = design_.R * a11 + rootOneMinusR2_ * a21;
        const double b22 = rootOneMinusR2_ * a22;
        const double w11 = a11 * a11;
        const double w12 = a11 * b21;
        const double w22 = b21 * b21 + b22 * b22;
        s.SdX = design_.SdX * xmath::sqrt(w11 / df);
        s.SdY = design_.SdY * xmath::sqrt(w22 / df);
        s.R = w12 / xmath::sqrt(w11 * w22);
        // The patient: the population shifted to the expected scores.
        const double p = random.Normal();
        const double q = random.Normal();
        s.CaseX = design_.CaseX + design_.SdX * p;
        s.CaseY = design_.CaseY + design_.SdY * (design_.R * p + rootOneMinusR2_ * q);
        return s;
    }

    dissociation::AnalysisInputs Inputs(const Study& s, dissociation::DifferenceTest test) const {
        dissociation::AnalysisInputs in;
        in.MeanX = s.MeanX;
        in.SdX = s.SdX;
        in.MeanY = s.MeanY;
        in.SdY = s.SdY;
        in.CorrelationXY = s.R;
        in.SampleSize = static_cast<std::int32_t>(n_);
        in.CaseX = s.CaseX;
        in.CaseY = s.CaseY;
        in.Test = test;
        return in;
    }

    // One study: 0, no rejection; 1, rejection (for the verdicts: 1
    // classical, 2 strong).
    int Run(montecarlo::BayesRandom& random, std::uint64_t seed, std::uint64_t study) const {
        using dissociation::DifferenceTest;
        if (design_.Test == SimulatedTest::Deficit) {
            const double t = DrawDeficitT(random);
            return sided_.Rejects(t < 0, xmath::fabs(t));
        }
        const Study s = Draw(random);
        switch (design_.Test) {
        case SimulatedTest::Deficit:
            break;
        case SimulatedTest::Udt: {
            const auto t = dissociation::ComputeTestStatistics(Inputs(s, DifferenceTest::Udt));
            return sided_.Rejects(t.DifferenceT < 0, xmath::fabs(t.DifferenceT));
        }
        case SimulatedTest::Rsdt: {
            // The statistic is the positive root; the discrepancy's sign is
            // that of z_x − z_y.
            const auto t = dissociation::ComputeTestStatistics(Inputs(s, DifferenceTest::Rsdt));
            return sided_.Rejects(t.ZScoreX < t.ZScoreY, t.DifferenceT);
        }
        case SimulatedTest::BayesSdt:
        case SimulatedTest::BayesUdt: {
            montecarlo::BayesOptions options;
            options.Iterations = design_.PosteriorDraws;
            options.Seed = StudySeed(seed, study);
            options.Prior = design_.Prior;
            options.Threads = 1;
            const DifferenceTest form = design_.Test == SimulatedTest::BayesSdt
                                            ? DifferenceTest::Rsdt
                                            : DifferenceTest::Udt;
            const auto e = montecarlo::EstimateBayesDifference(Inputs(s, form), form, options);
            if (!e.Available)
                return 0; // no p value: the study finds nothing
            return Rejects(design_.Side, design_.Alpha, e.Z <= 0, std::min(0.5, e.P / 2));
        }
        case SimulatedTest::Dissociation:
        case SimulatedTest::DissociationUdt: {
            const DifferenceTest form = design_.Test == SimulatedTest::Dissociation
                                            ? DifferenceTest::Rsdt
                                            : DifferenceTest::Udt;
            // The verdict of dissociation::ClassifyDissociation, each p value
            // against 0.05 told by its statistic.
            const auto t = dissociation::ComputeTestStatistics(Inputs(s, form));
            const bool x = deficitBelow_.Holds(xmath::fabs(t.DeficitTX));
            const bool y = deficitBelow_.Holds(xmath::fabs(t.DeficitTY));
            const bool differs = differs_.Holds(xmath::fabs(t.DifferenceT));
            if (x && y && differs && t.DeficitTX < 0 && t.DeficitTY < 0)
                return 2;
            if ((y && !x && differs && t.DeficitTY < 0) || (x && !y && differs && t.DeficitTX < 0))
                return 1;
            return 0;
        }
        }
        return 0;
    }

  private:
    const SimulationDesign& design_;
    std::int64_t n_;
    double rootOneMinusR2_ = 0;
    double deficitDelta_ = 0, rootN_ = 1, deficitScale_ = 1;
    SidedCritical sided_;
    Critical deficitBelow_, differs_;
};

bool IsVerdict(SimulatedTest test) {
    return test == SimulatedTest::Dissociation || test == SimulatedTest::DissociationUdt;
}

} // namespace

std::int64_t MinControls(const SimulationDesign& design) {
    switch (design.Test) {
    case SimulatedTest::Deficit:
    case SimulatedTest::Udt:
        return 2;
    case SimulatedTest::BayesSdt:
    case SimulatedTest::BayesUdt:
        return design.Prior == montecarlo::BayesPrior::Calibrated ? 4 : 3;
    case SimulatedTest::Rsdt:
    case SimulatedTest::Dissociation:
    case SimulatedTest::DissociationUdt:
        break;
    }
    return 3;
}

SimulatedPower SimulatePower(const SimulationDesign& design, std::int64_t n,
                             const SimulationOptions& options) {
    const std::int64_t fewest = MinControls(design);
    if (n < fewest)
        throw distrib::ArgumentError(
            "n = " + std::to_string(n) +
            " is too small (this test needs n >= " + std::to_string(fewest) + ")");
    if (options.Studies < 1)
        throw distrib::ArgumentError("the number of simulated studies must be at least 1");
    const Simulator simulator(design, n);
    const std::int64_t blocks = (options.Studies + kStudiesPerBlock - 1) / kStudiesPerBlock;
    struct Counts {
        std::int64_t Rejections = 0, Strong = 0, Classical = 0;
    };
    std::vector<Counts> counts(static_cast<std::size_t>(blocks));
    const bool bayesian =
        design.Test == SimulatedTest::BayesSdt || design.Test == SimulatedTest::BayesUdt;
    if (options.Work != nullptr)
        options.Work->Expect(static_cast<std::uint64_t>(options.Studies));
    distrib::ParallelFor(
        static_cast<std::size_t>(blocks), std::max(1, options.Threads), [&](std::size_t block) {
            montecarlo::BayesRandom random(options.Seed, kStudyStream,
                                           static_cast<std::uint32_t>(block));
            const std::int64_t begin = static_cast<std::int64_t>(block) * kStudiesPerBlock;
            const std::int64_t end = std::min(options.Studies, begin + kStudiesPerBlock);
            // A Bayesian study costs its posterior draws, up to a million: it
            // counts alone, so that progress moves and a stop is heard within
            // one study.
            if (!bayesian)
                numerics::CountBlock(options.Work, static_cast<std::uint64_t>(end - begin));
            Counts c;
            for (std::int64_t i = begin; i < end; ++i) {
                if (bayesian)
                    numerics::CountBlock(options.Work, 1);
                const int outcome =
                    simulator.Run(random, options.Seed, static_cast<std::uint64_t>(i));
                c.Rejections += outcome > 0;
                c.Strong += outcome == 2;
                c.Classical += outcome == 1;
            }
            counts[block] = c;
        });
    SimulatedPower out;
    out.Studies = options.Studies;
    for (const Counts& c : counts) {
        out.Rejections += c.Rejections;
        out.Strong += c.Strong;
        out.Classical += c.Classical;
    }
    if (!IsVerdict(design.Test))
        out.Strong = out.Classical = 0;
    const double t = static_cast<double>(out.Studies);
    out.Power = static_cast<double>(out.Rejections) / t;
    out.StandardError = xmath::sqrt(out.Power * (1.0 - out.Power) / t);
    return out;
}

} // namespace power
