// SPDX-License-Identifier: BSD-3-Clause
// The web page's entry points into the core, compiled to WebAssembly. Every
// request and answer crosses as JSON with named fields (UTF-8), valid until
// the next call:
//  - veskarn_describe: every analysis's declaration, and what only the core
//    knows (the characters a field takes, the longest text, the typing
//    messages, the notes limit, the header rule of a CSV, the full-stop
//    rule), composed in web/describe_json.cpp;
//  - veskarn_run: one Compute of any analysis (report lines, table cells,
//    chart, warnings, or the input it refuses);
//  - veskarn_check_field: one worksheet field's check;
//  - veskarn_run_batch: the batch command on a CSV text;
//  - veskarn_read_matrix: a correlation matrix read from a file's text.
// web/site/core.js wraps these for the page's worker.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <exception>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/cell_text.h"
#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "batch/analysis_settings.h"
#include "batch/batch_job.h"
#include "batch/batch_options.h"
#include "batch/failures.h"
#include "chart/chart_svg.h"
#include "dissociation/field_table.h"
#include "dissociation/report.h"
#include "dissociation/vocabulary.h"
#include "distrib/errors.h"
#include "input/field_reading.h"
#include "input/matrix_file.h"
#include "numerics/work_control.h"
#include "web/describe_json.h"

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

// Tells the page's worker how far a Compute's costly steps have got (0 to 1).
EM_JS(void, ReportRunProgress, (double fraction), {
    if (Module["onRunProgress"])
        Module["onRunProgress"](fraction);
});

void PassRunProgress(void*, const numerics::WorkControl& work) {
    ReportRunProgress(work.Fraction());
}

// The decimal separator a request names: ',' or '.' (anything else: '.').
char DecimalOf(const json& request) {
    const auto found = request.find("decimal");
    return found != request.end() && found->is_string() && *found == "," ? ',' : '.';
}

// How the page's texts are written: its fields take the user's decimal
// comma as well as the point, so "0,6" and "0.6" are the same number (and
// give the same report); the refusals write numbers with the separator.
analyses::TextRules PageRules(char separator) {
    return analyses::TextRules(input::FieldSource::Worksheet, separator, true);
}

// The page's worksheet field that input `name` of `analysis` is; -1 for none.
int WorksheetFieldOf(const analyses::Analysis& analysis, const std::string& name) {
    if (analysis.Name != analyses::kDefaultAnalysis)
        return -1;
    for (int i = 0; i < dissociation::kFieldCount; ++i)
        if (name == dissociation::kFields[static_cast<std::size_t>(i)].Column)
            return i;
    return -1;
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
    const bool boxText = spec != nullptr && !spec->FieldCheck.empty();
    // A field check's box text stands alone; a one-line message is put
    // after the caption of what it refuses.
    std::string message = refusal.Message;
    if (!boxText && !refusal.MessageNamesInput && spec != nullptr)
        message = spec->Caption + " " + message;
    return {{"input", refusal.Input},
            {"index", refusal.Index},
            {"option", refusal.Index < 0},
            {"caption", spec != nullptr ? spec->Caption : refusal.Input},
            {"worksheetField", WorksheetFieldOf(analysis, refusal.Input)},
            {"message", boxText ? message : numerics::WithFullStop(message)}};
}

json Refused(const analyses::Analysis& analysis, const analyses::Refusal& refusal) {
    return {{"status", "refused"}, {"refusal", RefusalJson(analysis, refusal)}};
}

json Failed(const std::string& message) {
    return {{"status", "error"}, {"message", numerics::WithFullStop(message)}};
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
    analyses::RequestReading reading = analyses::ReadRequest(
        *analysis, Texts(request, "inputs"), Texts(request, "options"), PageRules(decimal));
    if (!reading.Ok())
        return Refused(*analysis, *reading.Refused);
    analyses::Request& compute = reading.Read;
    compute.Report.NotesLines = StringList(request, "notes");
    compute.WithChart = true;
    compute.Report.DecimalSeparator = decimal;
    compute.Threads = 1; // no threads in the page's worker
    // The draws, iterations and studies the user chose report their progress
    // as they go; Cancel on the page ends the worker itself.
    numerics::WorkControl work;
    work.Observe(PassRunProgress, nullptr);
    compute.Work = &work;
    try {
        // The statistics' warnings, then the analysis's own notes.
        const analyses::Outcome outcome = analyses::Run(compute);
        const std::vector<std::string>& warnings = outcome.Warnings;
        json lines = json::array();
        if (Flag(request, "afterReport"))
            lines.push_back(numerics::kReportSeparator);
        for (const std::string& line : outcome.ReportLines)
            lines.push_back(line);
        json cells = json::array();
        const std::vector<const analyses::OutputSpec*> columns =
            analyses::ColumnsFor(*analysis, compute.Options);
        for (std::size_t i = 0; i < outcome.Cells.size() && i < columns.size(); ++i) {
            const analyses::Cell& cell = outcome.Cells[i];
            cells.push_back(
                {{"column", columns[i]->Column},
                 {"printed", analyses::CellText(cell, analyses::CellNumbers::Printed, decimal)},
                 {"full", analyses::CellText(cell, analyses::CellNumbers::Full)}});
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
    } catch (const numerics::WorkCancelled& e) {
        return {{"status", "cancelled"}, {"message", e.what()}};
    }
}

// The batch command's options from a batch request, the analysis's settings
// by their declared names, checked as the command checks its own line; the
// message when the request cannot be used.
std::optional<std::string> BatchOptionsOf(const json& request, batch::BatchOptions& options) {
    const auto text = [&](const char* key, const char* otherwise) {
        const auto found = request.find(key);
        return found != request.end() && found->is_string() ? found->get<std::string>()
                                                            : std::string(otherwise);
    };
    options.Analysis = text("analysis", analyses::kDefaultAnalysis);
    options.Format =
        text("format", "report") == "csv" ? batch::OutputFormat::Csv : batch::OutputFormat::Report;
    options.Numbers = text("numbers", "printed") == "full" ? batch::NumberStyle::Full
                                                           : batch::NumberStyle::Printed;
    options.NotesLines = StringList(request, "notes");
    const analyses::Analysis* analysis = analyses::FindAnalysis(options.Analysis);
    if (analysis == nullptr)
        return "there is no analysis \"" + options.Analysis + "\"";
    std::map<std::string, std::string> settings = Texts(request, "options");
    // The page's older request names the difference test at the top.
    const auto test = request.find("test");
    if (test != request.end() && test->is_string() && batch::FindSetting(*analysis, "test"))
        settings.emplace("test", test->get<std::string>());
    try {
        for (const auto& [name, value] : settings)
            batch::SetAnalysisSetting(options, name, value);
    } catch (const batch::UsageError& e) {
        return std::string(e.what());
    }
    if (const auto refused = batch::CheckAnalysisSettings(options))
        return RefusalJson(*analysis, *refused)["message"].get<std::string>();
    return std::nullopt;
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
    return Answer(web::DescribeJson());
}

// One Compute. request: { analysis (default: the worksheet's), inputs: {name:
// text}, options: {name: text}, notes: [lines], decimal: "." or ",",
// afterReport: true when the results already hold a report }. Inputs and
// options left out take their defaults; with the decimal comma, numbers take
// it as well as the point. Answer: { status: "ok", reportLines, cells:
// [{column, printed, full}], warnings, chartSvg } | { status: "refused",
// refusal: {input, index, option, caption, worksheetField, message} } |
// { status: "error", message } | { status: "cancelled", message }. While the
// costly steps run, Module.onRunProgress(fraction) is called after each
// block of their work.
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
    if (index < 0 || index >= dissociation::kFieldCount) {
        gAnswer.clear();
        return gAnswer.c_str();
    }
    const char decimal = separator == ',' ? ',' : '.';
    const std::optional<analyses::Refusal> refused = analyses::CheckInput(
        *analyses::FindAnalysis(analyses::kDefaultAnalysis),
        dissociation::kFields[static_cast<std::size_t>(index)].Column, text, PageRules(decimal));
    gAnswer = refused ? refused->Message : std::string();
    return gAnswer.c_str();
}

// csv: the file's text. options: { analysis, format: "report" or "csv",
// numbers: "printed" or "full", notes: [lines], options: {name: text} }:
// options by the names the analysis declares, of its options (the batch
// command's --NAME VALUE: bayes, prior, iterations, seed for the first
// analysis) and of its inputs with a default (test: the difference test of
// the rows that leave it blank). A top-level test is still taken as
// options.test where the analysis has that input. Answer: { output, errors
// (one line each, as the batch command writes them on its error stream
// without its name), status (the exit status), rowsDone, rowsFailed }; a name
// the analysis does not declare gives the command's message, a text its
// declaration refuses the option's message, each with status 2.
EMSCRIPTEN_KEEPALIVE const char* veskarn_run_batch(const char* csv, const char* options) {
    const json request = json::parse(options, nullptr, /*allow_exceptions=*/false);
    if (!request.is_object())
        return Answer(BatchAnswer("", "Bad request.\n", 2, {}));
    batch::BatchOptions batchOptions;
    if (const std::optional<std::string> refused = BatchOptionsOf(request, batchOptions))
        return Answer(BatchAnswer("", *refused + "\n", 2, {}));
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
                       {"message", numerics::WithFullStop(matrix.Error)},
                       {"row", matrix.Row},
                       {"column", matrix.Column}});
    return Answer({{"status", "ok"},
                   {"size", matrix.Size},
                   {"lowerTriangle", matrix.LowerTriangle},
                   {"texts", matrix.Texts}});
}

} // extern "C"
