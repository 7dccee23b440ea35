// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An analysis declared once: its name, its inputs and options (captions,
// kinds, limits, defaults), its outputs (the table's columns with their
// meaning) and the one function that computes it. Every front end renders the
// declaration (a CSV's columns, a form, a description) and calls the analysis
// through Run (analyses/registry.h); adding an analysis adds a declaration and
// its statistics, and changes no front end.

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_shapes.h"
#include "numerics/work_control.h"

namespace analyses {

enum class InputKind {
    Number,            // one real number
    WholeNumber,       // a whole number
    Correlation,       // a number from -1 to 1 (the limits say whether the ends are allowed)
    Choice,            // one word of Choices
    NumberList,        // numbers separated by ';', as many as SizedBy gives
    CorrelationMatrix, // a square matrix row by row, separated by ';': symmetric, 1 on the diagonal
    TextList,          // texts separated by ';', as many as SizedBy gives: trimmed, none empty
};

// An input is used only while a choice input holds one of these words (a
// blank choice, given no default, holds "").
struct Condition {
    std::string Choice;             // the choice input's name
    std::vector<std::string> Words; // the words for which the input is used
};

// A group of inputs a form shows together, in the order a clinician fills them.
struct SectionSpec {
    std::string Name;  // "question", "patient", "controls", "options"
    std::string Title; // "The question", ...
};

// The number a name of SizedBy stands for when it is a whole number (digits
// alone, at most 1000) rather than an input's name.
inline std::optional<std::size_t> SizedByConstant(const std::string& by) {
    if (by.empty() || by.size() > 4 || by.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::size_t value = static_cast<std::size_t>(std::stoul(by));
    return value <= 1000 ? std::optional<std::size_t>(value) : std::nullopt;
}

// What an input holds of the patient and the controls, for the front ends
// that gather the same kind of inputs under one name (a script's `case`, its
// controls' means, standard deviations and size) or compute them from the
// controls' own scores.
enum class SampleRole {
    None,
    PatientScores,       // the patient's scores, in the order the controls' columns come
    ControlMeans,        // the controls' means on the same tests
    ControlSds,          // their standard deviations
    ControlCorrelations, // their correlation (one number for two tests) or matrix
    ControlCount,        // the number of controls
};

// How a form, a CSV column or a JSON field gives one value.
struct InputSpec {
    std::string Name;    // the CSV column and the JSON key: lower case, no blanks
    std::string Caption; // the form's label, and what the report quotes
    InputKind Kind = InputKind::Number;
    std::string Meaning; // one line for descriptions
    // Every number (each element of a list or matrix) lies within these.
    double Minimum = -std::numeric_limits<double>::infinity();
    double Maximum = std::numeric_limits<double>::infinity();
    bool MinimumIncluded = true;
    bool MaximumIncluded = true;
    std::vector<std::string> Choices; // Choice: the words accepted (any letter case)
    // Choice: what a form or a report shows for each word, in the same order
    // (no underscores: the words stay the CSV's).
    std::vector<std::string> ChoiceCaptions;
    // Choice, not Required and without a Default: the caption of the form's
    // blank entry, which leaves the input missing (the analysis's own choice).
    std::string BlankCaption;
    // Lists: the length is the sum of these whole-number inputs; matrices:
    // the number of rows (and of columns). A whole number among them counts
    // as itself (SizedByConstant): a matrix of a criterion and k predictors
    // is sized by {"k", "1"}.
    std::vector<std::string> SizedBy;
    std::string Default; // taken when the value is missing or blank; empty: none
    // What a form's field starts with when there is no Default: a suggestion
    // the user may clear (a blank field then means the input is missing).
    std::string FormDefault;
    bool Required = true; // false: the analysis does without it when it is missing
    std::string Example;  // a value for a template
    // Empty: read by Kind and the limits. Else the name of one of the input
    // layer's field checks (input::FieldCheckNamed: "number",
    // "standard-deviation", "correlation", "sample-size"): the input is read
    // as a field of that check is, refused with its box texts, and a blank
    // text is refused rather than taken as missing.
    std::string FieldCheck;
    // The flag option (a Choice "off"/"on") that must be on for this one to
    // matter; empty: it always does. A form leaves it disabled while the flag
    // is off; the value is still read and checked.
    std::string OnlyWith;
    // The section of Analysis::Sections the input belongs to.
    std::string Section;
    // The variants the input serves: every condition must hold (empty: always
    // used). An input a variant does not use is left out of its form, and a
    // batch row's cell for it is left out with a warning (analyses/variants.h).
    std::vector<Condition> UsedWhen;
    // Lists and matrices: the TextList input naming their members (a list's
    // elements; a matrix's rows and columns); empty: numbered.
    std::string MembersNamedBy;
    SampleRole Role = SampleRole::None;
};

// Whether a test's p is two-tailed or one-tailed, and then in which direction.
enum class TestTails {
    Two,
    PatientsDirection, // one-tailed, in the direction of the patient's deviation
    Upper,             // one-tailed, the statistic's upper tail (an F or chi-square)
};

// One of an analysis's single tests, as statistics packages report a test:
// the table's columns that hold its statistic, degrees of freedom, p,
// estimate and interval. A column left empty is not part of the test; the
// test is reported only when its p cell is filled.
struct TestSpec {
    std::string Name;                        // "deficit_x"
    std::string Method;                      // "Deficit test on Test X"
    std::string Statistic;                   // the statistic's column
    std::string StatisticName;               // "t", "F"
    std::vector<std::string> Parameters;     // the degrees of freedom's columns, in order
    std::vector<std::string> ParameterNames; // "df", or "df1", "df2"
    std::string P;
    TestTails Tails = TestTails::Two;
    std::string Estimate;     // the estimate's column
    std::string EstimateName; // what it estimates, in words
    std::string Lower, Upper; // the estimate's 95% limits' columns
    // Only when the table's column Column holds one of Words (empty: always).
    std::string WhenColumn;
    std::vector<std::string> WhenWords;
};

// One column of the table an analysis writes.
struct OutputSpec {
    std::string Column;
    std::string Meaning;
    std::string Option; // written only when this option is on; empty: always
};

// One input as read: the text as given, and its value.
struct InputValue {
    std::string Text;
    std::vector<double> Numbers;    // one for a number, the elements of a list or matrix
    std::string Word;               // a choice, in lower case
    bool Missing = false;           // not given and no default (an input that is not Required)
    std::vector<std::string> Texts; // a list of texts, each trimmed

    double Number() const { return Numbers.empty() ? 0.0 : Numbers.front(); }
};

// The names of a list's members: the TextList input's texts, or, when it is
// missing, stem and the member's number ("Test 1", "Test 2", ...).
std::vector<std::string> MemberNames(const InputValue& names, const std::string& stem,
                                     std::size_t count);

// What a report repeats besides the numbers.
struct ReportSettings {
    std::vector<std::string> NotesLines;
    char DecimalSeparator = '.'; // of every number the report and the chart print
};

struct Request {
    std::string Analysis; // its name
    std::map<std::string, InputValue> Inputs;
    std::map<std::string, InputValue> Options;
    ReportSettings Report;
    int Threads = 1;        // threads a costly step may use (1: the calling thread only)
    bool WithChart = false; // lay out the chart too
    // Progress and cancellation of the costly steps; null when nobody watches.
    numerics::WorkControl* Work = nullptr;

    const InputValue& Input(const std::string& name) const;
    const InputValue& Option(const std::string& name) const;
};

// One cell of the table: a text, or a number with the decimals its report
// prints (written in full on request), or a list of such numbers (written
// separated by ';', as a list input is given).
struct Cell {
    std::string Text;
    double Value = 0;
    int Decimals = -1; // -1: Text is the cell
    // A list of numbers (one per test, say), written separated by ';', each
    // as a single number is; Value is then unused.
    std::vector<double> Values;
    bool IsList = false;

    static Cell Of(std::string text) { return Cell{std::move(text), 0, -1, {}, false}; }
    static Cell Number(double value, int decimals) { return Cell{{}, value, decimals, {}, false}; }
    static Cell List(std::vector<double> values, int decimals) {
        return Cell{{}, 0, decimals, std::move(values), true};
    }
    // The number, or each number of the list joined by ';', through `format`.
    template <typename Format> std::string Written(Format format) const {
        if (!IsList)
            return format(Value);
        std::string text;
        for (std::size_t i = 0; i < Values.size(); ++i)
            text += (i ? ";" : "") + format(Values[i]);
        return text;
    }
};

struct Outcome {
    // The report's lines without line ends (UTF-8); a front end that shows it
    // after another report puts numerics::kReportSeparator before it.
    std::vector<std::string> ReportLines;
    // What the user is warned of, in order: the inputs given that the
    // request's variant does not use (added by the entry point, for every
    // analysis alike), the statistics' warnings as they arose (the normal
    // integration's "Too many steps"), then the analysis's own notes on the
    // inputs. Every front end shows these and no others.
    std::vector<std::string> Warnings;
    std::vector<Cell> Cells;                 // one per column of ColumnsFor(request)
    std::optional<chart::ChartLayout> Chart; // when the request asked for it
};

struct Analysis {
    std::string Name;    // for the command line and the page
    std::string Title;   // for menus and headings
    std::string Summary; // one or two sentences: what it answers
    // The form's sections in order; every input and option names one.
    std::vector<SectionSpec> Sections;
    std::vector<InputSpec> Inputs;
    std::vector<InputSpec> Options; // settings of the run (flags are Choice "off"/"on")
    // A template's rows, one per variant: each the choice words that select
    // it and the texts that differ from the inputs' Example; the inputs the
    // variant does not use are left blank. Empty: one row of the Examples.
    struct ExampleRow {
        std::map<std::string, std::string> Texts;
    };
    std::vector<ExampleRow> ExampleRows;
    std::vector<OutputSpec> Outputs;
    std::vector<TestSpec> Tests; // the single tests among the outputs
    // One sentence: what the analysis's chart shows, for the chart's caption.
    std::string ChartCaption;
    // A CSV without a header row gives the required inputs that have no
    // default, in declared order (files made for the first analysis).
    bool HeaderOptional = false;
    // Computes a checked request. Throws distrib::ArgumentError or
    // distrib::FloatingPointError (the statistics'), std::bad_alloc, and
    // numerics::WorkCancelled once request.Work is cancelled.
    Outcome (*Run)(const Request& request) = nullptr;

    const InputSpec* FindInput(const std::string& name) const;
    const InputSpec* FindOption(const std::string& name) const;
};

// The columns the table holds for `request`'s options, in order.
std::vector<const OutputSpec*> ColumnsFor(const Analysis& analysis,
                                          const std::map<std::string, InputValue>& options);

// True when a flag option is on.
bool IsOn(const std::map<std::string, InputValue>& options, const std::string& name);

} // namespace analyses
