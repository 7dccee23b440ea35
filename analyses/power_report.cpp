// SPDX-License-Identifier: BSD-3-Clause
// The power analysis's report: the inputs as given, then what was computed,
// then how the power was found where the reader should know it.

#include <cctype>
#include <string>
#include <vector>

#include "analyses/power_plan.h"
#include "dissociation/report.h"

namespace analyses {
namespace power_internal {

using ::power::Alternative;

namespace {

std::string Fixed(double value, int decimals, char sep) {
    return ::numerics::FormatFixed(value, decimals, sep);
}

std::string Percent(double power, char sep) {
    return Fixed(100 * power, 2, sep) + "%";
}

// The inputs as given, and the simulation's settings.
void InputLines(const Plan& plan, const Request& request, std::vector<std::string>& lines) {
    const TestName t = plan.Test->Name;
    const std::vector<std::string> opening = ::numerics::ReportOpening(
        {" POWER AND SAMPLE SIZE FOR A SINGLE-CASE STUDY"}, {}, request.Report.NotesLines);
    lines.insert(lines.end(), opening.begin(), opening.end());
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
}

// The effect, and a target that cannot be reached.
void EffectLines(const Plan& plan, const Result& r, const Request& request,
                 std::vector<std::string>& lines) {
    const char sep = request.Report.DecimalSeparator;
    const TestName t = plan.Test->Name;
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
    if (std::string sentence = SignContradiction(plan, r); !sentence.empty()) {
        sentence.front() =
            static_cast<char>(std::toupper(static_cast<unsigned char>(sentence.front())));
        lines.push_back(" " + sentence + ".");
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
}

// The power, the sample size, the effect detectable and the limit.
void PowerLines(const Plan& plan, const Result& r, const Request& request,
                std::vector<std::string>& lines) {
    const char sep = request.Report.DecimalSeparator;
    const TestName t = plan.Test->Name;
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
}

// What the reader should know of how the test's power was found.
void ClosingNotes(TestName t, std::vector<std::string>& lines) {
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
}

} // namespace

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

std::string SignContradiction(const Plan& plan, const Result& r) {
    const TestName t = plan.Test->Name;
    if (plan.FindEffect || t == TestName::Profile || IsVerdict(t) || !plan.HasAlternative)
        return "";
    const bool contradicts = (plan.Side == Alternative::Less && r.Effect > 0) ||
                             (plan.Side == Alternative::Greater && r.Effect < 0);
    if (!contradicts)
        return "";
    const bool less = plan.Side == Alternative::Less;
    const std::string expected =
        OnTwoTasks(t)
            ? (less ? "Task X lower than Task Y" : "Task X higher than Task Y")
            : (less ? "the patient below the controls" : "the patient above the controls");
    return std::string("the effect is ") + (less ? "positive" : "negative") +
           ", the other way from the alternative (" + (less ? "less" : "greater") + ": " +
           expected + ")";
}

std::vector<std::string> ReportLines(const Plan& plan, const Result& r, const Request& request) {
    std::vector<std::string> lines;
    InputLines(plan, request, lines);
    lines.emplace_back("");
    lines.emplace_back(" OUTPUTS:");
    EffectLines(plan, r, request, lines);
    PowerLines(plan, r, request, lines);
    ClosingNotes(plan.Test->Name, lines);
    return lines;
}

} // namespace power_internal
} // namespace analyses
