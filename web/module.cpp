// SPDX-License-Identifier: BSD-3-Clause
// The web page's entry points into the core, compiled to WebAssembly: the
// field checks, one Compute (report lines and chart), and the batch command
// on a CSV text. Strings cross as UTF-8; each answer is one string whose
// parts are separated by the record separator (0x1E), valid until the next
// call. web/site/core.js wraps these for the page's worker.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "analysis/field_table.h"
#include "analysis/report.h"
#include "analysis/vocabulary.h"
#include "batch/batch_job.h"
#include "batch/batch_options.h"
#include "batch/failures.h"
#include "chart/chart_svg.h"
#include "distrib/errors.h"
#include "input/field_reading.h"
#include "montecarlo/bayes_estimates.h"

namespace {

constexpr char kSeparator = '\x1E';

std::string gAnswer;

const char* Answer(std::string text) {
    gAnswer = std::move(text);
    return gAnswer.c_str();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i > 0 ? separator : "") + parts[i];
    return text;
}

// Tells the page's worker how far a batch run has got.
EM_JS(void, ReportBatchProgress, (double rows), {
    if (Module["onBatchProgress"])
        Module["onBatchProgress"](rows);
});

// The Bayesian estimates' parts of a request, from part `first` on: "1" when
// on (absent or anything else: off), the prior ("calibrated" or "standard"),
// the iterations and the seed (absent or empty: the defaults). False when a
// part present is not one of these.
bool ReadBayesRequest(const std::vector<std::string>& parts, std::size_t first, bool& on,
                      montecarlo::BayesOptions& options) {
    const auto part = [&](std::size_t k) -> const std::string* {
        return parts.size() > first + k && !parts[first + k].empty() ? &parts[first + k] : nullptr;
    };
    on = part(0) != nullptr && *part(0) == "1";
    options = montecarlo::BayesOptions{};
    options.Threads = 1; // no threads in the page's worker
    if (const std::string* prior = part(1)) {
        if (*prior == "standard")
            options.Prior = montecarlo::BayesPrior::Standard;
        else if (*prior != "calibrated")
            return false;
    }
    std::uint64_t value = 0;
    if (const std::string* iterations = part(2)) {
        if (!analysis::ParseWholeNumber(
                *iterations, 1, static_cast<std::uint64_t>(montecarlo::kMaxBayesIterations), value))
            return false;
        options.Iterations = static_cast<std::int64_t>(value);
    }
    if (const std::string* seed = part(3)) {
        if (!analysis::ParseWholeNumber(*seed, 0, UINT64_MAX, value))
            return false;
        options.Seed = value;
    }
    return true;
}

// The analysis's options from the page's Bayesian parts.
std::map<std::string, std::string> BayesOptionTexts(bool on,
                                                    const montecarlo::BayesOptions& options) {
    return {{"bayes", on ? "on" : "off"},
            {"prior", montecarlo::BayesPriorName(options.Prior)},
            {"iterations", std::to_string(options.Iterations)},
            {"seed", std::to_string(options.Seed)}};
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

struct PageProgress final : batch::ProgressSink {
    void RowDone(std::size_t rowsSoFar) override {
        ReportBatchProgress(static_cast<double>(rowsSoFar));
    }
};

} // namespace

extern "C" {

// The eight captions, then the eight CSV column names, one per line.
EMSCRIPTEN_KEEPALIVE const char* veskarn_fields() {
    std::vector<std::string> lines;
    for (const analysis::FieldSpec& field : analysis::kFields)
        lines.emplace_back(field.Caption);
    for (const analysis::FieldSpec& field : analysis::kFields)
        lines.emplace_back(field.Column);
    return Answer(Join(lines, "\n"));
}

// The longest text a field takes, and the two messages of the typing checks.
EMSCRIPTEN_KEEPALIVE int veskarn_max_input_length() {
    return input::kMaxInputLength;
}
EMSCRIPTEN_KEEPALIVE const char* veskarn_typing_messages() {
    return Answer(std::string(input::kNumericOnlyMessage) + kSeparator + input::kMaxLengthMessage);
}
EMSCRIPTEN_KEEPALIVE int veskarn_is_numeric_key(std::uint32_t key) {
    return input::IsNumericKey(static_cast<char32_t>(key)) ? 1 : 0;
}

// "" when field `index` would be accepted as `text`, else its message, its
// numbers written with `separator` as the decimal separator; the text may
// hold `separator` in place of the point.
EMSCRIPTEN_KEEPALIVE const char* veskarn_check_field(int index, const char* text, int separator) {
    if (index < 0 || index >= analysis::kFieldCount)
        return Answer("");
    const char decimal = separator == ',' ? ',' : '.';
    std::string read;
    const input::FieldReading reading = ReadPageField(index, text, decimal, read);
    return Answer(reading.Ok() ? std::string() : input::MessageFor(*reading.Error, decimal));
}

// request: the eight field texts, "rsdt" or "udt", the decimal separator,
// "1" when the results already hold text, then the notes joined by newlines,
// and optionally the Bayesian estimates: "1" for on, the prior ("calibrated"
// or "standard"), the iterations and the seed (parts absent: off, and the
// defaults), separated by 0x1E. With the estimates on, the report lines are
// the classical report's followed by the BAYESIAN ESTIMATES section, and the
// chart shows each task's credible interval. Answer: "ok", the report lines
// joined by newlines, the chart's SVG; or "field", the field's index, its
// message; or "error", "-1", the statistics' message with a full stop.
EMSCRIPTEN_KEEPALIVE const char* veskarn_compute(const char* request) {
    const std::vector<std::string> parts = Split(request, kSeparator);
    bool bayes = false;
    montecarlo::BayesOptions bayesOptions;
    if (parts.size() < 12 || parts.size() > 16 || !ReadBayesRequest(parts, 12, bayes, bayesOptions))
        return Answer(std::string("error") + kSeparator + "-1" + kSeparator + "Bad request.");
    // The user's separator, for the field messages as for the report; the
    // fields take it as well as the point.
    const char decimal = parts[9].size() == 1 ? parts[9][0] : '.';
    const analyses::Analysis& dissociation = *analyses::FindAnalysis(analyses::kDefaultAnalysis);
    std::map<std::string, std::string> texts;
    for (std::size_t i = 0; i < analysis::kFields.size(); ++i) {
        std::string& read = texts[analysis::kFields[i].Column];
        const input::FieldReading reading =
            ReadPageField(static_cast<int>(i), parts[i], decimal, read);
        if (!reading.Ok())
            return Answer(std::string("field") + kSeparator + std::to_string(i) + kSeparator +
                          input::MessageFor(*reading.Error, decimal));
    }
    texts["test"] = parts[8] == "udt" ? "udt" : "rsdt";
    analyses::RequestReading reading = analyses::ReadRequest(
        dissociation, texts, BayesOptionTexts(bayes, bayesOptions), input::FieldSource::Worksheet);
    if (!reading.Ok())
        return Answer(std::string("error") + kSeparator + "-1" + kSeparator + "Bad request.");
    analyses::Request& compute = reading.Read;
    if (!parts[11].empty())
        compute.Report.NotesLines = Split(parts[11], '\n');
    compute.WithChart = true;
    compute.Report.DecimalSeparator = decimal;
    try {
        const analyses::Outcome outcome = analyses::Run(compute);
        std::vector<std::string> lines;
        if (parts[10] == "1")
            lines.emplace_back(analysis::kReportSeparator);
        lines.insert(lines.end(), outcome.ReportLines.begin(), outcome.ReportLines.end());
        return Answer(std::string("ok") + kSeparator + Join(lines, "\n") + kSeparator +
                      chart::ChartSvg(*outcome.Chart));
    } catch (const distrib::Error& e) {
        return Answer(std::string("error") + kSeparator + "-1" + kSeparator +
                      analysis::WithFullStop(e.Message(decimal)));
    } catch (const std::bad_alloc&) {
        // The estimates keep their draws: many iterations may not fit.
        return Answer(std::string("error") + kSeparator + "-1" + kSeparator +
                      "Not enough memory for the Bayesian estimates.");
    }
}

// csv: the file's text. options: "report" or "csv", "printed" or "full",
// "rsdt" or "udt", then the notes joined by newlines, and optionally the
// Bayesian estimates as the batch command's --bayes takes them: "1" for on,
// the prior ("calibrated" or "standard"), the iterations and the seed (parts
// absent: off, and the command's defaults), separated by 0x1E.
// Answer: the output, the messages (one line each, as the batch command
// writes them on its error stream without its name), the exit status, the
// rows computed and the rows refused; a Bayesian part out of range gives the
// message "Bad request." and status 2.
EMSCRIPTEN_KEEPALIVE const char* veskarn_run_batch(const char* csv, const char* options) {
    const std::vector<std::string> parts = Split(options, kSeparator);
    batch::BatchOptions batchOptions;
    // Each row is computed on one thread (Bayes.Threads 1), as the command
    // does, so its draws depend only on the seed and its values.
    if (parts.size() > 8 || !ReadBayesRequest(parts, 4, batchOptions.WithBayes, batchOptions.Bayes))
        return Answer(std::string() + kSeparator + "Bad request.\n" + kSeparator + "2" +
                      kSeparator + "0" + kSeparator + "0");
    batchOptions.Format = !parts.empty() && parts[0] == "csv" ? batch::OutputFormat::Csv
                                                              : batch::OutputFormat::Report;
    batchOptions.Numbers = parts.size() > 1 && parts[1] == "full" ? batch::NumberStyle::Full
                                                                  : batch::NumberStyle::Printed;
    batchOptions.Test = parts.size() > 2 && parts[2] == "udt" ? analysis::DifferenceTest::Udt
                                                              : analysis::DifferenceTest::Rsdt;
    if (parts.size() > 3 && !parts[3].empty())
        batchOptions.NotesLines = Split(parts[3], '\n');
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
    for (const std::string& line : Split(err.str(), '\n')) {
        if (line.empty())
            continue;
        messages += (line.rfind(name, 0) == 0 ? line.substr(name.size()) : line) + "\n";
    }
    return Answer(out.str() + kSeparator + messages + kSeparator + std::to_string(status) +
                  kSeparator + std::to_string(summary.RowsDone) + kSeparator +
                  std::to_string(summary.RowsFailed));
}

} // extern "C"
