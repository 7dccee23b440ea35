// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The texts of one request for any analysis, made from the fuzz bytes by the
// analysis's declaration: every input and option of its kind, spread over
// its whole declared range (each end, the orders of magnitude between them,
// raw doubles that the reader refuses), lists of their declared lengths,
// correlation matrices that hold together (a Gram matrix, equal
// correlations) or need not, optional inputs left blank. The counts whose
// cost the user chooses (iterations, draws) stay small: their cost is what
// was asked for.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "analyses/analysis.h"
#include "analyses/registry.h"
#include "distrib/errors.h"
#include "fuzz_support.h"

namespace fuzz {

struct DeclaredTexts {
    const analyses::Analysis* Analysis = nullptr;
    std::map<std::string, std::string> Inputs;
    std::map<std::string, std::string> Options;
};

inline std::string Number17(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// A fraction in [0, 1] from 32 bits.
inline double Fraction(ByteReader& in) {
    return in.Uint32() / 4294967295.0;
}

inline double Magnitude(ByteReader& in) {
    // 10^-12 to 10^12 mostly, now and then to the ends of the doubles.
    const std::uint8_t e = in.Byte();
    const double exponent = e < 240 ? (e % 25) - 12.0 : (e % 2 ? 300.0 : -300.0);
    return (1 + 9 * Fraction(in)) * std::pow(10.0, exponent);
}

inline std::string NumberText(ByteReader& in, const analyses::InputSpec& declared) {
    const double lo = declared.Minimum;
    const double hi = declared.Maximum;
    const std::uint8_t selector = in.Byte();
    switch (selector % 8) {
    case 0:
        return Number17(in.RawDouble());
    case 1:
        if (std::isfinite(lo))
            return Number17(lo);
        break;
    case 2:
        if (std::isfinite(hi))
            return Number17(hi);
        break;
    default:
        break;
    }
    if (std::isfinite(lo) && std::isfinite(hi))
        return Number17(lo + Fraction(in) * (hi - lo));
    if (std::isfinite(lo))
        return Number17(lo + Magnitude(in));
    if (std::isfinite(hi))
        return Number17(hi - Magnitude(in));
    return Number17((selector & 8 ? -1 : 1) * Magnitude(in));
}

// A count whose cost the user chooses.
inline bool ChosenCost(const analyses::InputSpec& declared) {
    return declared.Name.find("iterations") != std::string::npos ||
           declared.Name.find("draws") != std::string::npos;
}

inline std::uint64_t WholeNumber(ByteReader& in, const analyses::InputSpec& declared) {
    const double lo = std::max(0.0, std::ceil(declared.Minimum));
    const double hi = std::min(declared.Maximum, 9007199254740992.0);
    if (ChosenCost(declared))
        return static_cast<std::uint64_t>(std::min(hi, lo + in.Byte() % 200));
    const std::uint8_t selector = in.Byte();
    double value = lo;
    if (selector % 4 == 0) {
        value = lo + selector / 4 % 10; // the small counts most analyses see
    } else if (selector % 4 == 1) {
        value = hi;
    } else {
        // Evenly over the orders of magnitude of the range.
        value = std::floor((lo + 1) * std::pow((hi + 1) / (lo + 1), Fraction(in))) - 1;
    }
    return static_cast<std::uint64_t>(std::max(lo, std::min(hi, value)));
}

inline std::size_t SizeOf(const analyses::InputSpec& declared,
                          const std::map<std::string, std::uint64_t>& wholes) {
    std::size_t size = 0;
    for (const std::string& by : declared.SizedBy) {
        if (const auto constant = analyses::SizedByConstant(by)) {
            size += *constant;
        } else if (const auto found = wholes.find(by); found != wholes.end()) {
            size += static_cast<std::size_t>(std::min<std::uint64_t>(found->second, 64));
        }
    }
    return size;
}

inline std::string MatrixText(ByteReader& in, const analyses::InputSpec& declared,
                              std::size_t size) {
    std::vector<double> m(size * size, 0.0);
    std::vector<std::string> raw(size * size);
    const std::uint8_t mode = in.Byte() % 4;
    if (mode == 0) {
        // A Gram matrix of unit vectors: positive semi-definite, any pattern.
        std::vector<double> vectors(size * size);
        for (double& v : vectors)
            v = (static_cast<int>(in.Byte()) - 128) / 128.0;
        for (std::size_t i = 0; i < size; ++i) {
            double norm = 0;
            for (std::size_t d = 0; d < size; ++d)
                norm += vectors[i * size + d] * vectors[i * size + d];
            norm = std::sqrt(norm);
            for (std::size_t d = 0; d < size; ++d)
                vectors[i * size + d] = norm > 0 ? vectors[i * size + d] / norm : (d == i);
        }
        for (std::size_t i = 0; i < size; ++i)
            for (std::size_t j = 0; j < size; ++j) {
                double dot = 0;
                for (std::size_t d = 0; d < size; ++d)
                    dot += vectors[std::min(i, j) * size + d] * vectors[std::max(i, j) * size + d];
                m[i * size + j] = std::max(-1.0, std::min(1.0, dot));
            }
    } else if (mode == 1) {
        // Equal correlations: positive definite from -1/(k-1) to 1.
        const double low = size > 1 ? -1.0 / static_cast<double>(size - 1) : -1.0;
        const double rho = low + (1 - low) * Fraction(in);
        std::fill(m.begin(), m.end(), rho);
    } else if (mode == 2) {
        // Anything the reader may refuse.
        for (std::size_t i = 0; i < size; ++i)
            for (std::size_t j = 0; j < i; ++j)
                raw[i * size + j] = raw[j * size + i] = NumberText(in, declared);
    }
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        for (std::size_t j = 0; j < size; ++j)
            text +=
                (text.empty() ? "" : ";") + (i == j                      ? std::string("1")
                                             : raw[i * size + j].empty() ? Number17(m[i * size + j])
                                                                         : raw[i * size + j]);
    return text;
}

inline std::string NameText(ByteReader& in, std::size_t index) {
    const std::uint8_t b = in.Byte();
    if (b % 4 != 0)
        return "T" + std::to_string(index + 1);
    // A long, wide or non-ASCII name, for the texts that must fit.
    const char* pieces[] = {"W", "m", "\xC3\x84", "%", " ", "\xE2\x80\x94"};
    std::string name = "N";
    for (int i = 0; i < b / 4; ++i)
        name += pieces[(b + i) % 6];
    return name;
}

inline std::string TextFor(ByteReader& in, const analyses::InputSpec& declared,
                           std::map<std::string, std::uint64_t>& wholes) {
    using analyses::InputKind;
    switch (declared.Kind) {
    case InputKind::Choice: {
        const std::size_t choices = declared.Choices.size() + (declared.Required ? 0 : 1);
        const std::size_t pick = choices == 0 ? 0 : in.Byte() % choices;
        return pick < declared.Choices.size() ? declared.Choices[pick] : "";
    }
    case InputKind::WholeNumber: {
        const std::uint64_t value = WholeNumber(in, declared);
        wholes[declared.Name] = value;
        return std::to_string(value);
    }
    case InputKind::Number:
    case InputKind::Correlation:
        return NumberText(in, declared);
    case InputKind::NumberList: {
        std::string text;
        const std::size_t size = SizeOf(declared, wholes);
        for (std::size_t i = 0; i < size; ++i)
            text += (i ? ";" : "") + NumberText(in, declared);
        return text;
    }
    case InputKind::CorrelationMatrix:
        return MatrixText(in, declared, SizeOf(declared, wholes));
    case InputKind::TextList: {
        std::string text;
        const std::size_t size = SizeOf(declared, wholes);
        for (std::size_t i = 0; i < size; ++i)
            text += (i ? ";" : "") + NameText(in, i);
        return text;
    }
    }
    return "";
}

// The analysis (by the first byte), then each input and option in declared
// order: a byte that leaves an optional one blank now and then, and its text.
inline DeclaredTexts MakeDeclaredTexts(ByteReader& in) {
    const auto& all = analyses::AllAnalyses();
    DeclaredTexts texts;
    texts.Analysis = all[in.Byte() % all.size()];
    std::map<std::string, std::uint64_t> wholes;
    const auto fill = [&](const std::vector<analyses::InputSpec>& declarations,
                          std::map<std::string, std::string>& into) {
        for (const analyses::InputSpec& declared : declarations) {
            const bool optional = !declared.Required || !declared.Default.empty();
            if (optional && in.Byte() % 4 == 0) {
                if (!declared.Default.empty() && declared.Kind == analyses::InputKind::WholeNumber)
                    wholes[declared.Name] = std::strtoull(declared.Default.c_str(), nullptr, 10);
                if (ChosenCost(declared) && !declared.Default.empty()) {
                    // The default count may be a million: the smallest instead.
                    into[declared.Name] = std::to_string(
                        static_cast<std::uint64_t>(std::max(1.0, std::ceil(declared.Minimum))));
                }
                continue;
            }
            into[declared.Name] = TextFor(in, declared, wholes);
        }
    };
    fill(texts.Analysis->Inputs, texts.Inputs);
    fill(texts.Analysis->Options, texts.Options);
    // For reviewing a finding: VESKARN_FUZZ_SHOW=1 prints the request.
    if (std::getenv("VESKARN_FUZZ_SHOW") != nullptr) {
        std::fprintf(stderr, "analysis %s\n", texts.Analysis->Name.c_str());
        for (const auto* part : {&texts.Inputs, &texts.Options})
            for (const auto& [name, text] : *part)
                std::fprintf(stderr, "  %s = %.200s\n", name.c_str(), text.c_str());
    }
    return texts;
}

// The request computed, or nothing where the analysis refuses it (its own
// refusals, a floating-point fault it reports, memory it cannot have): what
// a target checks is what a computed outcome holds.
inline std::optional<analyses::Outcome> RunUnlessRefused(const analyses::Request& request) {
    try {
        return analyses::Run(request);
    } catch (const distrib::ArgumentError&) {
    } catch (const distrib::FloatingPointError&) {
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

} // namespace fuzz
