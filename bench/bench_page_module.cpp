// SPDX-License-Identifier: BSD-3-Clause
// The page's module built natively: the same four rows, through the same JSON
// entry point, as web/tests/module/bench.mjs times in the page, so that the
// page's figures can be read against the native ones (the statistics, the
// report's text and the JSON both ways; only the real and the code differ).

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

extern "C" {
const char* veskarn_describe();
const char* veskarn_run(const char* request);
}

namespace {

using nlohmann::json;

std::string TwoTests() {
    const json fields = json::parse(veskarn_describe())["worksheetFields"];
    const char* texts[] = {"100", "15", "100", "15", ".6", "20", "70", "95"};
    json inputs = {{"test", "rsdt"}};
    for (int i = 0; i < 8; ++i)
        inputs[fields[i].get<std::string>()] = texts[i];
    return json{{"inputs", inputs}}.dump();
}

const std::string kProfile = json{
    {"analysis", "profile"},
    {"inputs",
     {{"k", "6"},
      {"n", "40"},
      {"means", "100;100;100;100;100;100"},
      {"sds", "15;15;15;15;15;15"},
      {"corr", "1;0.58;0.49;0.41;0.36;0.52;0.58;1;0.55;0.44;0.38;0.47;0.49;0.55;1;0.61;0.43;0.5;"
               "0.41;0.44;0.61;1;0.39;0.46;0.36;0.38;0.43;0.39;1;0.57;0.52;0.47;0.5;0.46;0.57;1"},
      {"scores", "78;80;76;82;79;77"},
      {"cutoff", "5"}}}}.dump();

const std::string kCovariates = json{
    {"analysis", "covariates"},
    {"inputs",
     {{"test", "deficit"},
      {"k", "1"},
      {"m", "2"},
      {"n", "62"},
      {"means", "41.6;67.3;11.4"},
      {"sds", "11.2;7.9;3.3"},
      {"corr", "1;-0.31;0.46;-0.31;1;-0.24;0.46;-0.24;1"},
      {"case_tasks", "19"},
      {"case_covs", "74;8"}}}}.dump();

const std::string kPowerCurve = json{
    {"analysis", "power"},
    {"inputs",
     {{"test", "deficit"},
      {"alternative", "less"},
      {"alpha", "0.05"},
      {"n", "10"},
      {"delta", "-2"},
      {"curve_max_n", "501"}}}}.dump();

void Run(benchmark::State& state, const std::string& request) {
    if (json::parse(veskarn_run(request.c_str()))["status"] != "ok")
        throw std::runtime_error("refused: " + request);
    for (auto _ : state)
        benchmark::DoNotOptimize(veskarn_run(request.c_str()));
}

void BM_PageModuleTwoTests(benchmark::State& state) {
    Run(state, TwoTests());
}
void BM_PageModuleProfile(benchmark::State& state) {
    Run(state, kProfile);
}
void BM_PageModuleCovariates(benchmark::State& state) {
    Run(state, kCovariates);
}
void BM_PageModulePowerCurve(benchmark::State& state) {
    Run(state, kPowerCurve);
}

} // namespace

BENCHMARK(BM_PageModuleTwoTests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageModuleProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageModuleCovariates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageModulePowerCurve)->Unit(benchmark::kMillisecond);
