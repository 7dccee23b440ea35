// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A small CSV reader for the batch command: comma-separated fields, quoted
// fields with doubled quotes inside, CR LF or LF line ends. Blank lines and
// lines starting with '#' are skipped. Each record remembers the line it
// started on, so errors can name it.
//
// The text is UTF-8 or plain ASCII: a UTF-8 byte-order mark at the start (what
// spreadsheets write for "CSV UTF-8") is skipped; a UTF-16 or UTF-32 file is
// refused before its first record, since its bytes would read as columns with
// NULs in their names; so is a file whose lines end in CR alone (it would read
// as one line) and one that is not text (a control byte other than a tab, a
// form feed or Ctrl+Z before its first record).

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace batch {

struct CsvRecord {
    std::size_t LineNumber = 0; // 1-based line on which the record starts
    std::vector<std::string> Fields;
};

class CsvError : public std::runtime_error {
  public:
    CsvError(std::size_t line, const std::string& message)
        : std::runtime_error(message), line_(line) {}
    std::size_t Line() const { return line_; }

  private:
    std::size_t line_;
};

// A file the reader does not take as text: in another encoding (the message
// names it), with lines ending in CR alone, or not text at all (a control byte
// no text file holds, a spreadsheet's own file).
class CsvEncodingError : public std::runtime_error {
  public:
    explicit CsvEncodingError(const std::string& encoding)
        : std::runtime_error("the file is " + encoding + "; save it as UTF-8 (or plain) CSV") {}
    static CsvEncodingError Saying(const std::string& message) {
        return CsvEncodingError(message, 0);
    }

  private:
    CsvEncodingError(const std::string& message, int) : std::runtime_error(message) {}
};

class CsvReader {
  public:
    explicit CsvReader(std::istream& in) : in_(in) {}

    // Reads the next record; false at the end of the input. A quoted field
    // left open at the end of the input throws CsvError naming its line; a
    // UTF-16 or UTF-32 file, a file with CR line ends or one that is not text
    // throws CsvEncodingError.
    bool Next(CsvRecord& record);

  private:
    bool ReadPhysicalLine(std::string& line);

    std::istream& in_;
    std::size_t line_ = 0;
    bool recordRead_ = false; // a record has been returned: the encoding is settled
};

// Parses a whole text (used by tests and the fuzz target).
std::vector<CsvRecord> ParseCsv(const std::string& text);

} // namespace batch
