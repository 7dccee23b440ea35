// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the power analysis's files share: the tests it knows by their words,
// the plan read and checked from a request (power_plan.cpp), what was
// computed, and the report composed from both (power_report.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "analyses/analysis.h"
#include "analyses/columns.h"
#include "power/power_planning.h"
#include "power/power_simulation.h"

namespace analyses {
namespace power_internal {

constexpr int kPowerDecimals = 4;
constexpr int kEffectDecimals = 4;
constexpr std::int64_t kMaxStudies = 10000000;
constexpr const char* kDefaultStudies = "10000";

enum class TestName {
    Deficit,
    BayesDeficit,
    Difference,
    Rsdt,
    BayesSdt,
    BayesUdt,
    Dissociation,
    DissociationUdt,
    Covariates,
    Profile,
};

struct TestWord {
    const char* Word;
    TestName Name;
    const char* Words; // in the report
};

// The tests in the order the declaration offers them.
const std::vector<TestWord>& TestWords();

// The test of `word`; the first for a word that is none.
const TestWord& WordOf(const std::string& word);

bool OnTwoTasks(TestName t);
bool IsVerdict(TestName t);
// Tests whose power has no closed form: always simulated.
bool OnlySimulated(TestName t);
bool IsBayesDifference(TestName t);

// The request read and checked: what to compute, and from what.
struct Plan {
    const TestWord* Test = nullptr;
    bool Simulated = false;
    bool HasAlternative = false;
    ::power::Alternative Side = ::power::Alternative::Less;
    double Alpha = 0.05;
    bool HasN = false;
    std::int64_t N = 0;
    bool HasTarget = false;
    double Target = 0;
    bool FindEffect = false;
    bool DeltaFromScores = false;
    ::power::ExactDesign Exact;
    ::power::SimulationDesign Simulation;
    ::power::SimulationOptions Studies;
    std::int64_t MinN = 2;
    bool HasCurveMax = false;
    std::int64_t CurveMax = 0;
};

// What was computed.
// What was computed.
struct Result {
    std::string Status = "ok";
    double Effect = 0;
    bool HasPower = false;
    double Power = 0;
    bool HasLimit = false;
    double Limit = 0;
    ::power::SampleSize Size;
    bool HasSize = false;
    bool HasDetectable = false;
    double Detectable = 0;
    ::power::SimulatedPower Simulated;
    bool HasExactBeside = false; // a simulated test that also has a closed form
    double ExactBeside = 0;
};

std::string Whole(std::int64_t n);

// The power curve's largest n: curve_max_n when given, else twice the n
// given or found (the anchor), or 100 without one, and at least 20 past the
// fewest controls; never past the most.
std::int64_t CurveTop(const Plan& plan, bool hasAnchor, std::int64_t anchor);

// The request read and checked in a fixed order; the first fault is refused
// as a distrib::ArgumentError naming what is wrong.
Plan ReadPlan(const Request& request);

std::vector<std::string> ReportLines(const Plan& plan, const Result& r, const Request& request);

// When the planned effect's sign contradicts a one-sided alternative (less
// with a positive effect, greater with a negative one), the words that say
// so, without a full stop; empty otherwise (two-sided, no alternative, an
// effect of 0 or one to be found). The report prints them as a line and the
// outcome warns with them.
std::string SignContradiction(const Plan& plan, const Result& r);

// What a column of the table reads from one Compute.
struct PowerComputed {
    const Plan& Planned;
    const Result& Found;
};

// The table's columns (power_run.cpp): the header and every row come from
// this one list.
const ColumnList<PowerComputed>& PowerColumns();

Outcome RunPower(const Request& request);

// ", one-tailed (...)" or ", two-tailed" for the report and the chart's title.
std::string SideWords(const Plan& plan);

} // namespace power_internal
} // namespace analyses
