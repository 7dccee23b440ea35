// SPDX-License-Identifier: BSD-3-Clause
#include "sample_profile_analysis.h"

#include <algorithm>

#include "dissociation/report.h"
#include "distrib/errors.h"

namespace analyses_test {

analyses::Analysis SampleProfileAnalysis() {
    using analyses::InputKind;
    using analyses::InputSpec;
    analyses::Analysis a;
    a.Name = "sample-profile";
    a.Title = "A profile for the tests";
    a.Summary = "The mean of a patient's k scores and the smallest correlation between the tests.";
    InputSpec k;
    k.Name = "k";
    k.Caption = "Number of tests:";
    k.Kind = InputKind::WholeNumber;
    k.Meaning = "the number of tests";
    k.Minimum = 2;
    k.Maximum = 4;
    k.Example = "3";
    InputSpec scores;
    scores.Name = "scores";
    scores.Caption = "The patient's scores:";
    scores.Kind = InputKind::NumberList;
    scores.Meaning = "the patient's scores";
    scores.SizedBy = {"k"};
    scores.Example = "10;12.5;-3";
    InputSpec corr;
    corr.Name = "corr";
    corr.Caption = "Correlations between the tests:";
    corr.Kind = InputKind::CorrelationMatrix;
    corr.Meaning = "the controls' correlations";
    corr.Minimum = -1;
    corr.Maximum = 1;
    corr.SizedBy = {"k"};
    corr.Example = "1;0.5;0.2;0.5;1;0.4;0.2;0.4;1";
    InputSpec heading;
    heading.Name = "heading";
    heading.Caption = "Heading:";
    heading.Kind = InputKind::Choice;
    heading.Meaning = "the report's heading";
    heading.Choices = {"short", "long"};
    heading.Default = "short";
    heading.Example = "long";
    a.Inputs = {k, scores, corr, heading};
    // An option of its own, which no front end may know by name.
    InputSpec shift;
    shift.Name = "shift";
    shift.Caption = "Shift:";
    shift.Kind = InputKind::Number;
    shift.Meaning = "a constant added to every score before the profile is computed";
    shift.Default = "0";
    shift.Example = "0";
    a.Options = {shift};
    a.Outputs = {{"mean", "the mean of the scores", ""},
                 {"smallest_r", "the smallest correlation", ""},
                 {"heading", "the heading chosen", ""}};
    a.Run = [](const analyses::Request& request) {
        const std::vector<double>& x = request.Input("scores").Numbers;
        const analyses::InputValue& shift = request.Option("shift");
        double sum = 0;
        for (const double v : x)
            sum += v + shift.Number();
        const double mean = sum / static_cast<double>(x.size());
        const std::vector<double>& r = request.Input("corr").Numbers;
        const double smallest = *std::min_element(r.begin(), r.end());
        if (smallest < -0.99)
            throw distrib::ArgumentError("the correlations leave no profile to speak of");
        analyses::Outcome outcome;
        const bool longHeading = request.Input("heading").Word == "long";
        outcome.ReportLines = {
            longHeading ? " A PROFILE FOR THE TESTS, IN FULL" : " PROFILE",
            " Mean of the scores = " +
                numerics::FormatFixed(mean, 3, request.Report.DecimalSeparator),
            " Smallest correlation = " +
                numerics::FormatFixed(smallest, 2, request.Report.DecimalSeparator)};
        // A shift is quoted where it changes the scores.
        if (shift.Number() != 0)
            outcome.ReportLines.insert(outcome.ReportLines.begin() + 1, " Shift: " + shift.Text);
        if (smallest < 0)
            outcome.Warnings.push_back("a negative correlation between two tests");
        outcome.Cells = {analyses::Cell::Number(mean, 3), analyses::Cell::Number(smallest, 2),
                         analyses::Cell::Of(request.Input("heading").Word)};
        return outcome;
    };
    return a;
}

} // namespace analyses_test
