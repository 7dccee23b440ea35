// SPDX-License-Identifier: BSD-3-Clause
// The declaration of the power analysis and its Run: the inputs checked in a
// fixed order (each refusal names what is wrong), the power, sample size or
// detectable effect, the report, the table's cells and the power curve.

#include "analyses/power_analysis.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyses/input_specs.h"
#include "analysis/report.h"
#include "analysis/vocabulary.h"
#include "chart/power_chart.h"
#include "distrib/errors.h"
#include "power/power_planning.h"
#include "power/power_simulation.h"

namespace analyses {

namespace {

using ::power::Alternative;
using ::power::ExactTest;
using ::power::SimulatedTest;

constexpr int kPowerDecimals = 4;
constexpr int kEffectDecimals = 4;
constexpr int kMaxExactCurvePoints = 500;
constexpr int kMaxSimulatedCurvePoints = 8;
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

[[noreturn]] void Refuse(const std::string& message) {
    throw distrib::ArgumentError(message);
}

// The request read and checked: what to compute, and from what.
struct Plan {
    const TestWord* Test = nullptr;
    bool Simulated = false;
    bool HasAlternative = false;
    Alternative Side = Alternative::Less;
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

bool Given(const Request& request, const char* name) {
    return !request.Input(name).Missing;
}

double Value(const Request& request, const char* name) {
    return request.Input(name).Number();
}

bool IsWhole(double x) {
    return std::isfinite(x) && x == std::floor(x);
}

std::string Whole(std::int64_t n) {
    return std::to_string(n);
}

// The inputs each test needs, in the order they are named when missing.
std::vector<const char*> NeededInputs(const Plan& plan, const Request& request) {
    switch (plan.Test->Name) {
    case TestName::Deficit:
    case TestName::BayesDeficit:
        if (plan.FindEffect || Given(request, "delta"))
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

Plan ReadPlan(const Request& request) {
    Plan plan;
    plan.Test = &WordOf(request.Input("test").Word);
    const TestName test = plan.Test->Name;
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

    // Missing inputs, in the order the test names them.
    const bool usesAlternative = test != TestName::Profile && !IsVerdict(test);
    if (usesAlternative && !plan.HasAlternative)
        Refuse("this test needs the alternative: less, greater or two-sided");
    for (const char* name : NeededInputs(plan, request))
        if (!Given(request, name))
            Refuse(std::string("this test needs ") + name);
    if ((test == TestName::Deficit || test == TestName::BayesDeficit) && !plan.FindEffect &&
        Given(request, "delta") && Given(request, "case_x"))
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
    if (twoTasks && test != TestName::Difference && !(std::fabs(r) < 1))
        Refuse("the controls' correlation must lie strictly between -1 and 1 for " +
               std::string(plan.Test->Words));
    if (twoTasks && plan.Simulated && !(std::fabs(r) < 1))
        Refuse("a simulated study needs a correlation strictly between -1 and 1");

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
        if (!(exact.LambdaX >= 0) || !std::isfinite(exact.LambdaX))
            Refuse("lam_x cannot be negative");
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
            if (!(exact.Effect >= 0) || !std::isfinite(exact.Effect))
                Refuse("delta2 cannot be negative");
        }
    } else if (test == TestName::Deficit || test == TestName::BayesDeficit) {
        exact.Test = ExactTest::Deficit;
        if (!plan.FindEffect) {
            plan.DeltaFromScores = !Given(request, "delta");
            exact.Effect =
                plan.DeltaFromScores
                    ? static_cast<double>((static_cast<long double>(Value(request, "case_x")) -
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
    if (!std::isfinite(exact.Effect))
        Refuse("the effect is not a finite number");
    if (IsVerdict(test) && plan.Alpha != 0.05)
        Refuse("the dissociation criteria work at the 5% level: alpha must be 0.05");

    // The simulated study's population.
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
        std::uint64_t whole = 0;
        if (::analysis::ParseWholeNumber(request.Option("iterations").Text, 1, kMaxStudies, whole))
            plan.Studies.Studies = static_cast<std::int64_t>(whole);
        if (::analysis::ParseWholeNumber(request.Option("seed").Text, 0, UINT64_MAX, whole))
            plan.Studies.Seed = whole;
        plan.Studies.Threads = request.Threads;
        plan.MinN = ::power::MinControls(s);
    } else {
        plan.MinN = ::power::MinControls(exact);
    }

    // The number of controls.
    if (plan.HasN) {
        const double n = Value(request, "n");
        if (!IsWhole(n))
            Refuse("n must be a whole number");
        if (n < static_cast<double>(plan.MinN))
            Refuse("n = " + ::analysis::FormatFixed(n, 0, '.') +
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
    return plan;
}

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

std::string Fixed(double value, int decimals, char sep) {
    return ::analysis::FormatFixed(value, decimals, sep);
}

std::string Percent(double power, char sep) {
    return Fixed(100 * power, 2, sep) + "%";
}

std::string SideWords(const Plan& plan) {
    const TestName t = plan.Test->Name;
    if (t == TestName::Profile || IsVerdict(t))
        return "";
    const bool twoTasks = OnTwoTasks(t);
    switch (plan.Side) {
    case Alternative::Less:
        return twoTasks ? ", one-tailed (Task X lower than Task Y, relative to the controls)"
                        : ", one-tailed (the patient below the controls)";
    case Alternative::Greater:
        return twoTasks ? ", one-tailed (Task X higher than Task Y, relative to the controls)"
                        : ", one-tailed (the patient above the controls)";
    case Alternative::TwoSided:
        break;
    }
    return ", two-tailed";
}

std::vector<std::string> ReportLines(const Plan& plan, const Result& r, const Request& request) {
    const char sep = request.Report.DecimalSeparator;
    const TestName t = plan.Test->Name;
    std::vector<std::string> lines;
    lines.emplace_back("");
    lines.emplace_back(" POWER AND SAMPLE SIZE FOR A SINGLE-CASE STUDY");
    lines.emplace_back("");
    lines.emplace_back(" INPUTS:");
    lines.push_back(" Test: " + std::string(plan.Test->Words) + SideWords(plan));
    lines.push_back(" Significance level (alpha) = " + request.Input("alpha").Text);
    if (plan.HasN)
        lines.push_back(" Number of controls = " + Whole(plan.N));
    if (plan.HasTarget)
        lines.push_back(" Target power = " + request.Input("target").Text);
    if (!plan.FindEffect) {
        if (t == TestName::Profile) {
            lines.push_back(
                " Effect: the patient's profile lies delta2 = " + request.Input("delta2").Text +
                " (squared Mahalanobis distance) from the controls' mean profile, over " +
                request.Input("k").Text + " tasks");
        } else if (t == TestName::Covariates) {
            lines.push_back(" Effect: the patient's expected score lies delta = " +
                            request.Input("delta").Text +
                            " residual SDs from the controls' prediction");
            lines.push_back(" Covariates: m = " + request.Input("m").Text +
                            ", the patient's covariates at lam_x = " + request.Input("lam_x").Text +
                            " (squared Mahalanobis distance) from the controls' mean");
        } else if (OnTwoTasks(t)) {
            lines.push_back(" Controls: Task X mean " + request.Input("mean_x").Text + ", SD " +
                            request.Input("sd_x").Text + "; Task Y mean " +
                            request.Input("mean_y").Text + ", SD " + request.Input("sd_y").Text +
                            "; correlation " + request.Input("r_xy").Text);
            lines.push_back(" The patient's expected scores: Task X " +
                            request.Input("case_x").Text + ", Task Y " +
                            request.Input("case_y").Text);
        } else if (plan.DeltaFromScores) {
            lines.push_back(" Controls: mean " + request.Input("mean_x").Text + ", SD " +
                            request.Input("sd_x").Text + "; the patient's expected score " +
                            request.Input("case_x").Text);
        } else {
            lines.push_back(" Effect: the patient's expected score lies delta = " +
                            request.Input("delta").Text + " control SDs from the control mean");
        }
    } else if (t == TestName::Covariates) {
        lines.push_back(" Covariates: m = " + request.Input("m").Text +
                        ", lam_x = " + request.Input("lam_x").Text);
    } else if (t == TestName::Profile) {
        lines.push_back(" Tasks: k = " + request.Input("k").Text);
    }
    if (plan.Simulated) {
        std::string how = " Simulation: " + Whole(plan.Studies.Studies) +
                          " simulated studies, seed " + std::to_string(plan.Studies.Seed);
        if (IsBayesDifference(t))
            how += "; " + Whole(plan.Simulation.PosteriorDraws) + " posterior draws per study, " +
                   montecarlo::BayesPriorName(plan.Simulation.Prior) + " prior";
        lines.push_back(how);
    }
    lines.emplace_back("");
    lines.emplace_back(" OUTPUTS:");
    if (!plan.FindEffect) {
        if (t == TestName::Profile)
            lines.push_back(" Effect: delta2 = " + Fixed(r.Effect, kEffectDecimals, sep));
        else if (OnTwoTasks(t))
            lines.push_back(" Effect: the patient's expected difference X - Y lies " +
                            Fixed(r.Effect, kEffectDecimals, sep) +
                            (t == TestName::Difference || t == TestName::BayesUdt ||
                                     t == TestName::DissociationUdt
                                 ? " SDs of the controls' difference from their mean difference"
                                 : " SDs of the controls' standardized difference (z_x - z_y) "
                                   "from 0"));
        else
            lines.push_back(" Effect: delta = " + Fixed(r.Effect, kEffectDecimals, sep) +
                            " control SDs");
    }
    if (r.Status == "unachievable") {
        lines.push_back(" The target power cannot be reached: even with unlimited controls the "
                        "power is " +
                        Fixed(r.Limit, kPowerDecimals, sep) + " (" + Percent(r.Limit, sep) + ").");
    } else if (r.Status == "unreached") {
        lines.push_back(" The target power lies below the power with unlimited controls (" +
                        Fixed(r.Limit, kPowerDecimals, sep) + ") but is not reached with " +
                        Whole(::power::kMaxControls) +
                        " controls, the most this program considers.");
    }
    if (r.HasPower && !plan.Simulated)
        lines.push_back(" Power with " + Whole(plan.N) + " controls = " +
                        Fixed(r.Power, kPowerDecimals, sep) + " (" + Percent(r.Power, sep) + ")");
    if (plan.Simulated) {
        const std::string what =
            IsVerdict(t) ? "Probability of a strong or classical dissociation" : "Power";
        lines.push_back(" " + what + " with " + Whole(plan.N) + " controls, by simulation = " +
                        Fixed(r.Simulated.Power, kPowerDecimals, sep) + " (standard error " +
                        Fixed(r.Simulated.StandardError, kPowerDecimals, sep) + ")");
        if (IsVerdict(t)) {
            const double studies = static_cast<double>(r.Simulated.Studies);
            lines.push_back(
                " of which a strong dissociation = " +
                Fixed(static_cast<double>(r.Simulated.Strong) / studies, kPowerDecimals, sep) +
                ", a classical dissociation = " +
                Fixed(static_cast<double>(r.Simulated.Classical) / studies, kPowerDecimals, sep));
        }
        if (r.HasExactBeside) {
            const double distance =
                r.Simulated.StandardError > 0
                    ? (r.Simulated.Power - r.ExactBeside) / r.Simulated.StandardError
                    : 0;
            lines.push_back(" Exact power = " + Fixed(r.ExactBeside, kPowerDecimals, sep) +
                            "; the simulation lies " + Fixed(distance, 2, sep) +
                            " standard errors from it");
        }
    }
    if (r.HasSize) {
        lines.push_back(
            " Smallest number of controls that reaches the target = " + Whole(r.Size.N) +
            " (power " + Fixed(r.Size.PowerAtN, kPowerDecimals, sep) + ")");
        if (r.Size.HasBelow)
            lines.push_back(" With " + Whole(r.Size.N - 1) + " controls the power is " +
                            Fixed(r.Size.PowerBelow, kPowerDecimals, sep));
    }
    if (r.HasDetectable) {
        const std::string unit = t == TestName::Profile      ? " (delta2, squared distance)"
                                 : OnTwoTasks(t)             ? " SDs of the controls' difference"
                                 : t == TestName::Covariates ? " residual SDs"
                                                             : " control SDs";
        lines.push_back(" Smallest effect detected with the target power = " +
                        Fixed(r.Detectable, kEffectDecimals, sep) + unit);
    }
    if (r.HasLimit)
        lines.push_back(" Power as the number of controls grows without limit = " +
                        Fixed(r.Limit, kPowerDecimals, sep) + " (" + Percent(r.Limit, sep) + ")");
    if (t == TestName::BayesDeficit) {
        lines.emplace_back("");
        lines.emplace_back(" The Bayesian test for a deficit gives the same one-tailed p value as "
                           "the classical test,");
        lines.emplace_back(" so its power is the classical test's power, computed exactly here "
                           "(not simulated).");
    }
    if (IsBayesDifference(t)) {
        lines.emplace_back("");
        lines.emplace_back(" Each simulated study's Bayesian p value comes from its own posterior "
                           "draws; a study whose");
        lines.emplace_back(" estimate is not available counts as not significant.");
    }
    if (IsVerdict(t)) {
        lines.emplace_back("");
        lines.emplace_back(" A study counts when the two-test analysis's criteria (at the 5% "
                           "level) find a strong or");
        lines.emplace_back(" classical dissociation.");
    }
    return lines;
}

std::vector<std::int64_t> SimulatedCurveNs(std::int64_t from, std::int64_t to, std::int64_t given) {
    std::vector<std::int64_t> ns;
    const std::int64_t count = std::min<std::int64_t>(kMaxSimulatedCurvePoints, to - from + 1);
    for (std::int64_t i = 0; i < count; ++i)
        ns.push_back(from + (count > 1 ? i * (to - from) / (count - 1) : 0));
    if (given >= from && given <= to)
        ns.push_back(given);
    std::sort(ns.begin(), ns.end());
    ns.erase(std::unique(ns.begin(), ns.end()), ns.end());
    return ns;
}

Outcome RunPower(const Request& request) {
    const Plan plan = ReadPlan(request);
    const TestName t = plan.Test->Name;
    Result r;
    r.Effect = plan.Exact.Effect;
    if (!plan.Simulated) {
        r.HasLimit = true;
        r.Limit = ::power::PowerLimit(plan.Exact);
        if (plan.FindEffect) {
            r.HasLimit = false;
            r.HasDetectable = true;
            r.Detectable = ::power::DetectableEffect(plan.Exact, plan.N, plan.Target);
        } else if (plan.HasN) {
            r.HasPower = true;
            r.Power = ::power::PowerAt(plan.Exact, plan.N);
        } else {
            r.Size = ::power::FindSampleSize(plan.Exact, plan.Target);
            switch (r.Size.Status) {
            case ::power::SampleSizeStatus::Found:
                r.HasSize = true;
                break;
            case ::power::SampleSizeStatus::Unachievable:
                r.Status = "unachievable";
                break;
            case ::power::SampleSizeStatus::Beyond:
                r.Status = "unreached";
                break;
            }
        }
    } else {
        r.Simulated = ::power::SimulatePower(plan.Simulation, plan.N, plan.Studies);
        r.HasPower = true;
        r.Power = r.Simulated.Power;
        if (t == TestName::Deficit || t == TestName::Difference) {
            r.HasExactBeside = true;
            r.ExactBeside = ::power::PowerAt(plan.Exact, plan.N);
            r.HasLimit = true;
            r.Limit = ::power::PowerLimit(plan.Exact);
        }
        if (OnTwoTasks(t) && t != TestName::Difference && t != TestName::BayesUdt &&
            t != TestName::DissociationUdt) {
            // The population's standardized discrepancy.
            const auto& s = plan.Simulation;
            r.Effect = ((s.CaseX - s.MeanX) / s.SdX - (s.CaseY - s.MeanY) / s.SdY) /
                       std::sqrt(2 - 2 * s.R);
        }
    }

    Outcome outcome;
    outcome.ReportLines = ReportLines(plan, r, request);
    const auto number = [](bool has, double value, int decimals) {
        return has ? Cell::Number(value, decimals) : Cell::Of("");
    };
    const bool found = r.HasSize;
    const double studies = static_cast<double>(r.Simulated.Studies);
    outcome.Cells = {
        Cell::Of(r.Status),
        number(!plan.FindEffect, r.Effect, kEffectDecimals),
        number(r.HasPower, r.Power, kPowerDecimals),
        number(r.HasLimit, r.Limit, kPowerDecimals),
        Cell::Of(found ? Whole(r.Size.N) : ""),
        number(found, r.Size.PowerAtN, kPowerDecimals),
        number(found && r.Size.HasBelow, r.Size.PowerBelow, kPowerDecimals),
        number(plan.Simulated, r.Simulated.StandardError, kPowerDecimals),
        number(r.HasDetectable, r.Detectable, kEffectDecimals),
        number(plan.Simulated && IsVerdict(t), static_cast<double>(r.Simulated.Strong) / studies,
               kPowerDecimals),
        number(plan.Simulated && IsVerdict(t), static_cast<double>(r.Simulated.Classical) / studies,
               kPowerDecimals),
    };

    if (request.WithChart) {
        chart::PowerCurveInput curve;
        curve.Title = "Power of " + std::string(plan.Test->Words) + SideWords(plan);
        curve.Limit = r.Limit;
        curve.HasLimit = r.HasLimit && !plan.FindEffect;
        curve.HasTarget = plan.HasTarget;
        curve.Target = plan.Target;
        const std::int64_t anchor = found ? r.Size.N : plan.N;
        const bool hasAnchor = found || plan.HasN;
        std::int64_t top =
            plan.HasCurveMax ? plan.CurveMax
                             : std::max<std::int64_t>(hasAnchor ? 2 * anchor : 100, plan.MinN + 20);
        top = std::min(top, ::power::kMaxControls);
        ::power::ExactDesign design = plan.Exact;
        if (plan.FindEffect)
            design.Effect = r.Detectable;
        if (!plan.Simulated) {
            std::vector<std::int64_t> include;
            if (hasAnchor)
                include.push_back(anchor);
            if (found && r.Size.HasBelow)
                include.push_back(anchor - 1);
            for (const auto& p :
                 ::power::PowerCurve(design, plan.MinN, top, kMaxExactCurvePoints, include))
                curve.Points.push_back({static_cast<double>(p.N), p.Power, 0});
        } else {
            for (const std::int64_t n : SimulatedCurveNs(plan.MinN, top, plan.N)) {
                const auto s = n == plan.N
                                   ? r.Simulated
                                   : ::power::SimulatePower(plan.Simulation, n, plan.Studies);
                curve.Points.push_back({static_cast<double>(n), s.Power, s.StandardError});
            }
            curve.Simulated = true;
        }
        if (hasAnchor) {
            curve.HasMark = true;
            curve.MarkN = static_cast<double>(anchor);
            curve.MarkPower = found ? r.Size.PowerAtN : r.Power;
            curve.MarkLabel = (found ? "n needed = " : "n = ") + Whole(anchor);
        }
        curve.NotesLines = request.Report.NotesLines;
        outcome.Chart = chart::LayOutPowerChart(curve, request.Report.DecimalSeparator);
    }
    return outcome;
}

// A number the power analysis reads only for the tests that use it.
InputSpec NumberInput(const char* name, const char* caption, const char* meaning,
                      const char* example) {
    return Optional(Input(name, caption, InputKind::Number, meaning, example));
}

Analysis Declare() {
    Analysis a;
    a.Name = "power";
    a.Title = "Power and sample size";
    a.Summary = "Planning a single-case study: the power of a test with a given number of "
                "controls, the smallest number of controls that reaches a target power, the "
                "smallest effect detectable, and the power curve; exact where a closed form "
                "exists, by simulating whole studies where none does.";
    a.ChartCaption = "The power against the number of controls, with the target power, the power "
                     "with unlimited controls and the answer marked.";
    std::vector<std::string> tests;
    for (const TestWord& w : TestWords())
        tests.push_back(w.Word);
    InputSpec alpha = NumberInput("alpha", "Significance level (alpha):",
                                  "the tests' significance level, between 0 and 1", "0.05");
    alpha.Default = "0.05";
    alpha.Required = true;
    alpha.Minimum = 0;
    alpha.Maximum = 1;
    alpha.MinimumIncluded = alpha.MaximumIncluded = false;
    InputSpec side = Optional(ChoiceOption("alternative", "Alternative:",
                                           "the alternative hypothesis (not used by the profile "
                                           "test and the dissociation verdict)",
                                           {"less", "greater", "two-sided"}, ""));
    side.Example = "less";
    a.Inputs = {
        ChoiceOption("test", "Test:",
                     "the test whose power is wanted (from rsdt on, simulated: they have no "
                     "closed form)",
                     tests, "deficit"),
        alpha,
        side,
        NumberInput("n", "Number of controls (n):",
                    "the number of controls, for the power (or with target, for the detectable "
                    "effect)",
                    "20"),
        NumberInput("target", "Target power:",
                    "the power wanted, for the number of controls needed (between 0 and 1)", ""),
        NumberInput("delta", "Effect (delta):",
                    "the patient's expected score in control SDs from the control mean "
                    "(deficit), or in residual SDs from the prediction (covariates)",
                    "-2"),
        NumberInput("case_x", "Patient's expected score on Task X:",
                    "the patient's expected score on Task X", ""),
        NumberInput("mean_x",
                    "Controls' mean on Task X:", "the control population's mean on Task X", ""),
        NumberInput("sd_x", "Controls' SD on Task X:",
                    "the control population's standard deviation on Task X", ""),
        NumberInput("case_y", "Patient's expected score on Task Y:",
                    "the patient's expected score on Task Y", ""),
        NumberInput("mean_y",
                    "Controls' mean on Task Y:", "the control population's mean on Task Y", ""),
        NumberInput("sd_y", "Controls' SD on Task Y:",
                    "the control population's standard deviation on Task Y", ""),
        NumberInput("r_xy", "Correlation between X and Y:",
                    "the control population's correlation between the tasks", ""),
        NumberInput("m", "Number of covariates (m):", "the number of covariates (covariates)", ""),
        NumberInput("lam_x", "Covariates' distance (lam_x):",
                    "the patient's covariates' squared Mahalanobis distance from the controls' "
                    "mean (covariates)",
                    ""),
        NumberInput("k", "Number of tasks (k):", "the number of tasks, 2 to 6 (profile)", ""),
        NumberInput("delta2", "Profile effect (delta2):",
                    "the patient's profile's squared Mahalanobis distance from the controls' "
                    "mean profile (profile)",
                    ""),
        ChoiceOption("find", "Find:",
                     "auto: the power (n given) or the number of controls (target given); effect: "
                     "the smallest effect detectable with n and target",
                     {"auto", "effect"}, "auto"),
        ChoiceOption("method", "Method:",
                     "exact, or simulation (the deficit and difference tests can be simulated to "
                     "compare; the tests without a closed form are always simulated)",
                     {"exact", "simulation"}, "exact"),
        NumberInput("curve_max_n", "Power curve up to n:",
                    "the largest n of the power curve (empty: twice the n, at least 20 more than "
                    "the smallest)",
                    ""),
        ChoiceOption("prior", "Prior:", "the Bayesian difference tests' prior",
                     montecarlo::BayesPriorNames(), "calibrated"),
    };
    a.Inputs.push_back(WholeOption("posterior_draws", "Posterior draws per study:",
                                   "Monte Carlo draws of each simulated study's Bayesian estimate",
                                   100, 1000000, "1000"));
    a.Options = {
        WholeOption("iterations", "Simulated studies:",
                    "the number of studies simulated for a power (tests without a closed form)",
                    100, static_cast<double>(kMaxStudies), kDefaultStudies),
        WholeOption("seed", "Seed:", "the seed of the simulated studies' generator", 0,
                    18446744073709551615.0, "1"),
    };

    a.Outputs = {
        {"status", "ok, unachievable (no number of controls reaches the target) or unreached", ""},
        {"effect",
         "the effect: delta (deficit, covariates), delta_D (difference) or delta2 (profile); "
         "the standardized discrepancy for rsdt, bayes-sdt and dissociation",
         ""},
        {"power", "the power at n (simulated: the proportion of studies that reject)", ""},
        {"power_limit", "the power as the number of controls grows without limit", ""},
        {"n_needed", "the smallest number of controls that reaches the target", ""},
        {"power_at_n_needed", "the power with n_needed controls", ""},
        {"power_below", "the power with n_needed - 1 controls", ""},
        {"power_se", "the simulated power's standard error", ""},
        {"detectable_effect", "the smallest effect detected with the target power at n", ""},
        {"power_strong", "dissociation: the probability of a strong dissociation", ""},
        {"power_classical", "dissociation: the probability of a classical dissociation", ""},
    };
    a.Run = RunPower;
    return a;
}

} // namespace

const Analysis& PowerAnalysis() {
    static const Analysis analysis = Declare();
    return analysis;
}

} // namespace analyses
