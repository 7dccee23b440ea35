// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <string>

#include "numerics/trim.h"

namespace {

TEST(Trim, TakesTheBlanksOffBothEndsOnly) {
    struct Case {
        const char* name;
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"nothing to trim", "1.5", "1.5"},
        {"empty", "", ""},
        {"all blanks", " \t\r\n", ""},
        {"spaces and tabs", " \t udt\t ", "udt"},
        {"line ends of a CR LF file", "95\r\n", "95"},
        {"vertical tab and form feed", "\v\f12\f\v", "12"},
        {"blanks inside stay", "  1 2  ", "1 2"},
        {"no-break space is no blank", "\2405\240", "\2405\240"},
        {"NUL is no blank", std::string("\0x\0", 3), std::string("\0x\0", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numerics::Trim(c.text), c.trimmed) << c.name;
    }
}

} // namespace
