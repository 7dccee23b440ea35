// SPDX-License-Identifier: BSD-3-Clause
// The power analysis's request read and checked into its plan, in a fixed
// order: what is wanted, the method, the inputs the test needs, the exact
// design, the simulated study's population, the number of controls. Each
// refusal names what is wrong.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyses/draw_options.h"
#include "analyses/power_plan.h"
#include "dissociation/report.h"
#include "distrib/errors.h"
#include "distrib/extended_math.h"

namespace analyses {
namespace power_internal {

using ::power::Alternative;
using ::power::ExactTest;
using ::power::SimulatedTest;

const std::vector<TestWord>& TestWords() {
    static const std::vector<TestWord> words = {
        {"deficit", TestName::Deficit, "the test for a deficit"},
        {"bayes-deficit", TestName::BayesDeficit, "the Bayesian test for a deficit"},
        {"difference", TestName::Difference, "the unstandardized difference test"},
        {"rsdt", TestName::Rsdt, "the revised standardized difference test"},
        {"bayes-sdt", TestName::BayesSdt, "the Bayesian standardized difference test"},
        {"bayes-udt", TestName::BayesUdt, "the Bayesian unstandardized difference test"},
        {"dissociation", TestName::Dissociation,
         "the dissociation verdict (the tests for a deficit and the revised standardized "
         "difference test)"},
        {"dissociation-udt", TestName::DissociationUdt,
         "the dissociation verdict (the tests for a deficit and the unstandardized difference "
         "test)"},
        {"covariates", TestName::Covariates, "the test for a deficit allowing for covariates"},
        {"profile", TestName::Profile, "the profile test"},
    };
    return words;
}

const TestWord& WordOf(const std::string& word) {
    for (const TestWord& w : TestWords())
        if (word == w.Word)
            return w;
    return TestWords().front();
}

bool OnTwoTasks(TestName t) {
    return t == TestName::Difference || t == TestName::Rsdt || t == TestName::BayesSdt ||
           t == TestName::BayesUdt || t == TestName::Dissociation || t == TestName::DissociationUdt;
}

bool IsVerdict(TestName t) {
    return t == TestName::Dissociation || t == TestName::DissociationUdt;
}

// Tests whose power has no closed form: always simulated.
bool OnlySimulated(TestName t) {
    return t == TestName::Rsdt || t == TestName::BayesSdt || t == TestName::BayesUdt ||
           IsVerdict(t);
}

bool IsBayesDifference(TestName t) {
    return t == TestName::BayesSdt || t == TestName::BayesUdt;
}

std::string Whole(std::int64_t n) {
    return std::to_string(n);
}

std::int64_t CurveTop(const Plan& plan, bool hasAnchor, std::int64_t anchor) {
    const std::int64_t top =
        plan.HasCurveMax ? plan.CurveMax
                         : std::max<std::int64_t>(hasAnchor ? 2 * anchor : 100, plan.MinN + 20);
    return std::min(top, ::power::kMaxControls);
}

namespace {

constexpr int kLargestCovariateDistance = 100;

[[noreturn]] void Refuse(const std::string& message) {
    throw distrib::ArgumentError(message);
}

bool Given(const Request& request, const char* name) {
    return !request.Input(name).Missing;
}

double Value(const Request& request, const char* name) {
    return request.Input(name).Number();
}

bool IsWhole(double x) {
    return xmath::isfinite(x) && x == xmath::floor(x);
}

// The inputs each test needs, in the order they are named when missing.
std::vector<const char*> NeededInputs(const Plan& plan, const Request& request) {
    switch (plan.Test->Name) {
    case TestName::Deficit:
    case TestName::BayesDeficit:
        // The way the effect is given, when the row says; blank: whichever is.
        if (plan.FindEffect)
            return {};
        if (request.Input("effect_from").Word == "delta")
            return {"delta"};
        if (Given(request, "delta") && request.Input("effect_from").Word != "scores")
            return {};
        return {"case_x", "mean_x", "sd_x"};
    case TestName::Covariates:
        return plan.FindEffect ? std::vector<const char*>{"m", "lam_x"}
                               : std::vector<const char*>{"delta", "m", "lam_x"};
    case TestName::Profile:
        return plan.FindEffect ? std::vector<const char*>{"k"}
                               : std::vector<const char*>{"k", "delta2"};
    default:
        break;
    }
    if (plan.FindEffect)
        return {}; // the effect found is in SDs of the difference
    return {"case_x", "mean_x", "sd_x", "case_y", "mean_y", "sd_y", "r_xy"};
}

// What is wanted: the test, its level and side, and the power at n or the
// controls for a target (or the effect detectable with both).
void ReadGoal(const Request& request, Plan& plan) {
    plan.Alpha = Value(request, "alpha");
    if (!(plan.Alpha > 0 && plan.Alpha < 1))
        Refuse("alpha must lie between 0 and 1");
    const InputValue& side = request.Input("alternative");
    plan.HasAlternative = !side.Missing;
    plan.Side = side.Word == "greater"     ? Alternative::Greater
                : side.Word == "two-sided" ? Alternative::TwoSided
                                           : Alternative::Less;
    plan.FindEffect = request.Input("find").Word == "effect";
    plan.HasN = Given(request, "n");
    plan.HasTarget = Given(request, "target");
    if (plan.FindEffect) {
        if (!plan.HasN || !plan.HasTarget)
            Refuse("the smallest detectable effect needs both n and target");
    } else if (plan.HasN == plan.HasTarget) {
        Refuse("give either n (for the power) or target (for the number of controls), not " +
               std::string(plan.HasN ? "both" : "neither"));
    }
    if (plan.HasTarget) {
        plan.Target = Value(request, "target");
        if (!(plan.Target > 0 && plan.Target < 1))
            Refuse("target power must lie between 0 and 1");
    }
}

void ReadMethod(const Request& request, Plan& plan) {
    const TestName test = plan.Test->Name;
    // The method: the tests with a closed form are computed exactly unless a
    // simulation is asked for (to see the two agree).
    const bool askedToSimulate = request.Input("method").Word == "simulation";
    plan.Simulated =
        OnlySimulated(test) ||
        (askedToSimulate && (test == TestName::Deficit || test == TestName::Difference));
    if (askedToSimulate && (test == TestName::Covariates || test == TestName::Profile))
        Refuse("simulation is offered for the tests on one or two tasks; " +
               std::string(plan.Test->Words) + " is computed exactly");
    if (plan.Simulated && plan.HasTarget && !plan.FindEffect)
        Refuse("the number of controls is found from exact powers only; for " +
               std::string(plan.Test->Words) +
               ", give n and read the power curve (curve_max_n sets its range)");
    if (plan.Simulated && plan.FindEffect)
        Refuse("the smallest detectable effect is found from exact powers only");
}

void CheckGiven(const Request& request, const Plan& plan) {
    const TestName test = plan.Test->Name;
    // Missing inputs, in the order the test names them.
    const bool usesAlternative = test != TestName::Profile && !IsVerdict(test);
    if (usesAlternative && !plan.HasAlternative)
        Refuse("this test needs the alternative: less, greater or two-sided");
    for (const char* name : NeededInputs(plan, request))
        if (!Given(request, name))
            Refuse(std::string("this test needs ") + name);
    if ((test == TestName::Deficit || test == TestName::BayesDeficit) && !plan.FindEffect &&
        request.Input("effect_from").Word.empty() && Given(request, "delta") &&
        Given(request, "case_x"))
        Refuse("give the effect either as delta or as case_x, mean_x and sd_x, not both");

    // Standard deviations, the correlation, the difference's variance.
    for (const char* name : {"sd_x", "sd_y"})
        if (Given(request, name) && !(Value(request, name) > 0))
            Refuse("standard deviation must be positive");
    const bool twoTasks = OnTwoTasks(test) && !plan.FindEffect;
    const double r = Value(request, "r_xy");
    if (twoTasks && !(r >= -1 && r <= 1))
        Refuse("the correlation r_xy must lie between -1 and 1");
    if (twoTasks && !(::power::DifferenceSd(Value(request, "sd_x"), Value(request, "sd_y"), r) > 0))
        Refuse("the difference between the tasks has no variance");
    if (twoTasks && test != TestName::Difference && !(xmath::fabs(r) < 1))
        Refuse("the controls' correlation must lie strictly between -1 and 1 for " +
               std::string(plan.Test->Words));
    if (twoTasks && plan.Simulated && !(xmath::fabs(r) < 1))
        Refuse("a simulated study needs a correlation strictly between -1 and 1");
}

void ReadExactDesign(const Request& request, Plan& plan) {
    const TestName test = plan.Test->Name;
    const double r = Value(request, "r_xy");
    // The covariates and the profile.
    ::power::ExactDesign& exact = plan.Exact;
    exact.Side = plan.Side;
    exact.Alpha = plan.Alpha;
    if (test == TestName::Covariates) {
        const double m = Value(request, "m");
        if (!(IsWhole(m) && m >= 1 && m <= 100))
            Refuse("m, the number of covariates, must be a whole number from 1 to 100");
        exact.Covariates = static_cast<int>(m);
        exact.LambdaX = Value(request, "lam_x");
        if (!(exact.LambdaX >= 0) || !xmath::isfinite(exact.LambdaX))
            Refuse("lam_x cannot be negative");
        // The covariates' F has noncentrality n·lam_x, and its series costs
        // more terms as that grows, most of all with few controls: beyond
        // this a row with its chart ran for seconds (minutes at 10^9). A
        // patient's covariates 10 Mahalanobis units out are past any study.
        if (exact.LambdaX > kLargestCovariateDistance)
            Refuse("lam_x must lie between 0 and " + std::to_string(kLargestCovariateDistance));
        exact.Test = ExactTest::Covariates;
        if (!plan.FindEffect)
            exact.Effect = Value(request, "delta");
    } else if (test == TestName::Profile) {
        const double k = Value(request, "k");
        if (!(IsWhole(k) && k >= 2 && k <= 6))
            Refuse("k, the number of tasks, must be a whole number from 2 to 6");
        exact.Tasks = static_cast<int>(k);
        exact.Test = ExactTest::Profile;
        if (!plan.FindEffect) {
            exact.Effect = Value(request, "delta2");
            if (!(exact.Effect >= 0) || !xmath::isfinite(exact.Effect))
                Refuse("delta2 cannot be negative");
        }
    } else if (test == TestName::Deficit || test == TestName::BayesDeficit) {
        exact.Test = ExactTest::Deficit;
        if (!plan.FindEffect) {
            const std::string& from = request.Input("effect_from").Word;
            plan.DeltaFromScores = from == "scores" || (from.empty() && !Given(request, "delta"));
            exact.Effect = plan.DeltaFromScores
                               ? static_cast<double>(
                                     (static_cast<distrib::Extended>(Value(request, "case_x")) -
                                      Value(request, "mean_x")) /
                                     Value(request, "sd_x"))
                               : Value(request, "delta");
        }
    } else {
        exact.Test = ExactTest::Difference;
        if (!plan.FindEffect)
            exact.Effect = ::power::DifferenceEffect(
                Value(request, "case_x"), Value(request, "mean_x"), Value(request, "sd_x"),
                Value(request, "case_y"), Value(request, "mean_y"), Value(request, "sd_y"), r);
    }
    if (!xmath::isfinite(exact.Effect))
        Refuse("the effect is not a finite number");
    if (IsVerdict(test) && plan.Alpha != 0.05)
        Refuse("the dissociation criteria work at the 5% level: alpha must be 0.05");
}

void ReadSimulation(const Request& request, Plan& plan) {
    const TestName test = plan.Test->Name;
    const double r = Value(request, "r_xy");
    const ::power::ExactDesign& exact = plan.Exact;
    if (plan.Simulated) {
        ::power::SimulationDesign& s = plan.Simulation;
        s.Side = plan.Side;
        s.Alpha = plan.Alpha;
        if (test == TestName::Deficit) {
            s.Test = SimulatedTest::Deficit;
            s.MeanX = 0;
            s.SdX = 1;
            s.CaseX = exact.Effect;
        } else {
            s.Test = test == TestName::Difference     ? SimulatedTest::Udt
                     : test == TestName::Rsdt         ? SimulatedTest::Rsdt
                     : test == TestName::BayesSdt     ? SimulatedTest::BayesSdt
                     : test == TestName::BayesUdt     ? SimulatedTest::BayesUdt
                     : test == TestName::Dissociation ? SimulatedTest::Dissociation
                                                      : SimulatedTest::DissociationUdt;
            s.MeanX = Value(request, "mean_x");
            s.SdX = Value(request, "sd_x");
            s.CaseX = Value(request, "case_x");
            s.MeanY = Value(request, "mean_y");
            s.SdY = Value(request, "sd_y");
            s.CaseY = Value(request, "case_y");
            s.R = r;
        }
        s.Prior = request.Input("prior").Word == "standard" ? montecarlo::BayesPrior::Standard
                                                            : montecarlo::BayesPrior::Calibrated;
        s.PosteriorDraws = static_cast<std::int64_t>(Value(request, "posterior_draws"));
        const DrawOptions draws = ReadDrawOptions(request, kMaxStudies);
        if (draws.Iterations)
            plan.Studies.Studies = static_cast<std::int64_t>(*draws.Iterations);
        if (draws.Seed)
            plan.Studies.Seed = *draws.Seed;
        plan.Studies.Threads = request.Threads;
        plan.Studies.Work = request.Work; // the studies count their blocks to it
        plan.MinN = ::power::MinControls(s);
    } else {
        plan.MinN = ::power::MinControls(exact);
    }
}

void ReadControls(const Request& request, Plan& plan) {
    // The number of controls.
    if (plan.HasN) {
        const double n = Value(request, "n");
        if (!IsWhole(n))
            Refuse("n must be a whole number");
        if (n < static_cast<double>(plan.MinN))
            Refuse("n = " + ::numerics::FormatFixed(n, 0, '.') +
                   " is too small (this test needs n >= " + Whole(plan.MinN) + ")");
        if (n > static_cast<double>(::power::kMaxControls))
            Refuse("n must be at most " + Whole(::power::kMaxControls));
        plan.N = static_cast<std::int64_t>(n);
    }
    if (Given(request, "curve_max_n")) {
        const double top = Value(request, "curve_max_n");
        if (!IsWhole(top) || top <= static_cast<double>(plan.MinN) ||
            top > static_cast<double>(::power::kMaxControls))
            Refuse("curve_max_n must be a whole number from " + Whole(plan.MinN + 1) + " to " +
                   Whole(::power::kMaxControls));
        plan.HasCurveMax = true;
        plan.CurveMax = static_cast<std::int64_t>(top);
    }
}

} // namespace

// The covariates' F has noncentrality n·lam_x, and a power's integral costs
// about in proportion to it (0.016 s at 10^4, 0.16 s at 10^6): a power at n
// given stays within the first of these at the largest n the row computes
// (n, or the curve's top); the smallest detectable effect, some sixty powers
// at n, within the second. The search for n keeps a budget of its own.
constexpr double kLargestCovariatesNoncentrality = 1e6;
constexpr double kLargestCovariatesNoncentralityForEffect = 2e4;

void CheckCovariatesWork(const Plan& plan) {
    const bool findsN = plan.HasTarget && !plan.FindEffect;
    if (plan.Exact.Test != ::power::ExactTest::Covariates || plan.Simulated || findsN)
        return;
    const double bound = plan.FindEffect ? kLargestCovariatesNoncentralityForEffect
                                         : kLargestCovariatesNoncentrality;
    // The detectable effect's powers are all at n; a power at n also draws
    // its curve, whose top end is a power too.
    const std::int64_t largest =
        plan.FindEffect ? plan.N : std::max(plan.N, CurveTop(plan, true, plan.N));
    if (static_cast<double>(largest) * plan.Exact.LambdaX <= bound)
        return;
    const double most = xmath::floor(bound / static_cast<double>(largest) * 100.0) / 100.0;
    Refuse("lam_x = " + ::numerics::FormatFixed(plan.Exact.LambdaX, 2, '.') + " with " +
           Whole(largest) + " controls" +
           (plan.FindEffect ? std::string(" is beyond what the search for the effect computes")
                            : std::string(" (up to the power curve's top) is beyond what is "
                                          "computed")) +
           ": n times lam_x must be at most " + ::numerics::FormatFixed(bound, 0, '.') +
           ", so lam_x at most " + ::numerics::FormatFixed(most, 2, '.') + " here");
}

Plan ReadPlan(const Request& request) {
    Plan plan;
    plan.Test = &WordOf(request.Input("test").Word);
    ReadGoal(request, plan);
    ReadMethod(request, plan);
    CheckGiven(request, plan);
    ReadExactDesign(request, plan);
    ReadSimulation(request, plan);
    ReadControls(request, plan);
    CheckCovariatesWork(plan);
    return plan;
}

} // namespace power_internal
} // namespace analyses
