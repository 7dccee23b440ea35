// SPDX-License-Identifier: BSD-3-Clause
// The exact base rates by nested integration over the Cholesky factor
// (Z = L·Y, Y independent standard normals): the first k − 2 variables one
// after another, each over the pieces of its line where its task is normal
// or abnormal given the variables before it, the last two in closed form
// through the bivariate normal distribution. What is carried down is the
// distribution of the number of abnormal tasks, so every pattern of abnormal
// and normal tasks that shares a beginning shares its conditioning.
//
// Each piece is integrated by a Gauss rule for the normal density restricted
// to that piece (computed by Stieltjes' procedure on a fine discretization),
// so the nodes resolve only the smooth conditional probabilities of the
// tasks below, not the density's own shape; the number of nodes grows with
// the density's spread over the piece. Pieces are cut at ±7.5, where the
// normal tail is below 1e-13. Against values exact to 1e-12 the percentages
// agree to a few parts in 10⁷ or better.

#include "profile/base_rates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "distrib/errors.h"
#include "distrib/parallel_for.h"
#include "montecarlo/bayes_random.h"
#include "profile/normal_functions.h"

namespace profile {

namespace {

constexpr int kMaxTests = 16;
constexpr double kEdge = 7.5;
constexpr int kMaxNodes = 24;
constexpr int kDiscretePieces = 2;
constexpr int kDiscreteNodes = 16;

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

// The Gauss rule with m nodes for the weight φ on (a, b): the recurrence
// of its orthogonal polynomials by Stieltjes' procedure on a composite
// Gauss–Legendre discretization, then the nodes and weights from the
// eigenvalues and first eigenvector components of the Jacobi matrix
// (implicit QL).
Rule TruncatedNormalRule(double a, double b, double steepness, const BaseRateQuadrature& order) {
    Rule rule;
    a = std::max(a, -kEdge);
    b = std::min(b, kEdge);
    if (!(b > a))
        return rule;
    constexpr int kPoints = kDiscretePieces * kDiscreteNodes;
    std::array<double, kPoints> x{};
    std::array<double, kPoints> w{};
    const LegendreRule& legendre = Legendre();
    const double width = (b - a) / kDiscretePieces;
    double mass = 0.0;
    for (int p = 0; p < kDiscretePieces; ++p) {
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
    // As many nodes as the piece's spread calls for, measured in the scale on
    // which the tasks below change: their remaining standard deviation over
    // their loading on this variable.
    double mean = 0.0;
    for (int j = 0; j < kPoints; ++j)
        mean += w[j] * x[j];
    mean /= mass;
    double variance = 0.0;
    for (int j = 0; j < kPoints; ++j)
        variance += w[j] * (x[j] - mean) * (x[j] - mean);
    const double spread = std::sqrt(std::max(variance / mass, 0.0));
    int m = std::clamp(static_cast<int>(std::ceil(order.BaseNodes +
                                                  order.NodesPerSd * spread *
                                                      std::max(order.LeastSteepness, steepness))),
                       2, kMaxNodes);
    std::array<double, kMaxNodes> alpha{};
    std::array<double, kMaxNodes> beta{};
    std::array<double, kPoints> previous{};
    std::array<double, kPoints> current{};
    current.fill(1.0);
    double normBefore = 1.0;
    double norm = mass;
    for (int n = 0; n < m; ++n) {
        double s = 0.0;
        for (int j = 0; j < kPoints; ++j)
            s += w[j] * x[j] * current[j] * current[j];
        alpha[n] = s / norm;
        beta[n] = n == 0 ? mass : norm / normBefore;
        if (n == m - 1)
            break;
        double next = 0.0;
        for (int j = 0; j < kPoints; ++j) {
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

// One interval of a task's own scale (z) on which it is normal or abnormal.
struct Region {
    double Low;
    double High;
    int Abnormal;
};

struct Regions {
    std::array<Region, 3> List{};
    int Count = 0;
};

Regions OneTailedRegions(double h) {
    Regions regions;
    regions.List = {Region{-INFINITY, h, 1}, Region{h, INFINITY, 0}, Region{}};
    regions.Count = 2;
    return regions;
}

Regions TwoTailedRegions(double g) {
    Regions regions;
    regions.List = {Region{-INFINITY, -g, 1}, Region{-g, g, 0}, Region{g, INFINITY, 1}};
    regions.Count = 3;
    return regions;
}

class Integrator {
  public:
    Integrator(const analysis::SquareMatrix& lower, const Regions& regions,
               const BaseRateQuadrature& order)
        : lower_(lower), regions_(regions), order_(order), k_(static_cast<int>(lower.Size())),
          lastSd_(std::hypot(lower(k_ - 1, k_ - 2), lower(k_ - 1, k_ - 1))),
          lastPair_(lower(k_ - 1, k_ - 2) / lastSd_) {
        // How fast the tasks after i change with variable i: the largest
        // loading on it over the standard deviation left after it.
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
    }

    // The distribution of the number of abnormal tasks among tasks
    // i…k − 1, given the shifts s (s[j] = Σ_{l<i} L_jl·y_l), into dist.
    void Level(int i, const double* s, double* dist) const {
        const int length = k_ - i + 1;
        std::fill(dist, dist + length, 0.0);
        if (i == k_ - 2) {
            LastTwo(s, dist);
            return;
        }
        const double lii = lower_(i, i);
        std::array<double, kMaxTests> shifted{};
        std::array<double, kMaxTests + 1> child{};
        for (int r = 0; r < regions_.Count; ++r) {
            const Region& region = regions_.List[r];
            const double a = (region.Low - s[i]) / lii;
            const double b = (region.High - s[i]) / lii;
            const Rule rule = TruncatedNormalRule(a, b, steepness_[i], order_);
            for (int q = 0; q < rule.Count; ++q) {
                const double y = rule.X[q];
                for (int j = i + 1; j < k_; ++j)
                    shifted[j] = s[j] + lower_(j, i) * y;
                Level(i + 1, shifted.data(), child.data());
                for (int c = 0; c < length - 1; ++c)
                    dist[c + region.Abnormal] += rule.W[q] * child[c];
            }
        }
    }

    // The first level's pieces and nodes, to share among threads.
    struct Node {
        double Y;
        double Weight;
        int Abnormal;
    };
    // The two-tailed regions are symmetric about 0, and so is the whole
    // problem under Y → −Y: the upper tail contributes what the lower one
    // does, and the middle piece's symmetric rule needs only its lower half.
    // That halves the two-tailed work.
    std::vector<Node> FirstNodes() const {
        std::vector<Node> nodes;
        const bool symmetric = regions_.Count == 3;
        for (int r = 0; r < (symmetric ? 2 : regions_.Count); ++r) {
            const Region& region = regions_.List[r];
            Rule rule = TruncatedNormalRule(region.Low, region.High, steepness_[0], order_);
            if (symmetric && r == 0) {
                for (int q = 0; q < rule.Count; ++q)
                    nodes.push_back(Node{rule.X[q], 2.0 * rule.W[q], region.Abnormal});
            } else if (symmetric) {
                std::array<int, kMaxNodes> order{};
                for (int q = 0; q < rule.Count; ++q)
                    order[q] = q;
                std::sort(order.begin(), order.begin() + rule.Count,
                          [&](int x, int y) { return rule.X[x] < rule.X[y]; });
                const int half = rule.Count / 2;
                for (int q = 0; q < half; ++q)
                    nodes.push_back(
                        Node{rule.X[order[q]], 2.0 * rule.W[order[q]], region.Abnormal});
                if (rule.Count % 2 == 1)
                    nodes.push_back(Node{0.0, rule.W[order[half]], region.Abnormal});
            } else {
                for (int q = 0; q < rule.Count; ++q)
                    nodes.push_back(Node{rule.X[q], rule.W[q], region.Abnormal});
            }
        }
        return nodes;
    }

    int Tests() const { return k_; }
    double Loading(int j, int i) const { return lower_(j, i); }

  private:
    // Tasks k − 2 and k − 1 given the shifts: a bivariate normal with means
    // s, standard deviations L_{k−2,k−2} and √(L²_{k−1,k−2} + L²_{k−1,k−1}).
    void LastTwo(const double* s, double* dist) const {
        const int i = k_ - 2;
        const int j = k_ - 1;
        const double sd1 = lower_(i, i);
        const double sd2 = lastSd_;
        // Each abnormal region has one finite end: (−∞, t] or [t, ∞), that is
        // σ·Z < σ·t with σ = ±1. The probabilities of abnormal scores come
        // straight from the tails, so the rare ones keep their digits.
        std::array<double, 3> t1{};
        std::array<double, 3> t2{};
        std::array<double, 3> cdf1{};
        std::array<double, 3> cdf2{};
        std::array<double, 3> sign{};
        double first = 0.0;
        double second = 0.0;
        for (int r = 0; r < regions_.Count; ++r) {
            const Region& region = regions_.List[r];
            if (!region.Abnormal)
                continue;
            sign[r] = std::isinf(region.Low) ? 1.0 : -1.0;
            const double end = std::isinf(region.Low) ? region.High : region.Low;
            t1[r] = sign[r] * (end - s[i]) / sd1;
            t2[r] = sign[r] * (end - s[j]) / sd2;
            cdf1[r] = NormalCdf(t1[r]);
            cdf2[r] = NormalCdf(t2[r]);
            first += cdf1[r];
            second += cdf2[r];
        }
        double both = 0.0;
        for (int r1 = 0; r1 < regions_.Count; ++r1) {
            if (!regions_.List[r1].Abnormal)
                continue;
            for (int r2 = 0; r2 < regions_.Count; ++r2) {
                if (!regions_.List[r2].Abnormal)
                    continue;
                const BivariateNormal& pair = sign[r1] == sign[r2] ? lastPair_ : lastPairNegated_;
                both += pair.Cdf(t1[r1], t2[r2], cdf1[r1], cdf2[r2]);
            }
        }
        dist[2] = both;
        dist[1] = std::max(first + second - 2.0 * both, 0.0);
        dist[0] = std::max(1.0 - first - second + both, 0.0);
    }

    const analysis::SquareMatrix& lower_;
    Regions regions_;
    BaseRateQuadrature order_;
    int k_;
    std::array<double, kMaxTests> steepness_{};
    double lastSd_;            // the last task's standard deviation given the others before
    BivariateNormal lastPair_; // the last two tasks' correlation given those before
    BivariateNormal lastPairNegated_{-lastPair_.Correlation()};
};

std::vector<double> Distribution(const analysis::SquareMatrix& lower, const Regions& regions,
                                 int threads, const BaseRateQuadrature& order) {
    const Integrator integrator(lower, regions, order);
    const int k = integrator.Tests();
    std::vector<double> dist(static_cast<std::size_t>(k) + 1, 0.0);
    if (k == 2) {
        const std::array<double, 2> zero{};
        integrator.Level(0, zero.data(), dist.data());
        return dist;
    }
    const std::vector<Integrator::Node> nodes = integrator.FirstNodes();
    std::vector<std::vector<double>> parts(nodes.size());
    distrib::ParallelFor(nodes.size(), threads, [&](std::size_t block) {
        const Integrator::Node& node = nodes[block];
        std::array<double, kMaxTests> shifted{};
        for (int j = 1; j < k; ++j)
            shifted[j] = integrator.Loading(j, 0) * node.Y;
        std::vector<double> child(static_cast<std::size_t>(k), 0.0);
        integrator.Level(1, shifted.data(), child.data());
        std::vector<double> part(static_cast<std::size_t>(k) + 1, 0.0);
        for (int c = 0; c < k; ++c)
            part[c + node.Abnormal] += node.Weight * child[c];
        parts[block] = std::move(part);
    });
    for (const std::vector<double>& part : parts)
        for (std::size_t c = 0; c < dist.size(); ++c)
            dist[c] += part[c];
    return dist;
}

// Percentages with j or more, from the distribution of the count.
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

analysis::SquareMatrix Factor(const analysis::SquareMatrix& r) {
    analysis::SquareMatrix lower;
    if (r.Size() < 2 || r.Size() > static_cast<std::size_t>(kMaxTests) ||
        !analysis::CholeskyFactor(r, lower))
        throw distrib::ArgumentError(
            "the base rates need a positive definite correlation matrix of 2 to 16 tests");
    return lower;
}

void CheckCutoff(double cutoffPercent) {
    if (!(cutoffPercent > 0.0 && cutoffPercent < 100.0))
        throw distrib::ArgumentError("the cutoff percentile must lie between 0 and 100");
}

} // namespace

BaseRates IntegrateBaseRates(const analysis::SquareMatrix& r, double cutoffPercent, int threads,
                             const BaseRateQuadrature& order) {
    CheckCutoff(cutoffPercent);
    const analysis::SquareMatrix lower = Factor(r);
    const double c = cutoffPercent / 100.0;
    BaseRates rates;
    rates.OneTailed =
        AtLeast(Distribution(lower, OneTailedRegions(NormalQuantile(c)), threads, order));
    rates.TwoTailed =
        AtLeast(Distribution(lower, TwoTailedRegions(-NormalQuantile(c / 2.0)), threads, order));
    return rates;
}

BaseRates SimulateBaseRates(const analysis::SquareMatrix& r, double cutoffPercent,
                            const BaseRateSettings& settings) {
    CheckCutoff(cutoffPercent);
    const analysis::SquareMatrix lower = Factor(r);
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

BaseRates ComputeBaseRates(const analysis::SquareMatrix& r, double cutoffPercent,
                           const BaseRateSettings& settings) {
    if (r.Size() <= kMaxExactBaseRateTests)
        return IntegrateBaseRates(r, cutoffPercent, settings.Threads);
    return SimulateBaseRates(r, cutoffPercent, settings);
}

} // namespace profile
