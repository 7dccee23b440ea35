// SPDX-License-Identifier: BSD-3-Clause
// The declaration of the power analysis: its inputs (checked in a fixed order
// by power_plan.cpp, each refusal naming what is wrong), its options and its
// table's columns (power_run.cpp).

#include "analyses/power_analysis.h"

#include <cctype>
#include <string>
#include <vector>

#include "analyses/columns.h"
#include "analyses/input_specs.h"
#include "analyses/power_plan.h"
#include "montecarlo/bayes_estimates.h"

namespace analyses {

namespace {

using namespace power_internal;

// What a form shows for each prior's word.
std::vector<std::string> PriorCaptions() {
    std::vector<std::string> captions;
    for (std::string word : montecarlo::BayesPriorNames()) {
        word.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(word.front())));
        captions.push_back(word);
    }
    return captions;
}

// A number the power analysis reads only for the tests that use it.
InputSpec NumberInput(const char* name, const char* caption, const char* meaning,
                      const char* example) {
    return Optional(Input(name, caption, InputKind::Number, meaning, example));
}

// A count the power analysis reads only for the tests that use it; the
// analysis itself refuses one that its test cannot take.
InputSpec CountInput(const char* name, const char* caption, const char* meaning, double low,
                     double high) {
    return Optional(WholeInput(name, caption, meaning, low, high, ""));
}

// The test words for which `has` holds.
template <typename Has> std::vector<std::string> TestsWhere(Has has) {
    std::vector<std::string> words;
    for (const TestWord& w : TestWords())
        if (has(w.Name))
            words.emplace_back(w.Word);
    return words;
}

// What a form shows for each test's word, in TestWords' order.
std::vector<std::string> TestCaptions() {
    std::vector<std::string> captions;
    for (const TestWord& w : TestWords()) {
        std::string caption = w.Words;
        if (caption.compare(0, 4, "the ") == 0)
            caption.erase(0, 4);
        caption.front() =
            static_cast<char>(std::toupper(static_cast<unsigned char>(caption.front())));
        captions.push_back(caption);
    }
    return captions;
}

// The inputs, each read only by the tests that use it.
std::vector<InputSpec> PowerInputs() {
    std::vector<std::string> tests;
    for (const TestWord& w : TestWords())
        tests.push_back(w.Word);
    const auto deficit = [](TestName t) {
        return t == TestName::Deficit || t == TestName::BayesDeficit;
    };
    // The effect in SDs: the tests on one task, and the covariates'.
    const std::vector<std::string> withDelta =
        TestsWhere([&](TestName t) { return deficit(t) || t == TestName::Covariates; });
    // Task X's scores: the effect of a deficit (instead of delta) or of a
    // difference.
    const std::vector<std::string> withX =
        TestsWhere([&](TestName t) { return deficit(t) || OnTwoTasks(t); });
    const std::vector<std::string> withY = TestsWhere(OnTwoTasks);
    const std::vector<std::string> covariates =
        TestsWhere([](TestName t) { return t == TestName::Covariates; });
    const std::vector<std::string> profile =
        TestsWhere([](TestName t) { return t == TestName::Profile; });
    const std::vector<std::string> sided =
        TestsWhere([](TestName t) { return t != TestName::Profile && !IsVerdict(t); });
    // The number of controls for a target is found from exact powers only.
    const std::vector<std::string> exact = TestsWhere([](TestName t) { return !OnlySimulated(t); });
    const std::vector<std::string> bayesDifference = TestsWhere(IsBayesDifference);
    // The effect is found (find effect) rather than given.
    const std::vector<std::string> given = {"auto"};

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
    side.ChoiceCaptions = {"Less (a deficit)", "Greater", "Two-sided"};
    const auto controlsOf = [&](InputSpec spec, const std::vector<std::string>& words) {
        return In("controls", UsedWhen(UsedWhen(std::move(spec), "test", words), "find", given));
    };
    const auto patientOf = [&](InputSpec spec, const std::vector<std::string>& words) {
        return In("patient", UsedWhen(UsedWhen(std::move(spec), "test", words), "find", given));
    };
    // A deficit's effect is given either in SDs or as the scores it comes
    // from; blank keeps the older rule of taking whichever is given, so rows
    // written before the choice existed compute as they did. A form starts on
    // delta, asking only what that way needs.
    const std::vector<std::string> deficits = TestsWhere(deficit);
    InputSpec effectFrom = Optional(Captioned(
        ChoiceOption("effect_from", "The effect given as:",
                     "delta: the effect in control SDs; scores: the patient's score with the "
                     "controls' mean and SD (deficit; blank: whichever is given)",
                     {"delta", "scores"}, ""),
        {"An effect size (delta)", "The patient's score and the controls' mean and SD"}));
    effectFrom.FormDefault = "delta";
    effectFrom.BlankCaption = "Whichever is given";
    // Task X's scores serve a deficit only when the effect comes from them;
    // the difference tests always use them (they never name effect_from).
    const auto scoresOnly = [](InputSpec spec) {
        return UsedWhen(std::move(spec), "effect_from", {"", "scores"});
    };
    InputSpec n = CountInput("n", "Number of controls (n):",
                             "the number of controls, for the power (or with target, for the "
                             "detectable effect)",
                             1, static_cast<double>(::power::kMaxControls));
    n.Example = "20";
    std::vector<InputSpec> inputs = {
        In("question", Captioned(ChoiceOption("test", "Test:",
                                              "the test whose power is wanted (from rsdt on, "
                                              "simulated: they have no closed form)",
                                              tests, "deficit"),
                                 TestCaptions())),
        In("question", alpha),
        In("question", UsedWhen(side, "test", sided)),
        In("question", Holding(SampleRole::ControlCount, n)),
        In("question",
           UsedWhen(NumberInput("target", "Target power:",
                                "the power wanted, for the number of controls needed (between 0 "
                                "and 1)",
                                ""),
                    "test", exact)),
        patientOf(effectFrom, deficits),
        patientOf(UsedWhen(NumberInput("delta", "Effect (delta):",
                                       "the patient's expected score in control SDs from the "
                                       "control mean (deficit), or in residual SDs from the "
                                       "prediction (covariates)",
                                       "-2"),
                           "effect_from", {"", "delta"}),
                  withDelta),
        patientOf(scoresOnly(NumberInput("case_x", "Patient's expected score on Task X:",
                                         "the patient's expected score on Task X", "")),
                  withX),
        controlsOf(scoresOnly(NumberInput("mean_x", "Controls' mean on Task X:",
                                          "the control population's mean on Task X", "")),
                   withX),
        controlsOf(scoresOnly(NumberInput("sd_x", "Controls' SD on Task X:",
                                          "the control population's standard deviation on Task "
                                          "X",
                                          "")),
                   withX),
        patientOf(NumberInput("case_y", "Patient's expected score on Task Y:",
                              "the patient's expected score on Task Y", ""),
                  withY),
        controlsOf(NumberInput("mean_y", "Controls' mean on Task Y:",
                               "the control population's mean on Task Y", ""),
                   withY),
        controlsOf(NumberInput("sd_y", "Controls' SD on Task Y:",
                               "the control population's standard deviation on Task Y", ""),
                   withY),
        controlsOf(NumberInput("r_xy", "Correlation between X and Y:",
                               "the control population's correlation between the tasks", ""),
                   withY),
        In("controls", UsedWhen(CountInput("m", "Number of covariates (m):",
                                           "the number of covariates (covariates)", 1, 100),
                                "test", covariates)),
        In("patient",
           UsedWhen(NumberInput("lam_x", "Covariates' distance (lam_x):",
                                "the patient's covariates' squared Mahalanobis distance from the "
                                "controls' mean (covariates)",
                                ""),
                    "test", covariates)),
        In("question", UsedWhen(CountInput("k", "Number of tasks (k):",
                                           "the number of tasks, 2 to 6 (profile)", 2, 6),
                                "test", profile)),
        patientOf(NumberInput("delta2", "Profile effect (delta2):",
                              "the patient's profile's squared Mahalanobis distance from the "
                              "controls' mean profile (profile)",
                              ""),
                  profile),
        In("question", Captioned(ChoiceOption("find", "Find:",
                                              "auto: the power (n given) or the number of "
                                              "controls (target given); effect: the smallest "
                                              "effect detectable with n and target",
                                              {"auto", "effect"}, "auto"),
                                 {"The power, or the controls needed", "The smallest effect"})),
        In("options", UsedWhen(Captioned(ChoiceOption("method", "Method:",
                                                      "exact, or simulation (the deficit and "
                                                      "difference tests can be simulated to "
                                                      "compare; the tests without a closed form "
                                                      "are always simulated)",
                                                      {"exact", "simulation"}, "exact"),
                                         {"Exact", "Simulation"}),
                               "test", {"deficit", "difference"})),
        In("options", CountInput("curve_max_n", "Power curve up to n:",
                                 "the largest n of the power curve (empty: twice the n, at least "
                                 "20 more than the smallest)",
                                 1, static_cast<double>(::power::kMaxControls))),
        In("options", UsedWhen(Captioned(ChoiceOption("prior", "Prior:",
                                                      "the Bayesian difference tests' prior",
                                                      montecarlo::BayesPriorNames(), "calibrated"),
                                         PriorCaptions()),
                               "test", bayesDifference)),
    };
    inputs.push_back(
        In("options", UsedWhen(WholeOption("posterior_draws", "Posterior draws per study:",
                                           "Monte Carlo draws of each simulated study's Bayesian "
                                           "estimate",
                                           100, 1000000, "1000"),
                               "test", bayesDifference)));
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
    a.Sections = {QuestionSection(), PatientSection(), ControlsSection(), OptionsSection()};
    a.Inputs = PowerInputs();
    // Studies are simulated for the tests without a closed form, and for the
    // deficit and difference tests on request.
    const std::vector<std::string> simulated = TestsWhere([](TestName t) {
        return OnlySimulated(t) || t == TestName::Deficit || t == TestName::Difference;
    });
    a.Options = {
        In("options", UsedWhen(WholeOption("iterations", "Simulated studies:",
                                           "the number of studies simulated for a power (tests "
                                           "without a closed form)",
                                           100, static_cast<double>(kMaxStudies), kDefaultStudies),
                               "test", simulated)),
        In("options",
           UsedWhen(SeedOption("the seed of the simulated studies' generator"), "test", simulated)),
    };
    // A template's row for each kind of question.
    a.ExampleRows = {
        {{}},
        {{{"test", "deficit"},
          {"effect_from", "scores"},
          {"delta", ""},
          {"case_x", "70"},
          {"mean_x", "100"},
          {"sd_x", "15"}}},
        {{{"test", "difference"},
          {"alternative", "two-sided"},
          {"case_x", "70"},
          {"mean_x", "100"},
          {"sd_x", "15"},
          {"case_y", "95"},
          {"mean_y", "100"},
          {"sd_y", "15"},
          {"r_xy", "0.6"}}},
        {{{"test", "covariates"}, {"m", "2"}, {"lam_x", "1.5"}}},
        {{{"test", "profile"}, {"k", "4"}, {"delta2", "9"}}},
        {{{"test", "deficit"}, {"find", "effect"}, {"target", "0.8"}}},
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
