// SPDX-License-Identifier: BSD-3-Clause
// The report text: input lines, the whole report of the first worked example
// against lines written out by hand, the decimal separator and the verdicts.

#include "dissociation/report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dissociation {
namespace {

using Lines = std::vector<std::string>;

// The first worked example: its inputs and the fields as typed.
struct Example {
    AnalysisInputs Inputs;
    ReportInput Report;
};

Example FirstExample(DifferenceTest test) {
    Example e;
    e.Inputs = {100, 15, 100, 15, 0.6, 20, 70, 95, test};
    e.Report.FieldTexts = {"100", "15", "100", "15", ".6", "20", "70", "95"};
    return e;
}

Lines Compose(const Example& e, const AnalysisResults& results) {
    return ComposeReport(e.Inputs, results, e.Report);
}

// Statistics of the first example with limits given by hand (the search for
// them is tested elsewhere).
AnalysisResults WithGivenLimits(const AnalysisInputs& inputs) {
    AnalysisResults r = ComputeStatistics(inputs);
    r.DeficitX.Lower = 0.289512;
    r.DeficitX.Upper = 11.067534;
    r.DeficitY.Lower = 21.771432;
    r.DeficitY.Upper = 54.835789;
    if (inputs.Test == DifferenceTest::Udt) {
        r.DiscrepancyLower = 0.482977;
        r.DiscrepancyUpper = 13.111923;
    }
    return r;
}

void ExpectSameLines(const Lines& actual, const Lines& expected) {
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
    }
    EXPECT_EQ(actual.size(), expected.size());
}

const Lines kHead = {
    "",
    "VESKARN.EXE: Testing for dissociations in single-case studies",
    "",
    " THIS PROGRAM IMPLEMENTS METHODS DEVELOPED IN THE FOLLOWING PAPER:",
    " Velmore & Ashdene (2005). Testing for dissociations in single-case studies:",
    " a revised standardized difference test and revised criteria for dissociations.",
    " Journal, volume and pages: those of the 2005 paper by Velmore and Ashdene.",
    "",
};

const Lines kInputs = {
    " INPUTS:",
    " Mean of the control or normative sample on Test X= 100",
    " Standard deviation for the normative sample on Test X= 15",
    " Mean of the control or normative sample on Test Y= 100",
    " Standard deviation for the normative sample on Test Y= 15",
    " Correlation between Tests X and Y in normative sample= .6",
    " Sample size of the normative sample= 20",
    " Individual's test score on Test X= 70",
    " Individual's test score on Test Y= 95",
    "",
    "",
};

const Lines kRsdtOutputs = {
    " OUTPUTS:",
    " Individual's score on Test X expressed as z score = -2.000",
    " Individual's score on Test Y expressed as z score = -0.333",
    "",
    " Results from applying the Revised Standardized Difference Test (Velmore & Ashdene, 2005) to",
    " compare patient's discrepancy with the control sample: t = 1.737, p(two-tailed)= 0.09854, df "
    "= 19",
    "",
    " Estimated percentage of control population exhibiting a discrepancy more extreme than the "
    "patient =",
    " 4.926792%  ",
};

const Lines kUdtOutputs = {
    " OUTPUTS:",
    " Individual's score on Test X expressed as z score = -2.000",
    " Individual's score on Test Y expressed as z score = -0.333",
    "",
    " Results from applying ustandardized difference test (Velmore & Ashdene, 2005)to compare",
    " patient's discrepancy with the control sample: t = -1.818, p(two-tailed)= 0.08479, df = 19",
    "",
    " Estimated percentage of control population exhibiting a discrepancy more extreme than the "
    "patient =",
    " 4.239544% (95% CI = 0.482977% to 13.111923% )",
};

const Lines kDeficits = {
    "",
    " ADDITIONAL RESULTS REQUIRED TO APPLY VELMORE & ASHDENE'S (2005) CRITERIA FOR DISSOCIATIONS:",
    " Velmore & Torvin's (1998) test to test for deficit on Task X:",
    " Result: t = -1.952, p(one-tailed)= 0.03293, df = 19",
    " Estimated percentage of control population obtaining a lower score than the patient on Task "
    "X =",
    " 3.293011% (95% CI = 0.289512% to 11.067534% )",
    " ",
    " Velmore & Torvin's (1998) test to test for deficit on Task Y:",
    " Result: t = -0.325, p(one-tailed)= 0.37425, df = 19",
    " Estimated percentage of control population obtaining a lower score than the patient on Task "
    "Y =",
    " 37.425447% (95% CI = 21.771432% to 54.835789% )",
    " ",
    " DISSOCIATIONS RESULT: ",
    " The patient does not fulfil the criteria for either a strong or classical dissociation",
};

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(FormatInputLine, TakesTheLabelUpToItsLastColonAndTheTextAsTyped) {
    struct Case {
        const char *label, *value, *expected;
    } cases[] = {
        {"Mean of the control or normative sample on Test X:", "100",
         " Mean of the control or normative sample on Test X= 100"},
        {"  Sample size of the normative sample :  ", "20",
         " Sample size of the normative sample= 20"},
        {"Ratio: a:b:", "-3", " Ratio: a:b= -3"},
        {"Correlation between Tests X and Y in normative sample:", ".5",
         " Correlation between Tests X and Y in normative sample= .5"},
        {"Score:", "", " Score= "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numerics::FormatInputLine(c.label, c.value), c.expected) << c.label;
    }
}

TEST(ComposeReport, FirstReportRsdtWithoutNotes) {
    const Example e = FirstExample(DifferenceTest::Rsdt);
    ExpectSameLines(Compose(e, WithGivenLimits(e.Inputs)),
                    Join({kHead, kInputs, kRsdtOutputs, kDeficits}));
}

TEST(ComposeReport, LaterReportUdtWithNotes) {
    Example e = FirstExample(DifferenceTest::Udt);
    e.Report.SeparatorFirst = true;
    e.Report.NotesLines = {"Patient AB, seen twice.", "Second line", "third"};
    const Lines notes = {
        " User's Notes: Patient AB, seen twice.",
        "               Second line",
        "               third",
        " ",
    };
    ExpectSameLines(Compose(e, WithGivenLimits(e.Inputs)),
                    Join({{"------------------------------------"},
                          kHead,
                          notes,
                          kInputs,
                          kUdtOutputs,
                          kDeficits}));
}

TEST(ComposeReport, LaterReportRsdtWithOneNoteAndFirstReportUdt) {
    Example e = FirstExample(DifferenceTest::Rsdt);
    e.Report.SeparatorFirst = true;
    e.Report.NotesLines = {"One line only"};
    ExpectSameLines(Compose(e, WithGivenLimits(e.Inputs)),
                    Join({{"------------------------------------"},
                          kHead,
                          {" User's Notes: One line only", " "},
                          kInputs,
                          kRsdtOutputs,
                          kDeficits}));

    const Example udt = FirstExample(DifferenceTest::Udt);
    ExpectSameLines(Compose(udt, WithGivenLimits(udt.Inputs)),
                    Join({kHead, kInputs, kUdtOutputs, kDeficits}));
}

// Each input line pairs the field table's caption with that field's text, in
// table order, whatever the texts are.
TEST(ComposeReport, EachFieldTextGoesWithItsCaption) {
    Example e = FirstExample(DifferenceTest::Rsdt);
    e.Report.FieldTexts = {"a", "b", "c", "d", "e", "f", "g", "h"};
    const Lines lines = Compose(e, WithGivenLimits(e.Inputs));
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        EXPECT_EQ(lines[kHead.size() + 1 + i],
                  numerics::FormatInputLine(kFields[i].Caption,
                                            std::string(1, static_cast<char>('a' + i))));
    }
    EXPECT_EQ(lines[kHead.size() + 6], " Sample size of the normative sample= f");
}

TEST(ComposeReport, NumbersUseTheUsersDecimalSeparator) {
    Example e = FirstExample(DifferenceTest::Udt);
    e.Report.DecimalSeparator = ',';
    const Lines lines = Compose(e, WithGivenLimits(e.Inputs));
    const std::size_t outputs = kHead.size() + kInputs.size();
    EXPECT_EQ(lines[outputs + 1], " Individual's score on Test X expressed as z score = -2,000");
    EXPECT_EQ(lines[outputs + 5], " patient's discrepancy with the control sample: "
                                  "t = -1,818, p(two-tailed)= 0,08479, df = 19");
    EXPECT_EQ(lines[outputs + 8], " 4,239544% (95% CI = 0,482977% to 13,111923% )");
    // The inputs stay exactly as typed.
    EXPECT_EQ(lines[kHead.size() + 5],
              " Correlation between Tests X and Y in normative sample= .6");
}

TEST(FormatFixed, RoundsLikeTheFixedFormats) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {0.0000004999, 6, "0.000000"}, {0.0000005001, 6, "0.000001"},
        {99.9999996, 6, "100.000000"}, {-1.9515, 3, "-1.952"},
        {1.0, 5, "1.00000"},           {123456789.5, 3, "123456789.500"},
        {-0.0004, 3, "-0.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numerics::FormatFixed(c.value, c.decimals, '.'), c.expected) << c.value;
    }
}

TEST(ComposeReport, EachVerdictHasItsLine) {
    const Example e = FirstExample(DifferenceTest::Rsdt);
    AnalysisResults r = WithGivenLimits(e.Inputs);
    r.Verdict = DissociationVerdict::Strong;
    EXPECT_EQ(
        Compose(e, r).back(),
        " The patient's pattern of performance fulfils the criteria for a STRONG dissociation");
    r.Verdict = DissociationVerdict::Classical;
    EXPECT_EQ(Compose(e, r).back(), " The patient's pattern of performance fulfils the "
                                    "criteria for a CLASSICAL dissociation");
}

} // namespace
} // namespace dissociation
