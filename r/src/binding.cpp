// SPDX-License-Identifier: BSD-3-Clause
// The R package's one way into the core: an analysis by name, its inputs and
// options as R values, read by the same reader and rules as the batch
// command's table cells, computed by analyses::Run. Every failure of the core
// comes back as a status, so that R never sees a C++ exception.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <cpp11.hpp>

#include "analyses/cell_text.h"
#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "chart/chart_svg.h"
#include "distrib/errors.h"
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

// A cell's numbers as doubles (one, or a list's), or NULL for a text.
SEXP ValuesOf(const analyses::Cell& cell) {
    if (cell.Decimals < 0 && !cell.IsList)
        return R_NilValue;
    const std::vector<double> numbers = cell.IsList ? cell.Values : std::vector<double>{cell.Value};
    cpp11::writable::doubles out(static_cast<R_xlen_t>(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i)
        out[static_cast<R_xlen_t>(i)] = numbers[i];
    return out;
}

struct Result {
    std::string Status = "ok";
    std::vector<std::string> Report, Columns, Printed, Full, Warnings;
    std::vector<SEXP> Values;
    std::string RefusalInput, Message, ChartSvg;
};

cpp11::writable::list ListOf(const Result& r) {
    cpp11::writable::list values(static_cast<R_xlen_t>(r.Values.size()));
    for (std::size_t i = 0; i < r.Values.size(); ++i)
        values[static_cast<R_xlen_t>(i)] = r.Values[i];
    using namespace cpp11::literals;
    return cpp11::writable::list({
        "status"_nm = cpp11::as_sexp(r.Status),
        "report"_nm = StringsOf(r.Report),
        "columns"_nm = StringsOf(r.Columns),
        "printed"_nm = StringsOf(r.Printed),
        "full"_nm = StringsOf(r.Full),
        "values"_nm = values,
        "warnings"_nm = StringsOf(r.Warnings),
        "refusal_input"_nm = cpp11::as_sexp(r.RefusalInput),
        "message"_nm = cpp11::as_sexp(r.Message),
        "chart_svg"_nm = cpp11::as_sexp(r.ChartSvg),
    });
}

} // namespace

[[cpp11::register]] cpp11::writable::list veskarn_run_(std::string analysis, cpp11::list inputs,
                                                       cpp11::list options, int threads,
                                                       bool with_chart) {
    Result result;
    try {
        const analyses::Analysis* found = analyses::FindAnalysis(analysis);
        if (found == nullptr) {
            result.Status = "error";
            result.Message = "no analysis is named \"" + analysis + "\"";
            return ListOf(result);
        }
        const std::map<std::string, std::string> inputTexts = TextsOf(inputs);
        const std::map<std::string, std::string> optionTexts = TextsOf(options);
        // The columns follow the options alone, so that a refused row of a
        // table still knows them.
        std::map<std::string, analyses::InputValue> optionValues;
        if (!analyses::ReadOptions(*found, optionTexts, optionValues))
            for (const analyses::OutputSpec* column : analyses::ColumnsFor(*found, optionValues))
                result.Columns.push_back(column->Column);

        analyses::RequestReading reading = analyses::ReadRequest(
            *found, inputTexts, optionTexts, analyses::TextRules(input::FieldSource::Table));
        if (!reading.Ok()) {
            const analyses::Refusal& refusal = *reading.Refused;
            result.Status = "refused";
            result.RefusalInput = refusal.Input;
            result.Message =
                refusal.MessageNamesInput ? refusal.Message : numerics::OnOneLine(refusal.Message);
            return ListOf(result);
        }
        analyses::Request request = std::move(reading.Read);
        request.Threads = threads < 1 ? 1 : threads;
        request.WithChart = with_chart;
        const analyses::Outcome outcome = analyses::Run(request);
        result.Warnings = outcome.Warnings;
        result.Report = outcome.ReportLines;
        result.Columns.clear();
        for (const analyses::OutputSpec* column : analyses::ColumnsFor(*found, request.Options))
            result.Columns.push_back(column->Column);
        for (const analyses::Cell& cell : outcome.Cells) {
            result.Printed.push_back(analyses::CellText(cell, analyses::CellNumbers::Printed));
            result.Full.push_back(analyses::CellText(cell, analyses::CellNumbers::Full));
            result.Values.push_back(ValuesOf(cell));
        }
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
    return ListOf(result);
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
        out[static_cast<R_xlen_t>(i)] = cpp11::writable::list({
            "name"_nm = cpp11::as_sexp(a.Name),
            "title"_nm = cpp11::as_sexp(a.Title),
            "inputs"_nm = StringsOf(inputs),
            "options"_nm = StringsOf(options),
            "outputs"_nm = StringsOf(outputs),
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
