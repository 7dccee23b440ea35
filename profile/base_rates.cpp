// SPDX-License-Identifier: BSD-3-Clause
// The exact base rates through the binomial moments of the number N of
// abnormal tasks: E[C(N, s)] is the sum, over the sets S of s tasks, of the
// probability that every task of S is abnormal, and
//   P(N ≥ j) = Σ_{s ≥ j} (−1)^{s − j} C(s − 1, j − 1) E[C(N, s)].
// Each such probability is one rectangle of the multivariate normal: nested
// integration over the Cholesky factor of the set's correlations (Z = L·Y, Y
// independent standard normals), the first s − 2 variables over the pieces
// of their line where their task is abnormal, the last two in closed form
// through the bivariate normal distribution. Only abnormal pieces are ever
// integrated, never the wide normal middle, which is what makes this cheaper
// than carrying the whole distribution of the count down one tree.
//
// Each piece is integrated by a Gauss rule for the normal density restricted
// to that piece (Stieltjes' procedure on a fine discretization, then the
// eigenvalues of the Jacobi matrix), so the nodes resolve only the smooth
// conditional probabilities of the tasks below. The rules are built once per
// call for pieces whose finite end lies on a grid of step 1/4 and shared by
// every set and level: a piece whose end lies δ off the grid takes the rule
// of the grid piece moved by δ, its weights times the density's ratio
// φ(x + δ)/φ(x) = exp(−xδ − δ²/2). Pieces are cut at ±7.5, where the normal
// tail is below 1e-13.
//
// With correlations near 1 a later task's conditional probability turns
// from 1 to 0 within a width √(1 − ρ)-like of the variable's line, a boundary
// layer no rule of 48 nodes resolves (at ρ = 0.999999 it cost a hundredth of
// a percentage point). On such steep levels each turn that falls inside the
// piece is cut out and integrated by Gauss–Legendre rules on its own width;
// ordinary matrices never reach that branch and keep their bits.

#include "profile/base_rates.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "distrib/errors.h"
#include "distrib/parallel_for.h"
#include "montecarlo/bayes_random.h"
#include "profile/normal_functions.h"

namespace profile {

namespace {

constexpr int kMaxTests = 16;
constexpr double kEdge = 7.5;
constexpr int kMaxNodes = 48;
constexpr int kDiscreteNodes = 16;
constexpr int kMaxDiscretePieces = 8;
constexpr double kGridStep = 0.25;
// A later task whose loading on a variable is this many times its standard
// deviation left after it turns from abnormal to normal within a few
// hundredths of that variable's line: too sharp for the piece's Gauss rule
// (correlations above about 0.998). Its turn is integrated apart.
constexpr double kSteepLayer = 16.0;
// A turn is Φ((y* − y)/w): beyond 10 widths it is within 1e-23 of 0 or 1.
constexpr double kLayerHalfWidths = 10.0;
constexpr int kLayerPieces = 4;
constexpr int kMaxGapPieces = 8;

struct LegendreRule {
    std::array<double, kDiscreteNodes> X{}; // on (−1, 1)
    std::array<double, kDiscreteNodes> W{};
    LegendreRule() {
        const int n = kDiscreteNodes;
        for (int i = 0; i < n; ++i) {
            double z = std::cos(3.14159265358979323846 * (i + 0.75) / (n + 0.5));
            double derivative = 1.0;
            for (int iteration = 0; iteration < 100; ++iteration) {
                double p0 = 1.0;
                double p1 = z;
                for (int j = 2; j <= n; ++j) {
                    const double p2 = ((2.0 * j - 1.0) * z * p1 - (j - 1.0) * p0) / j;
                    p0 = p1;
                    p1 = p2;
                }
                derivative = n * (z * p1 - p0) / (z * z - 1.0);
                const double step = p1 / derivative;
                z -= step;
                if (std::fabs(step) < 1e-16)
                    break;
            }
            X[i] = z;
            W[i] = 2.0 / ((1.0 - z * z) * derivative * derivative);
        }
    }
};

const LegendreRule& Legendre() {
    static const LegendreRule rule;
    return rule;
}

struct Rule {
    int Count = 0;
    std::array<double, kMaxNodes> X{};
    std::array<double, kMaxNodes> W{};
};

// The Gauss rule with m nodes for the weight φ on (a, b), a and b within
// ±kEdge: the recurrence of its orthogonal polynomials by Stieltjes'
// procedure on a composite Gauss–Legendre discretization (two pieces of 16
// points for up to 16 nodes, more for more), then the nodes and weights from
// the eigenvalues and first eigenvector components of the Jacobi matrix
// (implicit QL).
Rule TruncatedNormalRule(double a, double b, int m) {
    Rule rule;
    if (!(b > a))
        return rule;
    const int pieces = std::clamp((m + 7) / 8, 2, kMaxDiscretePieces);
    const int points = pieces * kDiscreteNodes;
    std::array<double, kMaxDiscretePieces * kDiscreteNodes> x{};
    std::array<double, kMaxDiscretePieces * kDiscreteNodes> w{};
    const LegendreRule& legendre = Legendre();
    const double width = (b - a) / pieces;
    double mass = 0.0;
    for (int p = 0; p < pieces; ++p) {
        for (int i = 0; i < kDiscreteNodes; ++i) {
            const double y = a + width * (p + 0.5 + 0.5 * legendre.X[i]);
            const int at = p * kDiscreteNodes + i;
            x[at] = y;
            w[at] = 0.5 * width * legendre.W[i] * NormalDensity(y);
            mass += w[at];
        }
    }
    if (!(mass > 1e-300))
        return rule;
    std::array<double, kMaxNodes> alpha{};
    std::array<double, kMaxNodes> beta{};
    std::array<double, kMaxDiscretePieces * kDiscreteNodes> previous{};
    std::array<double, kMaxDiscretePieces * kDiscreteNodes> current{};
    std::fill(current.begin(), current.begin() + points, 1.0);
    double normBefore = 1.0;
    double norm = mass;
    for (int n = 0; n < m; ++n) {
        double s = 0.0;
        for (int j = 0; j < points; ++j)
            s += w[j] * x[j] * current[j] * current[j];
        alpha[n] = s / norm;
        beta[n] = n == 0 ? mass : norm / normBefore;
        if (n == m - 1)
            break;
        double next = 0.0;
        for (int j = 0; j < points; ++j) {
            const double p =
                (x[j] - alpha[n]) * current[j] - (n == 0 ? 0.0 : beta[n]) * previous[j];
            previous[j] = current[j];
            current[j] = p;
            next += w[j] * p * p;
        }
        normBefore = norm;
        norm = next;
        if (!(norm > 0.0)) {
            m = n + 1;
            break;
        }
    }
    std::array<double, kMaxNodes> d{};
    std::array<double, kMaxNodes> e{};
    std::array<double, kMaxNodes> z{};
    for (int i = 0; i < m; ++i) {
        d[i] = alpha[i];
        e[i] = i < m - 1 ? std::sqrt(beta[i + 1]) : 0.0;
        z[i] = i == 0 ? 1.0 : 0.0;
    }
    for (int l = 0; l < m; ++l) {
        int iteration = 0;
        int mm;
        do {
            for (mm = l; mm < m - 1; ++mm) {
                const double dd = std::fabs(d[mm]) + std::fabs(d[mm + 1]);
                if (std::fabs(e[mm]) <= 1e-17 * dd)
                    break;
            }
            if (mm != l) {
                if (iteration++ == 60)
                    break;
                double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
                double r = std::sqrt(g * g + 1.0);
                g = d[mm] - d[l] + e[l] / (g + (g >= 0.0 ? r : -r));
                double s = 1.0;
                double c = 1.0;
                double p = 0.0;
                int i;
                bool underflow = false;
                for (i = mm - 1; i >= l; --i) {
                    const double f = s * e[i];
                    const double bb = c * e[i];
                    r = std::sqrt(f * f + g * g);
                    e[i + 1] = r;
                    if (r == 0.0) {
                        d[i + 1] -= p;
                        e[mm] = 0.0;
                        underflow = true;
                        break;
                    }
                    s = f / r;
                    c = g / r;
                    g = d[i + 1] - p;
                    r = (d[i] - g) * s + 2.0 * c * bb;
                    p = s * r;
                    d[i + 1] = g + p;
                    g = c * r - bb;
                    const double t = z[i + 1];
                    z[i + 1] = s * z[i] + c * t;
                    z[i] = c * z[i] - s * t;
                }
                if (underflow)
                    continue;
                d[l] -= p;
                e[l] = g;
                e[mm] = 0.0;
            }
        } while (mm != l);
    }
    rule.Count = m;
    for (int i = 0; i < m; ++i) {
        rule.X[i] = d[i];
        rule.W[i] = mass * z[i] * z[i];
    }
    return rule;
}

// The standard deviation of the standard normal restricted to (−∞, t].
double LowerTailSpread(double t) {
    if (t >= kEdge)
        return 1.0;
    const double ratio = NormalDensity(t) / NormalCdf(t); // E[Z | Z ≤ t] = −ratio
    return std::sqrt(std::max(1.0 - t * ratio - ratio * ratio, 0.0));
}

// The lower-tail rules (−∞, t] for t on the grid, by their number of nodes,
// built when first asked for, by whichever thread asks first (a rule is the
// same bits whoever builds it). An upper tail [t, ∞) is the reflection of
// the lower tail (−∞, −t].
class TailRules {
  public:
    explicit TailRules(const BaseRateQuadrature& order)
        : order_(order), half_(static_cast<int>(std::ceil(kEdge / kGridStep))),
          cells_(static_cast<std::size_t>(2 * half_ + 1)),
          slots_(new std::atomic<const Rule*>[cells_ * (kMaxNodes + 1)]), spreads_(cells_) {
        for (std::size_t i = 0; i < cells_ * (kMaxNodes + 1); ++i)
            slots_[i].store(nullptr, std::memory_order_relaxed);
        for (int n = -half_; n <= half_; ++n)
            spreads_[static_cast<std::size_t>(n + half_)] = LowerTailSpread(n * kGridStep);
    }
    ~TailRules() {
        for (std::size_t i = 0; i < cells_ * (kMaxNodes + 1); ++i)
            delete slots_[i].load(std::memory_order_relaxed);
    }
    TailRules(const TailRules&) = delete;
    TailRules& operator=(const TailRules&) = delete;

    // The rule for φ on (−∞, t] (upper = false) or on [−t, ∞) (upper =
    // true), its nodes sized for tasks below that change at the given
    // steepness.
    Rule Tail(double t, bool upper, double steepness) const {
        Rule out;
        if (!(t > -kEdge))
            return out;
        t = std::min(t, kEdge);
        const int n = static_cast<int>(std::lround(t / kGridStep));
        const double delta = t - n * kGridStep;
        const std::size_t cell = static_cast<std::size_t>(n + half_);
        const int m = std::clamp(
            static_cast<int>(std::ceil(order_.BaseNodes + order_.NodesPerSteepness * steepness +
                                       order_.NodesPerSd * spreads_[cell] *
                                           std::max(order_.LeastSteepness, steepness))),
            2, kMaxNodes);
        const Rule& rule = Slot(cell, n, m);
        out.Count = rule.Count;
        const double square = 0.5 * delta * delta;
        for (int q = 0; q < rule.Count; ++q) {
            const double x = rule.X[q];
            out.X[q] = upper ? -(x + delta) : x + delta;
            out.W[q] = delta == 0.0 ? rule.W[q] : rule.W[q] * std::exp(-x * delta - square);
        }
        return out;
    }

  private:
    const Rule& Slot(std::size_t cell, int n, int m) const {
        std::atomic<const Rule*>& slot =
            slots_[cell * (kMaxNodes + 1) + static_cast<std::size_t>(m)];
        const Rule* rule = slot.load(std::memory_order_acquire);
        if (rule != nullptr)
            return *rule;
        auto built = std::make_unique<Rule>(TruncatedNormalRule(-kEdge, n * kGridStep, m));
        const Rule* expected = nullptr;
        if (slot.compare_exchange_strong(expected, built.get(), std::memory_order_acq_rel))
            return *built.release();
        return *expected;
    }

    BaseRateQuadrature order_;
    int half_;
    std::size_t cells_;
    std::unique_ptr<std::atomic<const Rule*>[]> slots_;
    std::vector<double> spreads_;
};

// P(every task of one set is abnormal): "abnormal" below h (one-tailed) or
// beyond ±g (two-tailed, g > 0), for the set's Cholesky factor.
class AllAbnormal {
  public:
    AllAbnormal(const numerics::SquareMatrix& lower, bool twoTailed, double cut,
                const TailRules& rules)
        : lower_(lower), twoTailed_(twoTailed), cut_(cut), rules_(rules),
          k_(static_cast<int>(lower.Size())) {
        for (int i = 0; i < k_; ++i) {
            double steepest = 0.0;
            for (int j = i + 1; j < k_; ++j) {
                double left = 0.0;
                for (int l = i + 1; l <= j; ++l)
                    left += lower(j, l) * lower(j, l);
                steepest = std::max(steepest, std::fabs(lower(j, i)) / std::sqrt(left));
            }
            steepness_[i] = steepest;
        }
        for (int i = 0; i < k_; ++i)
            for (int j = i + 1; j < k_; ++j) {
                double left = 0.0;
                for (int l = i + 1; l <= j; ++l)
                    left += lower(j, l) * lower(j, l);
                spread_[i][j] = std::sqrt(left);
            }
        if (k_ >= 2) {
            lastSd_ = std::hypot(lower(k_ - 1, k_ - 2), lower(k_ - 1, k_ - 1));
            pair_ = BivariateNormal(lower(k_ - 1, k_ - 2) / lastSd_);
            pairNegated_ = BivariateNormal(-pair_.Correlation());
        }
    }

    double Probability() const {
        std::array<double, kMaxTests> shifts{};
        if (k_ == 1)
            return twoTailed_ ? 2.0 * NormalCdf(-cut_) : NormalCdf(cut_);
        if (k_ == 2)
            return Pair(shifts.data());
        // Two-tailed, the whole problem is symmetric under Y → −Y: the upper
        // tail of the first variable gives what the lower one does.
        double sum = 0.0;
        Accumulate(sum, 0, shifts.data(), twoTailed_ ? -cut_ : cut_, false);
        return twoTailed_ ? 2.0 * sum : sum;
    }

  private:
    // The tasks after i, given the shifts before i and y_i = y.
    double Below(int i, const double* s, double y) const {
        std::array<double, kMaxTests> shifted{};
        for (int j = i + 1; j < k_; ++j)
            shifted[j] = s[j] + lower_(j, i) * y;
        return Level(i + 1, shifted.data());
    }

    double Level(int i, const double* s) const {
        if (i == k_ - 2)
            return Pair(s);
        const double lii = lower_(i, i);
        double sum = 0.0;
        if (twoTailed_) {
            // Below −g: y < (−g − s)/l; beyond g: y > (g − s)/l.
            Accumulate(sum, i, s, (-cut_ - s[i]) / lii, false);
            Accumulate(sum, i, s, (cut_ - s[i]) / lii, true);
        } else {
            Accumulate(sum, i, s, (cut_ - s[i]) / lii, false);
        }
        return sum;
    }

    // Adds the integral of φ(y)·Below(i, s, y) over the piece (−∞, b]
    // (upper false) or [b, ∞) (upper true) of y_i's line to sum, node by
    // node. Where a later task turns too sharply for the piece's rule, the
    // piece is cut around each turn: the turns by composite Gauss–Legendre
    // rules on their own widths, the rest of the piece by the tail rule up to
    // the first turn and Legendre rules between.
    void Accumulate(double& sum, int i, const double* s, double b, bool upper) const {
        const Rule plain =
            upper ? rules_.Tail(-b, true, steepness_[i]) : rules_.Tail(b, false, steepness_[i]);
        if (steepness_[i] <= kSteepLayer) {
            for (int q = 0; q < plain.Count; ++q)
                sum += plain.W[q] * Below(i, s, plain.X[q]);
            return;
        }
        const double lo = upper ? std::max(b, -kEdge) : -kEdge;
        const double hi = upper ? kEdge : std::min(b, kEdge);
        if (!(hi > lo))
            return;
        std::array<std::pair<double, double>, 2 * kMaxTests> layers{};
        int count = 0;
        for (int j = i + 1; j < k_; ++j) {
            const double loading = lower_(j, i);
            const double spread = spread_[i][j];
            if (!(std::fabs(loading) > kSteepLayer * spread))
                continue;
            const double width = kLayerHalfWidths * spread / std::fabs(loading);
            for (const double threshold : {twoTailed_ ? -cut_ : cut_, cut_}) {
                const double turn = (threshold - s[j]) / loading;
                const double from = std::max(lo, turn - width);
                const double to = std::min(hi, turn + width);
                if (to > from)
                    layers[count++] = {from, to};
                if (!twoTailed_)
                    break;
            }
        }
        if (count == 0) {
            for (int q = 0; q < plain.Count; ++q)
                sum += plain.W[q] * Below(i, s, plain.X[q]);
            return;
        }
        std::sort(layers.begin(), layers.begin() + count);
        int merged = 0;
        for (int l = 1; l < count; ++l) {
            if (layers[l].first <= layers[merged].second)
                layers[merged].second = std::max(layers[merged].second, layers[l].second);
            else
                layers[++merged] = layers[l];
        }
        count = merged + 1;
        const auto legendre = [&](double from, double to, int pieces) {
            const LegendreRule& rule = Legendre();
            const double width = (to - from) / pieces;
            for (int p = 0; p < pieces; ++p)
                for (int q = 0; q < kDiscreteNodes; ++q) {
                    const double y = from + width * (p + 0.5 + 0.5 * rule.X[q]);
                    sum += 0.5 * width * rule.W[q] * NormalDensity(y) * Below(i, s, y);
                }
        };
        const auto gap = [&](double from, double to) {
            if (to > from)
                legendre(
                    from, to,
                    std::clamp(static_cast<int>(std::ceil((to - from) / 0.5)), 1, kMaxGapPieces));
        };
        // The open end's tail up to the first turn, by the tail rule there.
        const Rule tail = upper ? rules_.Tail(-layers[count - 1].second, true, steepness_[i])
                                : rules_.Tail(layers[0].first, false, steepness_[i]);
        if (!upper || layers[count - 1].second < kEdge)
            for (int q = 0; q < tail.Count; ++q)
                sum += tail.W[q] * Below(i, s, tail.X[q]);
        for (int l = 0; l < count; ++l) {
            legendre(layers[l].first, layers[l].second, kLayerPieces);
            if (l + 1 < count)
                gap(layers[l].second, layers[l + 1].first);
        }
        // The closed end beyond the last turn (before the first, above).
        if (upper)
            gap(lo, layers[0].first);
        else
            gap(layers[count - 1].second, hi);
    }

    // The last two tasks both abnormal, given the shifts: a bivariate normal
    // with means s, standard deviations L_{k−2,k−2} and √(L²_{k−1,k−2} +
    // L²_{k−1,k−1}). Each tail is σ·Z < σ·t with σ = ±1.
    double Pair(const double* s) const {
        const int i = k_ - 2;
        const int j = k_ - 1;
        const double sd1 = lower_(i, i);
        const double sd2 = lastSd_;
        if (!twoTailed_) {
            const double t1 = (cut_ - s[i]) / sd1;
            const double t2 = (cut_ - s[j]) / sd2;
            return pair_.Cdf(t1, t2, NormalCdf(t1), NormalCdf(t2));
        }
        const std::array<double, 2> t1 = {(-cut_ - s[i]) / sd1, (s[i] - cut_) / sd1};
        const std::array<double, 2> t2 = {(-cut_ - s[j]) / sd2, (s[j] - cut_) / sd2};
        const std::array<double, 2> c1 = {NormalCdf(t1[0]), NormalCdf(t1[1])};
        const std::array<double, 2> c2 = {NormalCdf(t2[0]), NormalCdf(t2[1])};
        return pair_.Cdf(t1[0], t2[0], c1[0], c2[0]) + pair_.Cdf(t1[1], t2[1], c1[1], c2[1]) +
               pairNegated_.Cdf(t1[0], t2[1], c1[0], c2[1]) +
               pairNegated_.Cdf(t1[1], t2[0], c1[1], c2[0]);
    }

    const numerics::SquareMatrix& lower_;
    bool twoTailed_;
    double cut_;
    const TailRules& rules_;
    int k_;
    std::array<double, kMaxTests> steepness_{};
    // spread_[i][j]: task j's standard deviation left after y_0 … y_i.
    std::array<std::array<double, kMaxTests>, kMaxTests> spread_{};
    double lastSd_ = 1.0;
    BivariateNormal pair_{0.0};
    BivariateNormal pairNegated_{0.0};
};

numerics::SquareMatrix Factor(const numerics::SquareMatrix& r) {
    numerics::SquareMatrix lower;
    if (r.Size() < 2 || r.Size() > static_cast<std::size_t>(kMaxTests) ||
        !numerics::CholeskyFactor(r, lower))
        throw distrib::ArgumentError(
            "the base rates need a positive definite correlation matrix of 2 to 16 tests");
    return lower;
}

void CheckCutoff(double cutoffPercent) {
    if (!(cutoffPercent > 0.0 && cutoffPercent < 100.0))
        throw distrib::ArgumentError("the cutoff percentile must lie between 0 and 100");
}

// Percentages with j or more, from the simulated distribution of the count.
std::vector<double> AtLeast(const std::vector<double>& dist) {
    const std::size_t k = dist.size() - 1;
    std::vector<double> result(k, 0.0);
    double tail = 0.0;
    for (std::size_t j = k; j >= 1; --j) {
        tail += dist[j];
        result[j - 1] = 100.0 * tail;
    }
    return result;
}

// Percentages with j or more abnormal tasks from the binomial moments
// moments[s] = E[C(N, s)], s = 1…k.
std::vector<double> AtLeastFromMoments(const std::vector<double>& moments) {
    const std::size_t k = moments.size() - 1;
    std::vector<double> result(k, 0.0);
    for (std::size_t j = 1; j <= k; ++j) {
        double sum = 0.0;
        double coefficient = 1.0; // C(s − 1, j − 1), s = j
        for (std::size_t s = j; s <= k; ++s) {
            const double term = coefficient * moments[s];
            sum += (s - j) % 2 == 0 ? term : -term;
            coefficient = coefficient * static_cast<double>(s) / static_cast<double>(s - j + 1);
        }
        result[j - 1] = 100.0 * std::max(sum, 0.0);
    }
    // The alternating sum is exact only in exact arithmetic: where the
    // moments nearly cancel (correlations near 1, where every set is about
    // as likely as one task) its rounding and the quadrature's error can
    // leave P(N ≥ j) rising in j or above what the counts allow. Neither can
    // be true of any population, so each percentage is held, by
    // construction, within the bounds every population keeps: at most the
    // one before it, and at most E[N]/j (Markov's bound: for j = k, at most
    // as common as one given task abnormal).
    for (std::size_t j = 1; j <= k; ++j) {
        double bound = 100.0 * std::min(1.0, moments[1] / static_cast<double>(j));
        if (j > 1)
            bound = std::min(bound, result[j - 2]);
        result[j - 1] = std::min(result[j - 1], bound);
    }
    return result;
}

// The percentages with j or more abnormal tasks, one-tailed (cut = h) or
// two-tailed (cut = g).
std::vector<double> Rates(const numerics::SquareMatrix& r, bool twoTailed, double cut, int threads,
                          const BaseRateQuadrature& order) {
    const std::size_t k = r.Size();
    // Every set of tasks, the largest first, so that the longest runs start
    // first when they are shared among threads.
    std::vector<unsigned> sets;
    for (unsigned mask = 1; mask < (1u << k); ++mask)
        sets.push_back(mask);
    std::stable_sort(sets.begin(), sets.end(), [](unsigned a, unsigned b) {
        return __builtin_popcount(a) > __builtin_popcount(b);
    });
    std::vector<double> probability(sets.size(), 0.0);
    const TailRules rules(order);
    distrib::ParallelFor(sets.size(), threads, [&](std::size_t at) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < k; ++i)
            if (sets[at] & (1u << i))
                members.push_back(i);
        numerics::SquareMatrix sub(members.size());
        for (std::size_t a = 0; a < members.size(); ++a)
            for (std::size_t b = 0; b < members.size(); ++b)
                sub(a, b) = r(members[a], members[b]);
        const numerics::SquareMatrix lower =
            members.size() == 1 ? numerics::SquareMatrix::Identity(1) : Factor(sub);
        probability[at] = AllAbnormal(lower, twoTailed, cut, rules).Probability();
    });
    std::vector<double> moments(k + 1, 0.0);
    for (std::size_t at = 0; at < sets.size(); ++at)
        moments[static_cast<std::size_t>(__builtin_popcount(sets[at]))] += probability[at];
    return AtLeastFromMoments(moments);
}

} // namespace

BaseRates IntegrateBaseRates(const numerics::SquareMatrix& r, double cutoffPercent, int threads,
                             const BaseRateQuadrature& order) {
    CheckCutoff(cutoffPercent);
    Factor(r);
    const double c = cutoffPercent / 100.0;
    BaseRates rates;
    rates.OneTailed = Rates(r, false, NormalQuantile(c), threads, order);
    rates.TwoTailed = Rates(r, true, -NormalQuantile(c / 2.0), threads, order);
    return rates;
}

BaseRates SimulateBaseRates(const numerics::SquareMatrix& r, double cutoffPercent,
                            const BaseRateSettings& settings) {
    CheckCutoff(cutoffPercent);
    const numerics::SquareMatrix lower = Factor(r);
    const std::size_t k = r.Size();
    const double c = cutoffPercent / 100.0;
    const double h = NormalQuantile(c);
    const double g = -NormalQuantile(c / 2.0);
    if (settings.Iterations == 0)
        throw distrib::ArgumentError("the simulation needs at least one iteration");
    // Fixed blocks of people, each its own stream: the same counts on any
    // number of threads.
    constexpr std::uint64_t kBlockSize = 16384;
    const std::uint64_t blocks = (settings.Iterations + kBlockSize - 1) / kBlockSize;
    std::vector<std::vector<std::uint64_t>> counts(blocks);
    if (settings.Work != nullptr)
        settings.Work->Expect(settings.Iterations);
    distrib::ParallelFor(blocks, settings.Threads, [&](std::size_t block) {
        montecarlo::BayesRandom random(settings.Seed, 7u, static_cast<std::uint32_t>(block));
        const std::uint64_t first = block * kBlockSize;
        const std::uint64_t people = std::min(kBlockSize, settings.Iterations - first);
        std::vector<std::uint64_t> tally(2 * (k + 1), 0);
        std::array<double, kMaxTests> y{};
        for (std::uint64_t person = 0; person < people; ++person) {
            for (std::size_t i = 0; i < k; ++i)
                y[i] = random.Normal();
            std::size_t one = 0;
            std::size_t two = 0;
            for (std::size_t i = 0; i < k; ++i) {
                double z = 0.0;
                for (std::size_t l = 0; l <= i; ++l)
                    z += lower(i, l) * y[l];
                one += z < h ? 1 : 0;
                two += std::fabs(z) > g ? 1 : 0;
            }
            ++tally[one];
            ++tally[k + 1 + two];
        }
        counts[block] = std::move(tally);
        numerics::CountBlock(settings.Work, people);
    });
    std::vector<double> oneDist(k + 1, 0.0);
    std::vector<double> twoDist(k + 1, 0.0);
    for (const std::vector<std::uint64_t>& tally : counts) {
        for (std::size_t j = 0; j <= k; ++j) {
            oneDist[j] += static_cast<double>(tally[j]);
            twoDist[j] += static_cast<double>(tally[k + 1 + j]);
        }
    }
    const double total = static_cast<double>(settings.Iterations);
    for (std::size_t j = 0; j <= k; ++j) {
        oneDist[j] /= total;
        twoDist[j] /= total;
    }
    BaseRates rates;
    rates.Simulated = true;
    rates.Iterations = settings.Iterations;
    rates.OneTailed = AtLeast(oneDist);
    rates.TwoTailed = AtLeast(twoDist);
    for (const std::vector<double>* percentages : {&rates.OneTailed, &rates.TwoTailed}) {
        std::vector<double>& errors =
            percentages == &rates.OneTailed ? rates.OneTailedError : rates.TwoTailedError;
        for (const double percent : *percentages) {
            const double p = percent / 100.0;
            errors.push_back(100.0 * std::sqrt(p * (1.0 - p) / total));
        }
    }
    return rates;
}

BaseRates ComputeBaseRates(const numerics::SquareMatrix& r, double cutoffPercent,
                           const BaseRateSettings& settings) {
    if (r.Size() <= kMaxExactBaseRateTests)
        return IntegrateBaseRates(r, cutoffPercent, settings.Threads);
    return SimulateBaseRates(r, cutoffPercent, settings);
}

} // namespace profile
