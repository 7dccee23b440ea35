// SPDX-License-Identifier: BSD-3-Clause
#include "dissociation/vocabulary.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "numerics/trim.h"

namespace dissociation {

namespace {

template <typename T> struct Word {
    const char* name;
    T value;
};

constexpr Word<DifferenceTest> kTests[] = {{"rsdt", DifferenceTest::Rsdt},
                                           {"udt", DifferenceTest::Udt}};
constexpr Word<DissociationVerdict> kVerdicts[] = {{"strong", DissociationVerdict::Strong},
                                                   {"classical", DissociationVerdict::Classical},
                                                   {"neither", DissociationVerdict::Neither}};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

template <typename T, std::size_t N> const char* NameOf(const Word<T> (&words)[N], T value) {
    for (const Word<T>& word : words)
        if (word.value == value)
            return word.name;
    return words[0].name;
}

template <typename T, std::size_t N> std::vector<std::string> NamesOf(const Word<T> (&words)[N]) {
    std::vector<std::string> names;
    for (const Word<T>& word : words)
        names.emplace_back(word.name);
    return names;
}

template <typename T, std::size_t N>
bool Parse(const Word<T> (&words)[N], std::string_view text, T& value) {
    const std::string name = Lower(numerics::Trim(text));
    for (const Word<T>& word : words) {
        if (name == word.name) {
            value = word.value;
            return true;
        }
    }
    return false;
}

} // namespace

const char* DifferenceTestName(DifferenceTest test) {
    return NameOf(kTests, test);
}
std::vector<std::string> DifferenceTestNames() {
    return NamesOf(kTests);
}
bool ParseDifferenceTest(std::string_view text, DifferenceTest& test) {
    return Parse(kTests, text, test);
}

const char* VerdictName(DissociationVerdict verdict) {
    return NameOf(kVerdicts, verdict);
}

} // namespace dissociation
