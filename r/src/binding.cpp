// SPDX-License-Identifier: BSD-3-Clause
// The R package's one way into the core: an analysis by name, its inputs and
// options as R values, read by the same reader and rules as the batch
// command's table cells, computed by analyses::Run. Every failure of the core
// comes back as a status, so that R never sees a C++ exception.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <cpp11.hpp>

#include "analyses/cell_text.h"
#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "chart/chart_svg.h"
#include "distrib/errors.h"
#include "numerics/nearest_name.h"
#include "numerics/report_text.h"

namespace {

// A double as a cell's text: a whole number in digits alone (the shortest
// round trip writes 1000000 as "1e+06", which a whole-number input refuses,
// and R has no other way to write a count than as a double), anything else in
// the shortest text that reads back to the same double.
std::string NumberText(double x) {
    if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 9007199254740992.0) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.0f", x);
        return digits;
    }
    return analyses::ShortestRoundTrip(x);
}

// One R value as the text a table's cell would hold: blank for NULL, NA or
// a zero-length vector; numbers as NumberText writes them; a vector's
// elements joined by ';'; a matrix row by row.
std::string TextOf(SEXP value) {
    if (value == R_NilValue)
        return "";
    const R_xlen_t count = Rf_xlength(value);
    if (count == 0)
        return "";
    R_xlen_t rows = count, columns = 1;
    SEXP dim = Rf_getAttrib(value, R_DimSymbol);
    if (dim != R_NilValue && Rf_xlength(dim) == 2) {
        rows = INTEGER(dim)[0];
        columns = INTEGER(dim)[1];
    }
    // An element's place in R's column-major storage, read row by row.
    const auto at = [&](R_xlen_t i) {
        if (columns == 1)
            return i;
        return (i % columns) * rows + i / columns;
    };
    std::vector<std::string> parts;
    bool anyGiven = false;
    for (R_xlen_t i = 0; i < count; ++i) {
        const R_xlen_t k = at(i);
        std::string text;
        switch (TYPEOF(value)) {
        case STRSXP: {
            SEXP s = STRING_ELT(value, k);
            if (s != NA_STRING)
                text = Rf_translateCharUTF8(s);
            break;
        }
        case REALSXP: {
            const double x = REAL(value)[k];
            if (!ISNAN(x))
                text = NumberText(x);
            break;
        }
        case INTSXP: {
            const int x = INTEGER(value)[k];
            if (x != NA_INTEGER)
                text = std::to_string(x);
            break;
        }
        case LGLSXP: {
            const int x = LOGICAL(value)[k];
            if (x != NA_LOGICAL)
                text = x ? "on" : "off";
            break;
        }
        default:
            throw std::invalid_argument("a value of R type " +
                                        std::string(Rf_type2char(TYPEOF(value))) +
                                        " cannot be given to an analysis");
        }
        anyGiven = anyGiven || !text.empty();
        parts.push_back(std::move(text));
    }
    if (!anyGiven)
        return "";
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i)
        joined += (i ? ";" : "") + parts[i];
    return joined;
}

std::map<std::string, std::string> TextsOf(const cpp11::list& values) {
    std::map<std::string, std::string> texts;
    if (values.size() == 0)
        return texts;
    const cpp11::strings names(values.names());
    for (R_xlen_t i = 0; i < values.size(); ++i) {
        const std::string name(names[i]);
        if (!name.empty())
            texts[name] = TextOf(values[i]);
    }
    return texts;
}

cpp11::writable::strings StringsOf(const std::vector<std::string>& texts) {
    cpp11::writable::strings out(static_cast<R_xlen_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i)
        out[static_cast<R_xlen_t>(i)] = cpp11::r_string(texts[i]);
    return out;
}

// A text cell that holds a count (degrees of freedom, draws): digits alone.
bool IsCount(const std::string& text) {
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.size() - start <= 15 &&
           text.find_first_not_of("0123456789", start) == std::string::npos;
}

// What R takes a cell as: a number, a list's numbers, or a text (nothing).
enum class CellShape { Text, Number, List, Blank };

CellShape ShapeOf(const analyses::Cell& cell) {
    if (cell.IsList)
        return CellShape::List;
    if (cell.Decimals >= 0)
        return CellShape::Number;
    if (cell.Text.empty())
        return CellShape::Blank;
    return IsCount(cell.Text) ? CellShape::Number : CellShape::Text;
}

double NumberOf(const analyses::Cell& cell) {
    return cell.Decimals >= 0 ? cell.Value : std::strtod(cell.Text.c_str(), nullptr);
}

// A cell's numbers as doubles (one, or a list's), or NULL for a text.
SEXP ValuesOf(const analyses::Cell& cell) {
    const CellShape shape = ShapeOf(cell);
    if (shape == CellShape::Text || shape == CellShape::Blank)
        return R_NilValue;
    const std::vector<double> numbers =
        shape == CellShape::List ? cell.Values : std::vector<double>{NumberOf(cell)};
    cpp11::writable::doubles out(static_cast<R_xlen_t>(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i)
        out[static_cast<R_xlen_t>(i)] = numbers[i];
    return out;
}

// One request's outcome in C++ alone, so that rows may run on other threads
// than R's own.
struct Result {
    std::string Status = "ok";
    std::vector<std::string> Report, Columns, Printed, Full, Warnings;
    std::vector<analyses::Cell> Cells;
    std::string RefusalInput, Message, ChartSvg;
};

using Texts = std::map<std::string, std::string>;

// The columns follow the options alone, so that a refused row of a table
// still knows them.
std::vector<std::string> ColumnsOf(const analyses::Analysis& analysis, const Texts& options) {
    std::vector<std::string> columns;
    std::map<std::string, analyses::InputValue> values;
    if (!analyses::ReadOptions(analysis, options, values))
        for (const analyses::OutputSpec* column : analyses::ColumnsFor(analysis, values))
            columns.push_back(column->Column);
    return columns;
}

Result Compute(const analyses::Analysis& analysis, const Texts& inputs, const Texts& options,
               int threads, bool withChart) {
    Result result;
    try {
        analyses::RequestReading reading = analyses::ReadRequest(
            analysis, inputs, options, analyses::TextRules(input::FieldSource::Table));
        if (!reading.Ok()) {
            const analyses::Refusal& refusal = *reading.Refused;
            result.Columns = ColumnsOf(analysis, options);
            result.Status = "refused";
            result.RefusalInput = refusal.Input;
            result.Message =
                refusal.MessageNamesInput ? refusal.Message : numerics::OnOneLine(refusal.Message);
            return result;
        }
        analyses::Request request = std::move(reading.Read);
        request.Threads = threads < 1 ? 1 : threads;
        request.WithChart = withChart;
        analyses::Outcome outcome = analyses::Run(request);
        result.Warnings = outcome.Warnings;
        result.Report = outcome.ReportLines;
        for (const analyses::OutputSpec* column : analyses::ColumnsFor(analysis, request.Options))
            result.Columns.push_back(column->Column);
        for (const analyses::Cell& cell : outcome.Cells) {
            result.Printed.push_back(analyses::CellText(cell, analyses::CellNumbers::Printed));
            result.Full.push_back(analyses::CellText(cell, analyses::CellNumbers::Full));
        }
        result.Cells = std::move(outcome.Cells);
        if (outcome.Chart)
            result.ChartSvg = chart::ChartSvg(*outcome.Chart);
    } catch (const distrib::Error& e) {
        result = Result{};
        result.Status = "error";
        result.Message = e.what();
    } catch (const std::bad_alloc&) {
        result = Result{};
        result.Status = "error";
        result.Message = "Out of memory";
    } catch (const std::exception& e) {
        result = Result{};
        result.Status = "error";
        result.Message = e.what();
    }
    return result;
}

cpp11::writable::list ListOf(const Result& r) {
    // Each cell as R takes it: its numbers as doubles, else its text.
    cpp11::writable::list cells(static_cast<R_xlen_t>(r.Cells.size()));
    for (std::size_t i = 0; i < r.Cells.size(); ++i) {
        SEXP values = ValuesOf(r.Cells[i]);
        cells[static_cast<R_xlen_t>(i)] = values == R_NilValue ? cpp11::as_sexp(r.Full[i]) : values;
    }
    cpp11::writable::strings printed = StringsOf(r.Printed), full = StringsOf(r.Full);
    if (r.Cells.size() == r.Columns.size()) {
        cells.names() = StringsOf(r.Columns);
        printed.names() = StringsOf(r.Columns);
        full.names() = StringsOf(r.Columns);
    }
    using namespace cpp11::literals;
    return cpp11::writable::list({
        "status"_nm = cpp11::as_sexp(r.Status),
        "report"_nm = StringsOf(r.Report),
        "columns"_nm = StringsOf(r.Columns),
        "printed"_nm = printed,
        "full"_nm = full,
        "cells"_nm = cells,
        "warnings"_nm = StringsOf(r.Warnings),
        "refusal_input"_nm = cpp11::as_sexp(r.RefusalInput),
        "message"_nm = cpp11::as_sexp(r.Message),
        "chart_svg"_nm = cpp11::as_sexp(r.ChartSvg),
    });
}

// One element of a data frame's column as a cell's text: a list column's
// element as a whole value, a factor's level, NA or "" blank.
std::string ElementText(SEXP column, R_xlen_t i) {
    if (TYPEOF(column) == VECSXP)
        return TextOf(VECTOR_ELT(column, i));
    if (Rf_isFactor(column)) {
        const int code = INTEGER(column)[i];
        if (code == NA_INTEGER)
            return "";
        return Rf_translateCharUTF8(STRING_ELT(Rf_getAttrib(column, R_LevelsSymbol), code - 1));
    }
    switch (TYPEOF(column)) {
    case STRSXP: {
        SEXP s = STRING_ELT(column, i);
        return s == NA_STRING ? std::string() : std::string(Rf_translateCharUTF8(s));
    }
    case REALSXP:
        return ISNAN(REAL(column)[i]) ? std::string() : NumberText(REAL(column)[i]);
    case INTSXP:
        return INTEGER(column)[i] == NA_INTEGER ? std::string()
                                                : std::to_string(INTEGER(column)[i]);
    case LGLSXP:
        return LOGICAL(column)[i] == NA_LOGICAL ? std::string()
                                                : (LOGICAL(column)[i] ? "on" : "off");
    default:
        throw std::invalid_argument("a column of R type " +
                                    std::string(Rf_type2char(TYPEOF(column))) +
                                    " cannot be given to an analysis");
    }
}

// A refused row's words, as the batch command writes them after its line.
std::string RowMessage(const Result& r) {
    if (r.Status == "ok")
        return "";
    if (r.Status == "refused" && !r.RefusalInput.empty())
        return "column " + r.RefusalInput + ": " + r.Message;
    return r.Message;
}

// A table's column from its rows' cells: doubles where every filled cell is
// a number, texts where every one is a text, else a list of each row's
// numbers; a blank or refused row's cell is NA.
SEXP ColumnOf(const std::vector<Result>& rows, std::size_t j) {
    bool lists = false, texts = false, numbers = false;
    for (const Result& row : rows) {
        if (j >= row.Cells.size())
            continue;
        switch (ShapeOf(row.Cells[j])) {
        case CellShape::List:
            lists = true;
            break;
        case CellShape::Text:
            texts = true;
            break;
        case CellShape::Number:
            numbers = true;
            break;
        case CellShape::Blank:
            break;
        }
    }
    const R_xlen_t count = static_cast<R_xlen_t>(rows.size());
    const auto blank = [&](std::size_t i) {
        return j >= rows[i].Cells.size() || ShapeOf(rows[i].Cells[j]) == CellShape::Blank;
    };
    if (texts && !lists && !numbers) {
        cpp11::writable::strings out(count);
        for (std::size_t i = 0; i < rows.size(); ++i)
            out[static_cast<R_xlen_t>(i)] =
                blank(i) ? cpp11::r_string(NA_STRING) : cpp11::r_string(rows[i].Cells[j].Text);
        return out;
    }
    if (!lists && !texts) {
        cpp11::writable::doubles out(count);
        for (std::size_t i = 0; i < rows.size(); ++i)
            out[static_cast<R_xlen_t>(i)] = blank(i) ? NA_REAL : NumberOf(rows[i].Cells[j]);
        return out;
    }
    cpp11::writable::list out(count);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (blank(i)) {
            out[static_cast<R_xlen_t>(i)] = cpp11::as_sexp(NA_REAL);
        } else {
            SEXP values = ValuesOf(rows[i].Cells[j]);
            out[static_cast<R_xlen_t>(i)] =
                values == R_NilValue ? cpp11::as_sexp(rows[i].Cells[j].Text) : values;
        }
    }
    return out;
}

} // namespace

[[cpp11::register]] cpp11::writable::list veskarn_run_(std::string analysis, cpp11::list inputs,
                                                       cpp11::list options, int threads,
                                                       bool with_chart) {
    const analyses::Analysis* found = analyses::FindAnalysis(analysis);
    if (found == nullptr) {
        Result result;
        result.Status = "error";
        result.Message = "no analysis is named \"" + analysis + "\"";
        return ListOf(result);
    }
    Texts inputTexts, optionTexts;
    try {
        inputTexts = TextsOf(inputs);
        optionTexts = TextsOf(options);
    } catch (const std::exception& e) {
        Result result;
        result.Status = "error";
        result.Message = e.what();
        return ListOf(result);
    }
    return ListOf(Compute(*found, inputTexts, optionTexts, threads, with_chart));
}

// A table's rows, each computed as the batch command computes a row, the
// rows shared among `threads` threads (each row on one: the numbers are the
// same bits on any number). The cells are read from R first and the columns
// built in R after, so that no thread but R's own touches R.
[[cpp11::register]] cpp11::writable::list veskarn_table_(std::string analysis, cpp11::list columns,
                                                         int rows, cpp11::list options,
                                                         int threads) {
    const analyses::Analysis* found = analyses::FindAnalysis(analysis);
    if (found == nullptr)
        cpp11::stop("no analysis is named \"%s\"", analysis.c_str());
    const std::size_t count = rows < 0 ? 0 : static_cast<std::size_t>(rows);
    std::vector<Texts> inputTexts(count);
    Texts optionTexts;
    try {
        optionTexts = TextsOf(options);
        if (columns.size() > 0) {
            const cpp11::strings names(columns.names());
            for (R_xlen_t c = 0; c < columns.size(); ++c) {
                const std::string name(names[c]);
                SEXP column = columns[c];
                if (Rf_xlength(column) != static_cast<R_xlen_t>(count))
                    cpp11::stop("the column %s has %ld values, not %d", name.c_str(),
                                static_cast<long>(Rf_xlength(column)), rows);
                for (std::size_t i = 0; i < count; ++i)
                    inputTexts[i][name] = ElementText(column, static_cast<R_xlen_t>(i));
            }
        }
    } catch (const std::invalid_argument& e) {
        cpp11::stop("%s", e.what());
    }

    std::vector<Result> results(count);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            results[i] = Compute(*found, inputTexts[i], optionTexts, 1, false);
    };
    const std::size_t workers =
        std::min<std::size_t>(count, threads < 1 ? 1 : static_cast<std::size_t>(threads));
    std::vector<std::thread> pool;
    try {
        for (std::size_t t = 1; t < workers; ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the rows still all get computed.
    }
    work();
    for (std::thread& thread : pool)
        thread.join();

    std::vector<std::string> names = ColumnsOf(*found, optionTexts);
    for (const Result& result : results)
        if (result.Status == "ok") {
            names = result.Columns;
            break;
        }
    cpp11::writable::list cells(static_cast<R_xlen_t>(names.size()));
    for (std::size_t j = 0; j < names.size(); ++j)
        cells[static_cast<R_xlen_t>(j)] = ColumnOf(results, j);
    cells.names() = StringsOf(names);
    std::vector<std::string> messages;
    cpp11::writable::list warnings(static_cast<R_xlen_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        messages.push_back(RowMessage(results[i]));
        warnings[static_cast<R_xlen_t>(i)] = StringsOf(results[i].Warnings);
    }
    using namespace cpp11::literals;
    return cpp11::writable::list({
        "cells"_nm = cells,
        "message"_nm = StringsOf(messages),
        "warnings"_nm = warnings,
    });
}

[[cpp11::register]] cpp11::writable::list veskarn_describe_() {
    const std::vector<const analyses::Analysis*>& all = analyses::AllAnalyses();
    cpp11::writable::list out(static_cast<R_xlen_t>(all.size()));
    cpp11::writable::strings names(static_cast<R_xlen_t>(all.size()));
    using namespace cpp11::literals;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const analyses::Analysis& a = *all[i];
        std::vector<std::string> inputs, options, outputs;
        for (const analyses::InputSpec& input : a.Inputs)
            inputs.push_back(input.Name);
        for (const analyses::InputSpec& option : a.Options)
            options.push_back(option.Name);
        for (const analyses::OutputSpec& output : a.Outputs)
            outputs.push_back(output.Column);
        cpp11::writable::list tests(static_cast<R_xlen_t>(a.Tests.size()));
        std::vector<std::string> testNames;
        for (std::size_t t = 0; t < a.Tests.size(); ++t) {
            const analyses::TestSpec& test = a.Tests[t];
            const char* tails = test.Tails == analyses::TestTails::Two     ? "two.sided"
                                : test.Tails == analyses::TestTails::Upper ? "greater"
                                                                           : "patient";
            tests[static_cast<R_xlen_t>(t)] = cpp11::writable::list({
                "method"_nm = cpp11::as_sexp(test.Method),
                "statistic"_nm = cpp11::as_sexp(test.Statistic),
                "statistic_name"_nm = cpp11::as_sexp(test.StatisticName),
                "parameters"_nm = StringsOf(test.Parameters),
                "parameter_names"_nm = StringsOf(test.ParameterNames),
                "p"_nm = cpp11::as_sexp(test.P),
                "tails"_nm = cpp11::as_sexp(tails),
                "estimate"_nm = cpp11::as_sexp(test.Estimate),
                "estimate_name"_nm = cpp11::as_sexp(test.EstimateName),
                "lower"_nm = cpp11::as_sexp(test.Lower),
                "upper"_nm = cpp11::as_sexp(test.Upper),
                "when_column"_nm = cpp11::as_sexp(test.WhenColumn),
                "when_words"_nm = StringsOf(test.WhenWords),
            });
            testNames.push_back(test.Name);
        }
        tests.names() = StringsOf(testNames);
        out[static_cast<R_xlen_t>(i)] = cpp11::writable::list({
            "name"_nm = cpp11::as_sexp(a.Name),
            "title"_nm = cpp11::as_sexp(a.Title),
            "inputs"_nm = StringsOf(inputs),
            "options"_nm = StringsOf(options),
            "outputs"_nm = StringsOf(outputs),
            "tests"_nm = tests,
        });
        names[static_cast<R_xlen_t>(i)] = cpp11::r_string(a.Name);
    }
    out.names() = names;
    return out;
}

// Numbers read back from their texts with the C library's correctly rounded
// reader, so that a test compares the core's doubles with a table's text bit
// for bit rather than through R's own reader. Blank or unreadable: NA.
[[cpp11::register]] cpp11::writable::doubles veskarn_read_numbers_(cpp11::strings texts) {
    cpp11::writable::doubles out(texts.size());
    for (R_xlen_t i = 0; i < texts.size(); ++i) {
        const std::string text = texts[i] == NA_STRING ? std::string() : std::string(texts[i]);
        char* end = nullptr;
        const double x = std::strtod(text.c_str(), &end);
        out[i] = (text.empty() || end == nullptr || *end != '\0') ? NA_REAL : x;
    }
    return out;
}

// For each name, the analysis's input it looks like a typing slip of, or "",
// by the batch command's own rule.
[[cpp11::register]] cpp11::writable::strings veskarn_near_inputs_(std::string analysis,
                                                                  cpp11::strings names) {
    std::vector<std::string> known;
    if (const analyses::Analysis* found = analyses::FindAnalysis(analysis))
        for (const analyses::InputSpec& input : found->Inputs)
            known.push_back(input.Name);
    std::vector<std::string> nearest;
    for (R_xlen_t i = 0; i < names.size(); ++i)
        nearest.push_back(names[i] == NA_STRING
                              ? std::string()
                              : numerics::NearestName(std::string(names[i]), known));
    return StringsOf(nearest);
}
