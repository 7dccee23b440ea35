// SPDX-License-Identifier: BSD-3-Clause
// The web page's entry points into the core, compiled to WebAssembly. Every
// request and answer crosses as JSON with named fields (UTF-8), valid until
// the next call:
//  - veskarn_describe: every analysis's declaration, and what only the core
//    knows (the characters a field takes, the longest text, the typing
//    messages, the notes limit, the header rule of a CSV, the full-stop rule);
//  - veskarn_run: one Compute of any analysis (report lines, table cells,
//    chart, warnings, or the input it refuses);
//  - veskarn_check_field: one worksheet field's check;
//  - veskarn_run_batch: the batch command on a CSV text;
//  - veskarn_read_matrix: a correlation matrix read from a file's text.
// web/site/core.js wraps these for the page's worker.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/description.h"
#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "analysis/field_table.h"
#include "analysis/report.h"
#include "analysis/vocabulary.h"
#include "batch/batch_job.h"
#include "batch/batch_options.h"
#include "batch/column_layout.h"
#include "batch/failures.h"
#include "batch/table_writer.h"
#include "chart/chart_svg.h"
#include "distrib/errors.h"
#include "input/field_reading.h"
#include "input/matrix_file.h"
#include "montecarlo/bayes_estimates.h"

namespace {

using nlohmann::json;

std::string gAnswer;

const char* Answer(const json& answer) {
    // Texts that are not valid UTF-8 (a file's own bytes quoted in a
    // message) are passed with the bad bytes replaced, never thrown on.
    gAnswer = answer.dump(-1, ' ', false, json::error_handler_t::replace);
    return gAnswer.c_str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

// Tells the page's worker how far a batch run has got.
EM_JS(void, ReportBatchProgress, (double rows), {
    if (Module["onBatchProgress"])
        Module["onBatchProgress"](rows);
});

const char* KindName(analyses::InputKind kind) {
    switch (kind) {
    case analyses::InputKind::Number:
        return "number";
    case analyses::InputKind::WholeNumber:
        return "whole-number";
    case analyses::InputKind::Correlation:
        return "correlation";
    case analyses::InputKind::Choice:
        return "choice";
    case analyses::InputKind::NumberList:
        return "number-list";
    case analyses::InputKind::CorrelationMatrix:
        return "correlation-matrix";
    }
    return "number";
}

// A limit, or null where there is none (JSON has no infinity).
json Limit(double value) {
    return std::isfinite(value) ? json(value) : json(nullptr);
}

json InputJson(const analyses::InputSpec& spec) {
    return {{"name", spec.Name},
            {"caption", spec.Caption},
            {"kind", KindName(spec.Kind)},
            {"kindText", analyses::KindText(spec)},
            {"meaning", spec.Meaning},
            {"minimum", Limit(spec.Minimum)},
            {"maximum", Limit(spec.Maximum)},
            {"minimumIncluded", spec.MinimumIncluded},
            {"maximumIncluded", spec.MaximumIncluded},
            {"choices", spec.Choices},
            {"sizedBy", spec.SizedBy},
            {"default", spec.Default},
            {"formDefault", spec.FormDefault},
            {"required", spec.Required},
            {"example", spec.Example},
            {"worksheetField", spec.WorksheetField}};
}

json AnalysisJson(const analyses::Analysis& analysis) {
    json inputs = json::array();
    for (const analyses::InputSpec& spec : analysis.Inputs)
        inputs.push_back(InputJson(spec));
    json options = json::array();
    for (const analyses::InputSpec& spec : analysis.Options)
        options.push_back(InputJson(spec));
    json outputs = json::array();
    for (const analyses::OutputSpec& output : analysis.Outputs)
        outputs.push_back(
            {{"column", output.Column}, {"meaning", output.Meaning}, {"option", output.Option}});
    return {{"name", analysis.Name},
            {"title", analysis.Title},
            {"summary", analysis.Summary},
            {"headerOptional", analysis.HeaderOptional},
            {"inputs", inputs},
            {"options", options},
            {"outputs", outputs}};
}

// The decimal separator a request names: ',' or '.' (anything else: '.').
char DecimalOf(const json& request) {
    const auto found = request.find("decimal");
    return found != request.end() && found->is_string() && *found == "," ? ',' : '.';
}

// Field `index` as the page reads it: the user's decimal comma is taken as
// well as the point, so "0,6" and "0.6" are the same number. `read` gets
// the text with its separator made a point, which the report echoes, so both
// give the same report. A text that is not a number is quoted as typed.
input::FieldReading ReadPageField(int index, const std::string& text, char separator,
                                  std::string& read) {
    read = text;
    if (separator == ',')
        std::replace(read.begin(), read.end(), ',', '.');
    input::FieldReading reading =
        input::ReadField(index, read, analysis::kFields[static_cast<std::size_t>(index)].Caption);
    if (!reading.Ok() && reading.Error->Problem == input::FieldProblem::NotNumeric)
        reading.Error->Text = text;
    return reading;
}

// The texts of a JSON object of strings (numbers are taken as their text).
std::map<std::string, std::string> Texts(const json& request, const char* key) {
    std::map<std::string, std::string> texts;
    const auto found = request.find(key);
    if (found == request.end() || !found->is_object())
        return texts;
    for (const auto& [name, value] : found->items()) {
        if (value.is_string())
            texts[name] = value.get<std::string>();
        else if (value.is_number_integer() || value.is_number_unsigned())
            texts[name] = value.dump();
        else if (value.is_boolean())
            texts[name] = value.get<bool>() ? "on" : "off";
    }
    return texts;
}

std::vector<std::string> StringList(const json& request, const char* key) {
    std::vector<std::string> list;
    const auto found = request.find(key);
    if (found == request.end() || !found->is_array())
        return list;
    for (const json& item : *found)
        if (item.is_string())
            list.push_back(item.get<std::string>());
    return list;
}

bool Flag(const json& request, const char* key) {
    const auto found = request.find(key);
    return found != request.end() && found->is_boolean() && found->get<bool>();
}

json RefusalJson(const analyses::Analysis& analysis, const analyses::Refusal& refusal) {
    const analyses::InputSpec* spec =
        refusal.Index >= 0 ? analysis.FindInput(refusal.Input) : analysis.FindOption(refusal.Input);
    const bool worksheetField = spec != nullptr && spec->WorksheetField >= 0;
    // The worksheet's own box text stands alone; a one-line message is
    // put after the caption of what it refuses.
    std::string message = refusal.Message;
    if (!worksheetField && !refusal.MessageNamesInput && spec != nullptr)
        message = spec->Caption + " " + message;
    return {{"input", refusal.Input},
            {"index", refusal.Index},
            {"option", refusal.Index < 0},
            {"caption", spec != nullptr ? spec->Caption : refusal.Input},
            {"worksheetField", spec != nullptr ? spec->WorksheetField : -1},
            {"message", worksheetField ? message : analysis::WithFullStop(message)}};
}

json Refused(const analyses::Analysis& analysis, const analyses::Refusal& refusal) {
    return {{"status", "refused"}, {"refusal", RefusalJson(analysis, refusal)}};
}

json Failed(const std::string& message) {
    return {{"status", "error"}, {"message", analysis::WithFullStop(message)}};
}

json RunRequest(const json& request) {
    const auto name = request.find("analysis");
    const analyses::Analysis* analysis = analyses::FindAnalysis(
        name != request.end() && name->is_string() ? name->get<std::string>()
                                                   : analyses::kDefaultAnalysis);
    if (analysis == nullptr)
        return Failed("There is no analysis \"" + name->get<std::string>() + "\"");
    // The user's separator, for the messages as for the report; the numbers
    // take it as well as the point.
    const char decimal = DecimalOf(request);
    std::map<std::string, std::string> texts = Texts(request, "inputs");
    for (std::size_t i = 0; i < analysis->Inputs.size(); ++i) {
        const analyses::InputSpec& spec = analysis->Inputs[i];
        const auto text = texts.find(spec.Name);
        if (spec.WorksheetField >= 0) {
            // The worksheet's fields keep their own checks and box texts.
            std::string read;
            const input::FieldReading reading =
                ReadPageField(spec.WorksheetField,
                              text == texts.end() ? std::string() : text->second, decimal, read);
            if (!reading.Ok())
                return Refused(*analysis,
                               analyses::Refusal{spec.Name, static_cast<int>(i),
                                                 input::MessageFor(*reading.Error, decimal)});
            texts[spec.Name] = read;
        } else if (decimal == ',' && text != texts.end() &&
                   spec.Kind != analyses::InputKind::Choice) {
            std::replace(text->second.begin(), text->second.end(), ',', '.');
        }
    }
    analyses::RequestReading reading = analyses::ReadRequest(
        *analysis, texts, Texts(request, "options"), input::FieldSource::Worksheet);
    if (!reading.Ok())
        return Refused(*analysis, *reading.Refused);
    analyses::Request& compute = reading.Read;
    compute.Report.NotesLines = StringList(request, "notes");
    compute.WithChart = true;
    compute.Report.DecimalSeparator = decimal;
    compute.Threads = 1; // no threads in the page's worker
    try {
        // The statistics' warnings, then the analysis's own notes.
        const analyses::Outcome outcome = analyses::Run(compute);
        const std::vector<std::string>& warnings = outcome.Warnings;
        json lines = json::array();
        if (Flag(request, "afterReport"))
            lines.push_back(analysis::kReportSeparator);
        for (const std::string& line : outcome.ReportLines)
            lines.push_back(line);
        json cells = json::array();
        const std::vector<const analyses::OutputSpec*> columns =
            analyses::ColumnsFor(*analysis, compute.Options);
        for (std::size_t i = 0; i < outcome.Cells.size() && i < columns.size(); ++i) {
            const analyses::Cell& cell = outcome.Cells[i];
            const bool text = cell.Decimals < 0;
            const auto printed = [&cell, decimal](double v) {
                return analysis::FormatFixed(v, cell.Decimals, decimal);
            };
            const auto full = [](double v) { return batch::ShortestRoundTrip(v); };
            cells.push_back({{"column", columns[i]->Column},
                             {"printed", text ? cell.Text : cell.Written(printed)},
                             {"full", text ? cell.Text : cell.Written(full)}});
        }
        return {{"status", "ok"},
                {"reportLines", lines},
                {"cells", cells},
                {"warnings", warnings},
                {"chartSvg", outcome.Chart ? chart::ChartSvg(*outcome.Chart) : std::string()}};
    } catch (const distrib::Error& e) {
        return Failed(e.Message(decimal));
    } catch (const std::bad_alloc&) {
        // The estimates keep their draws: many iterations may not fit.
        return Failed("Not enough memory for the Bayesian estimates.");
    }
}

struct PageProgress final : batch::ProgressSink {
    void RowDone(std::size_t rowsSoFar) override {
        ReportBatchProgress(static_cast<double>(rowsSoFar));
    }
};

json BatchAnswer(const std::string& output, const std::string& messages, int status,
                 const batch::BatchSummary& summary) {
    return {{"output", output},
            {"errors", messages},
            {"status", status},
            {"rowsDone", summary.RowsDone},
            {"rowsFailed", summary.RowsFailed}};
}

} // namespace

extern "C" {

// Every analysis's declaration, the program's own first, and what the page
// must know to read and check as the core does.
EMSCRIPTEN_KEEPALIVE const char* veskarn_describe() {
    json analysesList = json::array();
    for (const analyses::Analysis* analysis : analyses::AllAnalyses())
        analysesList.push_back(AnalysisJson(*analysis));
    return Answer(
        {{"analyses", analysesList},
         {"defaultAnalysis", analyses::kDefaultAnalysis},
         // The worksheet's key filter and length limit, with their refusals.
         {"numericChars", std::string(input::kNumericKeys)},
         {"maxInputLength", input::kMaxInputLength},
         {"messages",
          {{"numericOnly", input::kNumericOnlyMessage}, {"maxLength", input::kMaxLengthMessage}}},
         // The notes: at most this many characters, a line break counting as two.
         {"notesMaxLength", analysis::kNotesMaxLength},
         {"reportSeparator", analysis::kReportSeparator},
         // A CSV's first record is its header unless its first field, without
         // the blanks around it, starts with one of these.
         {"numberStartChars", batch::kNumberStartChars},
         // A message that does not end with this gets it added.
         {"fullStop", analysis::WithFullStop("")},
         // What a matrix file may hold, for the guidance beside a matrix's grid.
         {"matrixFileGuidance", input::kMatrixFileGuidance}});
}

// One Compute. request: { analysis (default: the worksheet's), inputs: {name:
// text}, options: {name: text}, notes: [lines], decimal: "." or ",",
// afterReport: true when the results already hold a report }. Inputs and
// options left out take their defaults; with the decimal comma, numbers take
// it as well as the point. Answer: { status: "ok", reportLines, cells:
// [{column, printed, full}], warnings, chartSvg } | { status: "refused",
// refusal: {input, index, option, caption, worksheetField, message} } |
// { status: "error", message }.
EMSCRIPTEN_KEEPALIVE const char* veskarn_run(const char* request) {
    const json parsed = json::parse(request, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object())
        return Answer(Failed("Bad request"));
    return Answer(RunRequest(parsed));
}

// "" when worksheet field `index` would be accepted as `text`, else its
// message, its numbers written with `separator` as the decimal separator;
// the text may hold `separator` in place of the point.
EMSCRIPTEN_KEEPALIVE const char* veskarn_check_field(int index, const char* text, int separator) {
    if (index < 0 || index >= analysis::kFieldCount) {
        gAnswer.clear();
        return gAnswer.c_str();
    }
    const char decimal = separator == ',' ? ',' : '.';
    std::string read;
    const input::FieldReading reading = ReadPageField(index, text, decimal, read);
    gAnswer = reading.Ok() ? std::string() : input::MessageFor(*reading.Error, decimal);
    return gAnswer.c_str();
}

// csv: the file's text. options: { analysis, format: "report" or "csv",
// numbers: "printed" or "full", test: "rsdt" or "udt", notes: [lines],
// options: {name: text} (the analysis's options, as the batch command's
// --bayes, --prior, --iterations and --seed set them) }.
// Answer: { output, errors (one line each, as the batch command writes them
// on its error stream without its name), status (the exit status), rowsDone,
// rowsFailed }; an option the analysis refuses gives its message and status 2.
EMSCRIPTEN_KEEPALIVE const char* veskarn_run_batch(const char* csv, const char* options) {
    const json request = json::parse(options, nullptr, /*allow_exceptions=*/false);
    const auto text = [&](const char* key, const char* otherwise) {
        const auto found = request.is_object() ? request.find(key) : request.end();
        return found != request.end() && found->is_string() ? found->get<std::string>()
                                                            : std::string(otherwise);
    };
    batch::BatchOptions batchOptions;
    batchOptions.Analysis = text("analysis", analyses::kDefaultAnalysis);
    batchOptions.Format =
        text("format", "report") == "csv" ? batch::OutputFormat::Csv : batch::OutputFormat::Report;
    batchOptions.Numbers = text("numbers", "printed") == "full" ? batch::NumberStyle::Full
                                                                : batch::NumberStyle::Printed;
    if (!request.is_object() ||
        !analysis::ParseDifferenceTest(text("test", "rsdt"), batchOptions.Test))
        return Answer(BatchAnswer("", "Bad request.\n", 2, {}));
    batchOptions.NotesLines = StringList(request, "notes");
    const analyses::Analysis* analysis = analyses::FindAnalysis(batchOptions.Analysis);
    if (analysis == nullptr)
        return Answer(
            BatchAnswer("", "there is no analysis \"" + batchOptions.Analysis + "\"\n", 2, {}));
    // The analysis's options as the command line would set them; each row is
    // computed on one thread (Bayes.Threads 1), as the command does, so its
    // draws depend only on the seed and its values.
    std::map<std::string, analyses::InputValue> read;
    if (const auto refused = analyses::ReadOptions(*analysis, Texts(request, "options"), read)) {
        const json refusal = RefusalJson(*analysis, *refused);
        return Answer(BatchAnswer("", refusal["message"].get<std::string>() + "\n", 2, {}));
    }
    // Any analysis may declare them (draws and a seed of its own Monte Carlo
    // tests); one that does not keeps the command's defaults.
    batchOptions.WithBayes = analyses::IsOn(read, "bayes");
    montecarlo::ParseBayesPrior(read["prior"].Word, batchOptions.Bayes.Prior);
    std::uint64_t whole = 0;
    if (analysis::ParseWholeNumber(read["iterations"].Text, 1,
                                   static_cast<std::uint64_t>(montecarlo::kMaxBayesIterations),
                                   whole)) {
        batchOptions.Bayes.Iterations = static_cast<std::int64_t>(whole);
        batchOptions.IterationsGiven = true;
    }
    if (analysis::ParseWholeNumber(read["seed"].Text, 0, UINT64_MAX, whole))
        batchOptions.Bayes.Seed = whole;
    batchOptions.Jobs = 1; // no threads in the page's worker
    std::istringstream in{std::string(csv)};
    std::ostringstream out, err;
    PageProgress progress;
    int status = 0;
    batch::BatchSummary summary;
    try {
        summary = batch::RunBatch(batchOptions, in, out, err, &progress, nullptr);
        status = summary.RowsFailed > 0 ? 1 : 0;
    } catch (const batch::InputError& e) {
        err << "veskarn-batch: " << e.what() << "\n";
        status = 2;
    } catch (...) {
        // As the command ends its run: a row's own failures never reach here.
        err << "veskarn-batch: " << batch::RunFailureMessage(std::current_exception()) << "\n";
        status = 2;
    }
    // The page names no program: the messages lose the command's name.
    std::string messages;
    const std::string name = "veskarn-batch: ";
    for (const std::string& line : Lines(err.str())) {
        if (line.empty())
            continue;
        messages += (line.rfind(name, 0) == 0 ? line.substr(name.size()) : line) + "\n";
    }
    return Answer(BatchAnswer(out.str(), messages, status, summary));
}

// A correlation matrix file's text read for a matrix of `size` rows (0: as
// many as the file holds). Answer: { status: "ok", size, lowerTriangle,
// texts: [every cell's text, row by row] } | { status: "refused", message,
// row, column (the cell at fault, counted from 1; 0 for none) }.
EMSCRIPTEN_KEEPALIVE const char* veskarn_read_matrix(const char* text, int size) {
    const input::MatrixReading matrix =
        input::ReadMatrixFile(text, size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!matrix.Ok())
        return Answer({{"status", "refused"},
                       {"message", analysis::WithFullStop(matrix.Error)},
                       {"row", matrix.Row},
                       {"column", matrix.Column}});
    return Answer({{"status", "ok"},
                   {"size", matrix.Size},
                   {"lowerTriangle", matrix.LowerTriangle},
                   {"texts", matrix.Texts}});
}

} // extern "C"
