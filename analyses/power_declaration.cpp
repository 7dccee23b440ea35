// SPDX-License-Identifier: BSD-3-Clause
// The declaration of the power analysis: its inputs (checked in a fixed order
// by power_plan.cpp, each refusal naming what is wrong), its options and its
// table's columns (power_run.cpp).

#include "analyses/power_analysis.h"

#include <string>
#include <vector>

#include "analyses/columns.h"
#include "analyses/input_specs.h"
#include "analyses/power_plan.h"
#include "montecarlo/bayes_estimates.h"

namespace analyses {

namespace {

using namespace power_internal;

// A number the power analysis reads only for the tests that use it.
InputSpec NumberInput(const char* name, const char* caption, const char* meaning,
                      const char* example) {
    return Optional(Input(name, caption, InputKind::Number, meaning, example));
}

// The inputs, each read only by the tests that use it.
std::vector<InputSpec> PowerInputs() {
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
    std::vector<InputSpec> inputs = {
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
    inputs.push_back(WholeOption("posterior_draws", "Posterior draws per study:",
                                 "Monte Carlo draws of each simulated study's Bayesian estimate",
                                 100, 1000000, "1000"));
    return inputs;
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
    a.Inputs = PowerInputs();
    a.Options = {
        WholeOption("iterations", "Simulated studies:",
                    "the number of studies simulated for a power (tests without a closed form)",
                    100, static_cast<double>(kMaxStudies), kDefaultStudies),
        SeedOption("the seed of the simulated studies' generator"),
    };

    a.Outputs = OutputsOf(PowerColumns());
    a.Run = RunPower;
    return a;
}

} // namespace

const Analysis& PowerAnalysis() {
    static const Analysis analysis = Declare();
    return analysis;
}

} // namespace analyses
