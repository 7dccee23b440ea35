// SPDX-License-Identifier: BSD-3-Clause
// The first worked example through the analyses' one entry point, as every
// front end now calls it: the request read from the field texts by the
// declaration, then Run (statistics, limits, report), without and with the
// chart's layout.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "analyses/dissociation_analysis.h"
#include "analyses/registry.h"
#include "analyses/request_reading.h"

namespace {

const std::map<std::string, std::string> kFirstExample = {
    {"mean_x", "100"}, {"sd_x", "15"},   {"mean_y", "100"}, {"sd_y", "15"}, {"r", ".6"},
    {"n", "20"},       {"case_x", "70"}, {"case_y", "95"},  {"test", "udt"}};

void BM_EntryPoint(benchmark::State& state) {
    const bool chart = state.range(0) == 1;
    for (auto _ : state) {
        analyses::RequestReading reading = analyses::ReadRequest(
            analyses::DissociationAnalysis(), kFirstExample, {}, input::FieldSource::Worksheet);
        reading.Read.WithChart = chart;
        benchmark::DoNotOptimize(analyses::Run(reading.Read));
    }
}
BENCHMARK(BM_EntryPoint)
    ->ArgName("chart")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
