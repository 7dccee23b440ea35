#include "batch/batch_job.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <ostream>
#include <sstream>

#include "analysis/analysis_run.h"
#include "analysis/probability.h"
#include "app/platform.h"
#include "app/program_texts.h"
#include "batch/csv_reader.h"
#include "distrib/errors.h"
#include "worksheet/field_captions.h"
#include "worksheet/field_validation.h"

#ifndef VESKARN_VERSION
#define VESKARN_VERSION "0"
#endif

namespace batch {

namespace {

constexpr int kRequiredColumns = worksheet::kInputFieldCount;

// The column names of the eight worksheet fields, in field order.
constexpr std::array<const char*, kRequiredColumns> kColumnNames = {
    "mean_x", "sd_x", "mean_y", "sd_y", "r", "n", "case_x", "case_y"};

// The worksheet's input routines announce every refusal through the platform
// layer. Here there is no window: the message is kept for the error line.
class MessageCollector final : public Platform {
public:
    void ShowWarning(QWidget*, const QString& text, const QString&) override { last = text; }
    bool ConfirmExit(QWidget*) override { return false; }
    void Beep() override {}
    void ShowErrorBox(QWidget*, const QString& message) override { last = message; }
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return QString();
    }
    void Quit() override {}

    QString last;
};

std::string Trim(const std::string& text) {
    const auto notBlank = [](unsigned char c) { return !std::isspace(c); };
    auto first = std::find_if(text.begin(), text.end(), notBlank);
    auto last = std::find_if(text.rbegin(), text.rend(), notBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Message boxes break their text over lines; an error line holds it on one.
std::string Flatten(const QString& message) {
    std::string flat;
    bool lastWasBreak = false;
    for (const char c : message.toLatin1().toStdString()) {
        if (c == '\r' || c == '\n') {
            if (!lastWasBreak && !flat.empty()) {
                flat += ' ';
            }
            lastWasBreak = true;
        } else {
            flat += c;
            lastWasBreak = false;
        }
    }
    while (!flat.empty() && flat.back() == ' ') {
        flat.pop_back();
    }
    return flat;
}

bool StartsWithNumber(const std::string& field) {
    const std::string trimmed = Trim(field);
    if (trimmed.empty()) {
        return false;
    }
    const unsigned char c = static_cast<unsigned char>(trimmed[0]);
    return std::isdigit(c) || c == '-' || c == '.' || c == '+';
}

bool ParseTestName(const std::string& text, analysis::DifferenceTest& test) {
    const std::string name = Lower(Trim(text));
    if (name == "rsdt") {
        test = analysis::DifferenceTest::Rsdt;
        return true;
    }
    if (name == "udt") {
        test = analysis::DifferenceTest::Udt;
        return true;
    }
    return false;
}

const char* TestName(analysis::DifferenceTest test) {
    return test == analysis::DifferenceTest::Udt ? "udt" : "rsdt";
}

const char* VerdictName(analysis::DissociationVerdict verdict) {
    switch (verdict) {
    case analysis::DissociationVerdict::Strong: return "strong";
    case analysis::DissociationVerdict::Classical: return "classical";
    case analysis::DissociationVerdict::Neither: break;
    }
    return "neither";
}

std::string CsvQuote(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Where each column stands in a row.
struct ColumnLayout {
    std::array<std::size_t, kRequiredColumns> Required{};
    int Id = -1;
    int Test = -1;
    std::size_t Width = kRequiredColumns; // the fewest fields a row must have
};

ColumnLayout LayoutFromHeader(const CsvRecord& header) {
    std::map<std::string, std::size_t> positions;
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const std::string name = Lower(Trim(header.Fields[i]));
        if (name.empty()) {
            continue;
        }
        if (!positions.emplace(name, i).second) {
            throw InputError("line " + std::to_string(header.LineNumber) +
                             ": the column \"" + name + "\" is named twice");
        }
    }
    ColumnLayout layout;
    layout.Width = 0;
    for (int k = 0; k < kRequiredColumns; ++k) {
        const auto found = positions.find(kColumnNames[static_cast<std::size_t>(k)]);
        if (found == positions.end()) {
            throw InputError("line " + std::to_string(header.LineNumber) +
                             ": the header has no column \"" +
                             kColumnNames[static_cast<std::size_t>(k)] + "\"");
        }
        layout.Required[static_cast<std::size_t>(k)] = found->second;
        layout.Width = std::max(layout.Width, found->second + 1);
    }
    if (const auto id = positions.find("id"); id != positions.end()) {
        layout.Id = static_cast<int>(id->second);
    }
    if (const auto test = positions.find("test"); test != positions.end()) {
        layout.Test = static_cast<int>(test->second);
    }
    return layout;
}

ColumnLayout HeaderlessLayout() {
    ColumnLayout layout;
    for (std::size_t k = 0; k < layout.Required.size(); ++k) {
        layout.Required[k] = k;
    }
    return layout;
}

void WriteCsvHeader(std::ostream& out) {
    out << "id,test,z_x,z_y,df,difference_t,difference_p,discrepancy_percent,"
           "discrepancy_lower,discrepancy_upper,deficit_x_t,deficit_x_p,"
           "deficit_x_percent_below,deficit_x_lower,deficit_x_upper,deficit_y_t,"
           "deficit_y_p,deficit_y_percent_below,deficit_y_lower,deficit_y_upper,verdict\r\n";
}

void WriteCsvRow(std::ostream& out, const std::string& id, analysis::DifferenceTest test,
                 const analysis::AnalysisResults& r) {
    const auto num = [](double v) { return ShortestRoundTrip(v); };
    const bool udt = test == analysis::DifferenceTest::Udt;
    out << CsvQuote(id) << ',' << TestName(test) << ',' << num(r.ZScoreX) << ','
        << num(r.ZScoreY) << ',' << r.TestDf << ',' << num(r.DifferenceT) << ','
        << num(r.DifferenceP) << ',' << num(r.DiscrepancyPercent) << ','
        << (udt ? num(r.DiscrepancyLower) : std::string()) << ','
        << (udt ? num(r.DiscrepancyUpper) : std::string());
    for (const analysis::DeficitTest* d : {&r.DeficitX, &r.DeficitY}) {
        out << ',' << num(d->T) << ',' << num(d->P) << ',' << num(d->PercentBelow) << ','
            << num(d->Lower) << ',' << num(d->Upper);
    }
    out << ',' << VerdictName(r.Verdict) << "\r\n";
}

} // namespace

std::string ShortestRoundTrip(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string UsageText() {
    return "Usage: veskarn-batch [--test rsdt|udt] [--format report|csv] [--notes TEXT]\n"
           "                     [-o OUTPUT] [INPUT]\n"
           "\n"
           "Runs the worksheet's analysis for every patient (one CSV row each) against\n"
           "the control sample given in the same row.\n"
           "\n"
           "INPUT is a comma-separated file (standard input when absent or \"-\"). A header\n"
           "row names the columns mean_x, sd_x, mean_y, sd_y, r, n, case_x, case_y\n"
           "(required) and id, test (optional), in any order; without a header the eight\n"
           "required columns come in that order. Blank lines and lines starting with #\n"
           "are skipped.\n"
           "\n"
           "  --test rsdt|udt       difference test for rows without a test column\n"
           "                        (default rsdt: revised standardized difference test)\n"
           "  --format report|csv   the results window's report text (default) or a table\n"
           "  --notes TEXT          a notes line for every report (repeatable)\n"
           "  -o OUTPUT             write to OUTPUT instead of standard output\n"
           "  --help                show this text\n"
           "  --version             show the version\n"
           "\n"
           "Exit status: 0 all rows done, 1 some rows failed (reported on standard error),\n"
           "2 the command line or a file could not be used.\n";
}

std::string VersionText() { return std::string("veskarn-batch ") + VESKARN_VERSION + "\n"; }

BatchOptions ParseCommandLine(const std::vector<std::string>& args) {
    BatchOptions options;
    bool inputSeen = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        if (!optionsEnded && arg.rfind("--", 0) == 0 && arg.size() > 2) {
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        const auto takeValue = [&]() -> std::string {
            if (hasInlineValue) {
                return value;
            }
            if (i + 1 >= args.size()) {
                throw UsageError("option " + arg + " needs a value");
            }
            return args[++i];
        };
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            if (inputSeen) {
                throw UsageError("only one INPUT file may be given");
            }
            options.InputPath = arg;
            inputSeen = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            options.ShowHelp = true;
        } else if (arg == "--version") {
            options.ShowVersion = true;
        } else if (arg == "--test") {
            if (!ParseTestName(takeValue(), options.Test)) {
                throw UsageError("--test takes rsdt or udt");
            }
        } else if (arg == "--format") {
            const std::string format = Lower(takeValue());
            if (format == "report") {
                options.Format = OutputFormat::Report;
            } else if (format == "csv") {
                options.Format = OutputFormat::Csv;
            } else {
                throw UsageError("--format takes report or csv");
            }
        } else if (arg == "--notes") {
            options.NotesLines.push_back(takeValue());
        } else if (arg == "-o" || arg == "--output") {
            options.OutputPath = takeValue();
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    return options;
}

BatchSummary RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out,
                      std::ostream& err, ProgressSink* progress) {
    MessageCollector messages;
    ScopedPlatform platform(&messages);

    std::size_t currentLine = 0;
    analysis::ScopedWarningHook warnings([&](const std::string& text) {
        err << "veskarn-batch: line " << currentLine << ": warning: " << text << "\n";
    });

    BatchSummary summary;
    CsvReader reader(in);
    CsvRecord record;
    ColumnLayout layout;
    bool first = true;
    bool reportWritten = false;
    if (options.Format == OutputFormat::Csv) {
        WriteCsvHeader(out);
    }

    const auto fail = [&](std::size_t line, const std::string& column, const std::string& text) {
        err << "veskarn-batch: line " << line;
        if (!column.empty()) {
            err << ", column " << column;
        }
        err << ": " << text << "\n";
        ++summary.RowsFailed;
    };

    try {
        while (reader.Next(record)) {
            if (first) {
                first = false;
                if (!record.Fields.empty() && !StartsWithNumber(record.Fields[0])) {
                    layout = LayoutFromHeader(record);
                    continue;
                }
                layout = HeaderlessLayout();
            }
            currentLine = record.LineNumber;
            if (record.Fields.size() < layout.Width) {
                fail(record.LineNumber, "",
                     "expected at least " + std::to_string(layout.Width) + " columns, found " +
                         std::to_string(record.Fields.size()));
                continue;
            }

            analysis::AnalysisRequest request;
            request.ProgramTitle = kProgramTitle;
            request.NotesLines = options.NotesLines;
            request.WindowHasText = reportWritten;
            request.Inputs.Test = options.Test;
            if (layout.Test >= 0 &&
                static_cast<std::size_t>(layout.Test) < record.Fields.size()) {
                const std::string& testText = record.Fields[static_cast<std::size_t>(layout.Test)];
                if (!Trim(testText).empty() && !ParseTestName(testText, request.Inputs.Test)) {
                    fail(record.LineNumber, "test", "the test must be rsdt or udt, not \"" +
                                                        testText + "\"");
                    continue;
                }
            }

            double values[kRequiredColumns] = {};
            bool ok = true;
            for (int k = 0; k < kRequiredColumns && ok; ++k) {
                const auto ku = static_cast<std::size_t>(k);
                const std::string& text = record.Fields[layout.Required[ku]];
                const char* caption = worksheet::kFieldCaptions[ku];
                messages.last.clear();
                if (!worksheet::ReadFieldValue(k, QString::fromLatin1(text.data(),
                                                                      static_cast<int>(text.size())),
                                               QString::fromLatin1(caption), values[k])) {
                    fail(record.LineNumber, kColumnNames[ku], Flatten(messages.last));
                    ok = false;
                }
                request.Fields[ku] = analysis::InputField{true, caption, text};
            }
            if (!ok) {
                continue;
            }
            request.Inputs = worksheet::InputsFromFieldValues(values, request.Inputs.Test);
            const analysis::AnalysisInputs& inputs = request.Inputs;

            analysis::AnalysisOutcome outcome;
            try {
                outcome = analysis::RunAnalysis(request);
            } catch (const distrib::EArgumentError& e) {
                fail(record.LineNumber, "", e.what());
                continue;
            } catch (const distrib::EFloatingPointError& e) {
                fail(record.LineNumber, "", e.what());
                continue;
            }

            if (options.Format == OutputFormat::Report) {
                for (const std::string& line : outcome.ReportLines) {
                    out << line << "\r\n";
                }
                reportWritten = true;
            } else {
                std::string id;
                if (layout.Id >= 0 && static_cast<std::size_t>(layout.Id) < record.Fields.size()) {
                    id = record.Fields[static_cast<std::size_t>(layout.Id)];
                }
                if (Trim(id).empty()) {
                    id = std::to_string(record.LineNumber);
                }
                WriteCsvRow(out, id, inputs.Test, outcome.Results);
            }
            ++summary.RowsDone;
            if (progress) {
                progress->RowDone(summary.RowsDone + summary.RowsFailed);
            }
        }
    } catch (const CsvError& e) {
        throw InputError("line " + std::to_string(e.Line()) + ": " + e.what());
    }
    return summary;
}

} // namespace batch
