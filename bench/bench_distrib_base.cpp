// SPDX-License-Identifier: BSD-3-Clause
// Cdf, Density and Quantile of the normal and gamma distributions.

#include <benchmark/benchmark.h>

#include "distrib/extended_math.h"
#include "distrib/gamma_distribution.h"
#include "distrib/normal_distribution.h"

namespace {

using distrib::GammaDistribution;
using distrib::NormalDistribution;

void BM_tNormal_Cdf(benchmark::State& state) {
    const NormalDistribution normal(0.0_ext, 1.0_ext);
    distrib::Extended x = -4.0_ext;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normal.Cdf(x));
        x = x < 4.0_ext ? x + 0.01_ext : -4.0_ext;
    }
}
BENCHMARK(BM_tNormal_Cdf);

void BM_tNormal_Density(benchmark::State& state) {
    const NormalDistribution normal(0.0_ext, 1.0_ext);
    distrib::Extended x = -4.0_ext;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normal.Density(x));
        x = x < 4.0_ext ? x + 0.01_ext : -4.0_ext;
    }
}
BENCHMARK(BM_tNormal_Density);

void BM_tNormal_Quantile(benchmark::State& state) {
    const NormalDistribution normal(0.0_ext, 1.0_ext);
    distrib::Extended p = 0.001_ext;
    for (auto _ : state) {
        benchmark::DoNotOptimize(normal.Quantile(p));
        p = p + 0.0137_ext < 0.999_ext ? p + 0.0137_ext : 0.001_ext;
    }
}
BENCHMARK(BM_tNormal_Quantile);

void BM_tGamma_Cdf(benchmark::State& state) {
    const distrib::Extended shape = static_cast<distrib::Extended>(state.range(0)) / 10.0_ext;
    const GammaDistribution gamma(shape, 1.0_ext);
    distrib::Extended x = 0.01_ext;
    const distrib::Extended step = shape / 50.0_ext;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gamma.Cdf(x));
        x = x < 4.0_ext * shape + 4.0_ext ? x + step : 0.01_ext;
    }
}
BENCHMARK(BM_tGamma_Cdf)->Arg(3)->Arg(25)->Arg(500)->Arg(6000);

void BM_tGamma_Density(benchmark::State& state) {
    const GammaDistribution gamma(2.5_ext, 1.0_ext);
    distrib::Extended x = 0.01_ext;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gamma.Density(x));
        x = x < 12.0_ext ? x + 0.05_ext : 0.01_ext;
    }
}
BENCHMARK(BM_tGamma_Density);

void BM_tGamma_Quantile(benchmark::State& state) {
    const distrib::Extended shape = static_cast<distrib::Extended>(state.range(0)) / 10.0_ext;
    const GammaDistribution gamma(shape, 1.0_ext);
    distrib::Extended p = 0.001_ext;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gamma.Quantile(p));
        p = p + 0.0137_ext < 0.999_ext ? p + 0.0137_ext : 0.001_ext;
    }
}
BENCHMARK(BM_tGamma_Quantile)->Arg(3)->Arg(25)->Arg(500);

} // namespace
