// SPDX-License-Identifier: BSD-3-Clause
// Student t and noncentral t: Cdf, Density and Quantile at the parameters the
// confidence limits meet (ν 19 with δ near −8.9 for a sample of 20; ν 19999
// with δ near −141 for a sample of 20000). The "Fresh" variants change δ by one
// ulp on every call, so nothing kept from the previous call can be reused:
// they show the cost of a call that must set up its series from scratch.

#include <benchmark/benchmark.h>

#include <cmath>

#include "distrib/extended_math.h"
#include "distrib/noncentral_t_distribution.h"
#include "distrib/student_t_distribution.h"

namespace {

using distrib::NoncentralTDistribution;
using distrib::StudentTDistribution;

void StudentTCdf(benchmark::State& state) {
    StudentTDistribution t(19.0_ext);
    distrib::Extended x = -2.1_ext;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.Cdf(x));
}
BENCHMARK(StudentTCdf);

void StudentTDensity(benchmark::State& state) {
    StudentTDistribution t(19.0_ext);
    distrib::Extended x = -2.1_ext;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.Density(x));
}
BENCHMARK(StudentTDensity);

void StudentTQuantile(benchmark::State& state) {
    StudentTDistribution t(19.0_ext);
    const distrib::Extended p = 0.975_ext;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.Quantile(p));
}
BENCHMARK(StudentTQuantile);

struct Case {
    distrib::Extended nu, delta, t;
};
constexpr Case Small{19.0_ext, -8.94427191_ext, -9.3_ext};
constexpr Case Large{19999.0_ext, -141.42135623731_ext, -141.9_ext};

// Alternates δ between two neighbouring values when fresh is set.
distrib::Extended Delta(const Case& c, bool fresh, long iteration) {
    return fresh && (iteration & 1) ? xmath::nextafter(c.delta, 0.0_ext) : c.delta;
}

void NoncentralCdf(benchmark::State& state, Case c, bool fresh) {
    NoncentralTDistribution d(c.nu, c.delta);
    long i = 0;
    for (auto _ : state) {
        d.SetParameters(c.nu, Delta(c, fresh, ++i), 0.0_ext);
        benchmark::DoNotOptimize(d.Cdf(c.t));
    }
}

void NoncentralDensity(benchmark::State& state, Case c, bool fresh) {
    NoncentralTDistribution d(c.nu, c.delta);
    long i = 0;
    for (auto _ : state) {
        d.SetParameters(c.nu, Delta(c, fresh, ++i), 0.0_ext);
        benchmark::DoNotOptimize(d.Density(c.t));
    }
}

// One quantile as the confidence-limit search asks for it: new parameters,
// then Quantile.
void NoncentralQuantile(benchmark::State& state, Case c, bool fresh) {
    NoncentralTDistribution d(c.nu, 1.0_ext);
    const distrib::Extended p = 0.975_ext;
    long i = 0;
    for (auto _ : state) {
        d.SetParameters(c.nu, Delta(c, fresh, ++i), 0.0_ext);
        benchmark::DoNotOptimize(d.Quantile(p));
    }
}

BENCHMARK_CAPTURE(NoncentralCdf, nu19, Small, false);
BENCHMARK_CAPTURE(NoncentralCdf, nu19Fresh, Small, true);
BENCHMARK_CAPTURE(NoncentralCdf, nu19999, Large, false);
BENCHMARK_CAPTURE(NoncentralCdf, nu19999Fresh, Large, true);
BENCHMARK_CAPTURE(NoncentralDensity, nu19, Small, false);
BENCHMARK_CAPTURE(NoncentralDensity, nu19Fresh, Small, true);
BENCHMARK_CAPTURE(NoncentralDensity, nu19999, Large, false);
BENCHMARK_CAPTURE(NoncentralDensity, nu19999Fresh, Large, true);
// Each quantile of a search comes with a new δ, so the quantiles start fresh.
BENCHMARK_CAPTURE(NoncentralQuantile, nu19, Small, true);
BENCHMARK_CAPTURE(NoncentralQuantile, nu19999, Large, true);

} // namespace
