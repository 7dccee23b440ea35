// SPDX-License-Identifier: BSD-3-Clause
// The headless Compute: statistics, limits and report together, for the first
// and third worked examples under both difference tests, against the output
// lines written out by hand (limits to six decimals as the search finds them).

#include "dissociation/analysis_run.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dissociation/report.h"

namespace dissociation {
namespace {

using Lines = std::vector<std::string>;

// The fields as a user would type the inputs' values.
ReportInput TypedFields(const AnalysisInputs& inputs) {
    ReportInput report;
    const double values[] = {inputs.MeanX, inputs.SdX,           inputs.MeanY,
                             inputs.SdY,   inputs.CorrelationXY, double(inputs.SampleSize),
                             inputs.CaseX, inputs.CaseY};
    for (std::size_t i = 0; i < report.FieldTexts.size(); ++i) {
        std::string text = std::to_string(values[i]);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
        report.FieldTexts[i] = text;
    }
    return report;
}

// A whole Compute: the run, then its report.
Lines ComputeReport(const AnalysisInputs& inputs, const ReportInput& report) {
    return ComposeReport(inputs, RunAnalysis(inputs), report);
}

// Everything from " OUTPUTS:" on.
Lines Outputs(const Lines& report) {
    for (std::size_t i = 0; i < report.size(); ++i) {
        if (report[i] == " OUTPUTS:") {
            return Lines(report.begin() + static_cast<std::ptrdiff_t>(i), report.end());
        }
    }
    return {};
}

void ExpectSameLines(const Lines& actual, const Lines& expected, const char* name) {
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << name << ", output line " << i + 1;
    }
    EXPECT_EQ(actual.size(), expected.size()) << name;
}

const Lines kFirstDeficits = {
    "",
    " ADDITIONAL RESULTS REQUIRED TO APPLY VELMORE & ASHDENE'S (2005) CRITERIA FOR DISSOCIATIONS:",
    " Velmore & Torvin's (1998) test to test for deficit on Task X:",
    " Result: t = -1.952, p(one-tailed)= 0.03293, df = 19",
    " Estimated percentage of control population obtaining a lower score than the patient on Task "
    "X =",
    " 3.293011% (95% CI = 0.289469% to 11.067499% )",
    " ",
    " Velmore & Torvin's (1998) test to test for deficit on Task Y:",
    " Result: t = -0.325, p(one-tailed)= 0.37425, df = 19",
    " Estimated percentage of control population obtaining a lower score than the patient on Task "
    "Y =",
    " 37.425447% (95% CI = 21.771419% to 54.835841% )",
    " ",
    " DISSOCIATIONS RESULT: ",
    " The patient does not fulfil the criteria for either a strong or classical dissociation",
};

const Lines kThirdDeficits = {
    "",
    " ADDITIONAL RESULTS REQUIRED TO APPLY VELMORE & ASHDENE'S (2005) CRITERIA FOR DISSOCIATIONS:",
    " Velmore & Torvin's (1998) test to test for deficit on Task X:",
    " Result: t = -2.459, p(one-tailed)= 0.01006, df = 29",
    " Estimated percentage of control population obtaining a lower score than the patient on Task "
    "X =",
    " 1.006154% (95% CI = 0.062392% to 3.910917% )",
    " ",
    " Velmore & Torvin's (1998) test to test for deficit on Task Y:",
    " Result: t = -0.197, p(one-tailed)= 0.42270, df = 29",
    " Estimated percentage of control population obtaining a lower score than the patient on Task "
    "Y =",
    " 42.269866% (95% CI = 28.780574% to 56.480873% )",
    " ",
    " DISSOCIATIONS RESULT: ",
    " The patient's pattern of performance fulfils the criteria for a CLASSICAL dissociation",
};

Lines Join(const Lines& a, const Lines& b) {
    Lines all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

TEST(RunAnalysis, WorkedExamplesWithTheirLimits) {
    const AnalysisInputs first{100, 15, 100, 15, 0.6, 20, 70, 95, DifferenceTest::Rsdt};
    const AnalysisInputs third{50, 10, 20, 5, 0.5, 30, 25, 19, DifferenceTest::Rsdt};
    auto udt = [](AnalysisInputs in) {
        in.Test = DifferenceTest::Udt;
        return in;
    };
    const struct {
        const char* name;
        AnalysisInputs inputs;
        Lines outputs;
    } cases[] = {
        {"first, Rsdt", first,
         Join({" OUTPUTS:", " Individual's score on Test X expressed as z score = -2.000",
               " Individual's score on Test Y expressed as z score = -0.333", "",
               " Results from applying the Revised Standardized Difference Test (Velmore & "
               "Ashdene, 2005) to",
               " compare patient's discrepancy with the control sample: t = 1.737, "
               "p(two-tailed)= 0.09854, df = 19",
               "",
               " Estimated percentage of control population exhibiting a discrepancy more "
               "extreme than the patient =",
               " 4.926792%  "},
              kFirstDeficits)},
        {"first, Udt", udt(first),
         Join({" OUTPUTS:", " Individual's score on Test X expressed as z score = -2.000",
               " Individual's score on Test Y expressed as z score = -0.333", "",
               " Results from applying ustandardized difference test (Velmore & Ashdene, "
               "2005)to compare",
               " patient's discrepancy with the control sample: t = -1.818, p(two-tailed)= "
               "0.08479, df = 19",
               "",
               " Estimated percentage of control population exhibiting a discrepancy more "
               "extreme than the patient =",
               " 4.239544% (95% CI = 0.483015% to 13.111896% )"},
              kFirstDeficits)},
        {"third, Rsdt", third,
         Join({" OUTPUTS:", " Individual's score on Test X expressed as z score = -2.500",
               " Individual's score on Test Y expressed as z score = -0.200", "",
               " Results from applying the Revised Standardized Difference Test (Velmore & "
               "Ashdene, 2005) to",
               " compare patient's discrepancy with the control sample: t = 2.200, "
               "p(two-tailed)= 0.03590, df = 29",
               "",
               " Estimated percentage of control population exhibiting a discrepancy more "
               "extreme than the patient =",
               " 1.795107%  "},
              kThirdDeficits)},
        {"third, Udt", udt(third),
         Join({" OUTPUTS:", " Individual's score on Test X expressed as z score = -2.500",
               " Individual's score on Test Y expressed as z score = -0.200", "",
               " Results from applying ustandardized difference test (Velmore & Ashdene, "
               "2005)to compare",
               " patient's discrepancy with the control sample: t = -2.726, p(two-tailed)= "
               "0.01075, df = 29",
               "",
               " Estimated percentage of control population exhibiting a discrepancy more "
               "extreme than the patient =",
               " 0.537649% (95% CI = 0.018508% to 2.434407% )"},
              kThirdDeficits)},
    };
    for (const auto& c : cases) {
        ExpectSameLines(Outputs(ComputeReport(c.inputs, TypedFields(c.inputs))), c.outputs, c.name);
        // The window runs a costly statistic's two searches side by side: the
        // same numbers.
        const AnalysisResults alone = RunAnalysis(c.inputs);
        const AnalysisResults sideBySide = RunAnalysis(c.inputs, true);
        EXPECT_EQ(ComposeReport(c.inputs, alone, TypedFields(c.inputs)),
                  ComposeReport(c.inputs, sideBySide, TypedFields(c.inputs)))
            << c.name;
        // Every integration of the worked examples converges: no warning.
        EXPECT_TRUE(alone.Warnings.empty()) << c.name;
        EXPECT_TRUE(sideBySide.Warnings.empty()) << c.name;
    }
}

TEST(RunAnalysis, RepeatsTheFieldTextsAndSeparatesALaterReport) {
    const AnalysisInputs inputs = {50, 10, 20, 5, 0.5, 30, 25, 19, DifferenceTest::Udt};
    ReportInput report = TypedFields(inputs);
    report.FieldTexts[IndexOf(Field::Correlation)] = ".5";
    report.SeparatorFirst = true;
    const Lines lines = ComputeReport(inputs, report);
    ASSERT_GT(lines.size(), 16u);
    EXPECT_EQ(lines[0], "------------------------------------");
    EXPECT_EQ(lines[10], " Mean of the control or normative sample on Test X= 50");
    EXPECT_EQ(lines[14], " Correlation between Tests X and Y in normative sample= .5");
    EXPECT_EQ(lines[15], " Sample size of the normative sample= 30");
}

} // namespace
} // namespace dissociation
