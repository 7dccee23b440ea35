// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: any text as the batch command's input. The CSV reader either
// gives records that start on increasing lines and survive being written out
// again, or fails with a line number inside the text, or refuses a text whose
// lines before the first record hold a control byte (a NUL, a CR inside a
// line), a UTF-16/32 byte-order mark or a ZIP archive's signature. Short inputs also run
// through the whole batch job: every row is done or reported as failed, the
// table it writes reads back with the same reader, and no number in it is
// infinite or not a number.
//
// Input: the first byte picks the output format and the default test, the rest
// is the CSV text.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_properties.h"
#include "batch/batch_job.h"
#include "batch/csv_reader.h"
#include "fuzz_support.h"

namespace {

// Inputs with more data lines than this only go through the reader: every row
// runs the full confidence-limit search.
constexpr std::size_t kMaxBatchLines = 4;

constexpr std::size_t kTableColumns = 22; // the last two: the verdict, the warnings

// A control byte that no CSV text holds (CR only where a line ends), which
// is what the reader takes for a file in another encoding, a file with CR
// line ends or one that is not text.
bool HoldsWhatNoTextHolds(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\f' && byte != 0x1A) ||
            byte == 0x7F)
            return true;
    }
    return false;
}

std::vector<batch::CsvRecord> ParseOrFail(const std::string& text, bool& failed) {
    failed = false;
    try {
        return batch::ParseCsv(text);
    } catch (const batch::CsvError& error) {
        failed = true;
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        FUZZ_CHECK(error.Line() >= 1 && error.Line() <= lines);
        return {};
    } catch (const batch::CsvEncodingError&) {
        failed = true;
        FUZZ_CHECK(HoldsWhatNoTextHolds(text) || text.rfind("\xFF\xFE", 0) == 0 ||
                   text.rfind("\xFE\xFF", 0) == 0 || text.rfind("PK\x03\x04", 0) == 0);
        return {};
    }
}

void CheckReader(const std::string& text) {
    bool failed = false;
    const std::vector<batch::CsvRecord> records = ParseOrFail(text, failed);
    if (failed)
        return;

    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::size_t previous = 0;
    std::string written;
    for (const batch::CsvRecord& record : records) {
        FUZZ_CHECK(record.LineNumber > previous && record.LineNumber <= lines);
        FUZZ_CHECK(!record.Fields.empty());
        previous = record.LineNumber;
        for (std::size_t i = 0; i < record.Fields.size(); ++i) {
            if (i > 0)
                written += ',';
            written += fuzz::CsvQuoted(record.Fields[i]);
        }
        written += "\r\n";
    }

    // Every field quoted: the same records come back.
    const std::vector<batch::CsvRecord> again = ParseOrFail(written, failed);
    FUZZ_CHECK(!failed);
    FUZZ_CHECK(again.size() == records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        FUZZ_CHECK(again[i].Fields == records[i].Fields);
}

bool IsFiniteNumber(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    return in && in.eof() && std::isfinite(value);
}

void CheckBatch(const std::string& text, std::uint8_t options) {
    batch::BatchOptions batchOptions;
    batchOptions.Format = (options & 1) ? batch::OutputFormat::Csv : batch::OutputFormat::Report;
    batchOptions.InputDefaults["test"] = (options & 2) ? "udt" : "rsdt";

    std::istringstream in(text);
    std::ostringstream out;
    std::ostringstream err;
    batch::BatchSummary summary;
    try {
        summary = batch::RunBatch(batchOptions, in, out, err);
    } catch (const batch::InputError& error) {
        const std::string message = error.what();
        FUZZ_CHECK(message.rfind("line ", 0) == 0 || message.rfind("the file is ", 0) == 0 ||
                   message.rfind("the file's lines end in CR", 0) == 0);
        return;
    }

    // One error line at least per failed row; warnings may add more.
    const std::string errors = err.str();
    const auto errorLines =
        static_cast<std::size_t>(std::count(errors.begin(), errors.end(), '\n'));
    FUZZ_CHECK(errorLines >= summary.RowsFailed);

    const std::string output = out.str();
    if (batchOptions.Format == batch::OutputFormat::Report) {
        std::size_t reports = 0;
        for (std::size_t at = output.find(" DISSOCIATIONS RESULT: \r\n"); at != std::string::npos;
             at = output.find(" DISSOCIATIONS RESULT: \r\n", at + 1))
            ++reports;
        FUZZ_CHECK(reports == summary.RowsDone);
        return;
    }

    bool failed = false;
    const std::vector<batch::CsvRecord> table = ParseOrFail(output, failed);
    FUZZ_CHECK(!failed);
    FUZZ_CHECK(table.size() == summary.RowsDone + 1);
    for (std::size_t row = 1; row < table.size(); ++row) {
        const std::vector<std::string>& fields = table[row].Fields;
        FUZZ_CHECK(fields.size() == kTableColumns);
        const bool udt = fields[1] == "udt";
        FUZZ_CHECK(udt || fields[1] == "rsdt");
        for (std::size_t column = 2; column + 2 < kTableColumns; ++column) {
            if (!udt && (column == 8 || column == 9)) {
                FUZZ_CHECK(fields[column].empty());
            } else {
                FUZZ_CHECK(IsFiniteNumber(fields[column]));
            }
        }
        // Percentages and limits: within [0, 100], and in order away from the
        // ends for samples of ten or more (see kOrderedBand).
        const auto number = [&](std::size_t column) { return std::stod(fields[column]); };
        const std::size_t triples[][3] = {{7, 8, 9}, {12, 13, 14}, {17, 18, 19}};
        for (const auto& triple : triples) {
            const double estimate = number(triple[0]);
            FUZZ_CHECK(estimate >= 0 && estimate <= 100);
            if (!udt && triple[0] == 7)
                continue;
            const double lower = number(triple[1]);
            const double upper = number(triple[2]);
            FUZZ_CHECK(lower >= 0 && lower <= 100 && upper >= 0 && upper <= 100);
            FUZZ_CHECK(lower <= upper + fuzz::kLimitNoise);
            if (std::stod(fields[4]) + 1 >= fuzz::kOrderedSampleSize &&
                estimate >= fuzz::kOrderedBand && estimate <= 100 - fuzz::kOrderedBand)
                FUZZ_CHECK(lower <= estimate && estimate <= upper);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckReader(text);
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) <= kMaxBatchLines)
        CheckBatch(text, data[0]);
    return 0;
}
