// SPDX-License-Identifier: BSD-3-Clause
// Cdf, Density and Quantile of the normal and gamma distributions.

#include <benchmark/benchmark.h>

#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"

namespace {

using distrib::GammaDistribution;
using distrib::NormalDistribution;

void BM_tNormal_Cdf(benchmark::State& state) {
    const NormalDistribution normal(0.0L, 1.0L);
    long double x = -4.0L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normal.Cdf(x));
        x = x < 4.0L ? x + 0.01L : -4.0L;
    }
}
BENCHMARK(BM_tNormal_Cdf);

void BM_tNormal_Density(benchmark::State& state) {
    const NormalDistribution normal(0.0L, 1.0L);
    long double x = -4.0L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normal.Density(x));
        x = x < 4.0L ? x + 0.01L : -4.0L;
    }
}
BENCHMARK(BM_tNormal_Density);

void BM_tNormal_Quantile(benchmark::State& state) {
    const NormalDistribution normal(0.0L, 1.0L);
    long double p = 0.001L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normal.Quantile(p));
        p = p + 0.0137L < 0.999L ? p + 0.0137L : 0.001L;
    }
}
BENCHMARK(BM_tNormal_Quantile);

void BM_tGamma_Cdf(benchmark::State& state) {
    const long double shape = static_cast<long double>(state.range(0)) / 10.0L;
    const GammaDistribution gamma(shape, 1.0L);
    long double x = 0.01L;
    const long double step = shape / 50.0L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gamma.Cdf(x));
        x = x < 4.0L * shape + 4.0L ? x + step : 0.01L;
    }
}
BENCHMARK(BM_tGamma_Cdf)->Arg(3)->Arg(25)->Arg(500)->Arg(6000);

void BM_tGamma_Density(benchmark::State& state) {
    const GammaDistribution gamma(2.5L, 1.0L);
    long double x = 0.01L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gamma.Density(x));
        x = x < 12.0L ? x + 0.05L : 0.01L;
    }
}
BENCHMARK(BM_tGamma_Density);

void BM_tGamma_Quantile(benchmark::State& state) {
    const long double shape = static_cast<long double>(state.range(0)) / 10.0L;
    const GammaDistribution gamma(shape, 1.0L);
    long double p = 0.001L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gamma.Quantile(p));
        p = p + 0.0137L < 0.999L ? p + 0.0137L : 0.001L;
    }
}
BENCHMARK(BM_tGamma_Quantile)->Arg(3)->Arg(25)->Arg(500);

} // namespace
