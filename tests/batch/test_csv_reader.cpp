// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include "batch/csv_reader.h"

namespace {

using batch::CsvError;
using batch::ParseCsv;

TEST(CsvReader, SplitsFieldsAndKeepsLineNumbers) {
    const auto records = ParseCsv("a,b,c\r\n\n# a comment\n  \n1,,3\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].LineNumber, 1u);
    EXPECT_EQ(records[0].Fields, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(records[1].LineNumber, 5u);
    EXPECT_EQ(records[1].Fields, (std::vector<std::string>{"1", "", "3"}));
}

TEST(CsvReader, QuotedFieldsFollowTheUsualRules) {
    // A quote has meaning only at the start of a field; inside x"y it is an ordinary character.
    const auto records = ParseCsv("\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",x\"y\nnext\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Fields,
              (std::vector<std::string>{"a,b", "say \"hi\"", "two\nlines", "x\"y"}));
    EXPECT_EQ(records[0].LineNumber, 1u);
    EXPECT_EQ(records[1].LineNumber, 3u); // the quoted line break counts
    EXPECT_EQ(records[1].Fields, (std::vector<std::string>{"next"}));
}

TEST(CsvReader, LastLineWithoutLineBreakAndTrailingEmptyField) {
    // The last comma opens a third field, which is kept although the input ends there.
    const auto records = ParseCsv("1,2,");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Fields, (std::vector<std::string>{"1", "2", ""}));
}

TEST(CsvReader, UnclosedQuoteNamesTheLineWhereTheRecordStarted) {
    try {
        ParseCsv("1,2\n3,\"open\nmore\n");
        FAIL() << "an unclosed quote must be an error";
    } catch (const CsvError& e) {
        EXPECT_EQ(e.Line(), 2u);
    }
}

} // namespace
