// SPDX-License-Identifier: BSD-3-Clause
// Fixed-point text from the exact binary value. A finite value is
// M * 2^exponent with a whole M of at most a few 32-bit words. Its whole part
// is a (possibly long) binary integer written out in base 10^9; its fraction is
// a binary fraction of k bits, whose decimal digits come one at a time by
// multiplying it by ten and taking what carries out above the binary point.
// What remains after the last digit tells the rounding exactly: below one
// half, one half, or above.

#include "distrib/number_format.h"
#include "distrib/extended_math.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace distrib {

namespace {

// A whole number in base 2^32, least significant word first.
using Words = std::vector<std::uint32_t>;

constexpr int kWordBits = 32;

// value = significand * 2^exponent for a finite value > 0. The significand's
// words are cut from the fraction frexp leaves, 32 bits at a time; every step
// is exact.
void Decompose(distrib::Extended value, Words& significand, int& exponent) {
    distrib::Extended fraction = xmath::frexp(value, &exponent); // in [0.5, 1)
    Words mostSignificantFirst;
    while (fraction != 0) {
        fraction *= 4294967296.0_ext; // 2^32
        const auto word = static_cast<std::uint32_t>(fraction);
        mostSignificantFirst.push_back(word);
        fraction -= word;
        exponent -= kWordBits;
    }
    significand.assign(mostSignificantFirst.rbegin(), mostSignificantFirst.rend());
}

// number * 2^bits.
Words ShiftLeft(const Words& number, int bits) {
    Words shifted(static_cast<std::size_t>(bits / kWordBits), 0);
    const int within = bits % kWordBits;
    std::uint32_t carry = 0;
    for (const std::uint32_t word : number) {
        shifted.push_back(within == 0 ? word : (word << within) | carry);
        carry = within == 0 ? 0 : word >> (kWordBits - within);
    }
    if (carry != 0)
        shifted.push_back(carry);
    return shifted;
}

// The whole part and the fraction of number / 2^bits: the fraction's bits
// stand at the top of its words, so that the digit a multiplication by ten
// produces is exactly the carry out of the last word.
void Split(const Words& number, int bits, Words& whole, Words& fraction) {
    const int fractionWords = (bits + kWordBits - 1) / kWordBits;
    const Words aligned = ShiftLeft(number, fractionWords * kWordBits - bits);
    const auto cut = std::min(aligned.size(), static_cast<std::size_t>(fractionWords));
    fraction.assign(aligned.begin(), aligned.begin() + static_cast<std::ptrdiff_t>(cut));
    fraction.resize(static_cast<std::size_t>(fractionWords), 0);
    whole.assign(aligned.begin() + static_cast<std::ptrdiff_t>(cut), aligned.end());
}

// The decimal digits of a whole number ("0" for none).
std::string WholeDigits(Words number) {
    while (!number.empty() && number.back() == 0)
        number.pop_back();
    std::string reversed;
    while (!number.empty()) {
        // Divide by 10^9 from the top word down; the remainder is nine digits.
        std::uint64_t remainder = 0;
        for (auto word = number.rbegin(); word != number.rend(); ++word) {
            const std::uint64_t current = (remainder << kWordBits) | *word;
            *word = static_cast<std::uint32_t>(current / 1000000000u);
            remainder = current % 1000000000u;
        }
        while (!number.empty() && number.back() == 0)
            number.pop_back();
        for (int i = 0; i < 9 && (remainder != 0 || !number.empty()); ++i) {
            reversed.push_back(static_cast<char>('0' + remainder % 10));
            remainder /= 10;
        }
    }
    if (reversed.empty())
        return "0";
    return std::string(reversed.rbegin(), reversed.rend());
}

// The first `count` decimal digits of a fraction aligned as Split leaves it,
// which keeps what remains after them.
std::string FractionDigits(Words& fraction, int count) {
    std::string digits;
    digits.reserve(static_cast<std::size_t>(count));
    // Each multiplication by ten adds a zero bit at the bottom, so the low
    // words fall to zero one after another and need no more work.
    std::size_t low = 0;
    for (int i = 0; i < count; ++i) {
        while (low < fraction.size() && fraction[low] == 0)
            ++low;
        if (low == fraction.size()) {
            digits.append(static_cast<std::size_t>(count - i), '0');
            break;
        }
        std::uint64_t carry = 0;
        for (std::size_t j = low; j < fraction.size(); ++j) {
            const std::uint64_t product = std::uint64_t{fraction[j]} * 10 + carry;
            fraction[j] = static_cast<std::uint32_t>(product);
            carry = product >> kWordBits;
        }
        digits.push_back(static_cast<char>('0' + carry));
    }
    return digits;
}

// Where the rest of a fraction (aligned as Split leaves it) stands against one
// half: negative below, 0 at, positive above.
int AgainstOneHalf(const Words& fraction) {
    if (fraction.empty())
        return -1;
    constexpr std::uint32_t kHalf = 0x80000000u;
    if (fraction.back() != kHalf)
        return fraction.back() < kHalf ? -1 : 1;
    for (std::size_t i = 0; i + 1 < fraction.size(); ++i) {
        if (fraction[i] != 0)
            return 1;
    }
    return 0;
}

// Adds one to the last digit of a text of digits, carrying to the left.
void Increment(std::string& digits) {
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The same digits as FractionDigits and the rounding the rest calls for, for
// the numbers most often printed: a whole part below 2^64 and at most 60 bits
// after the binary point, each held in one 64-bit word. False for any other.
bool OneWordDigits(distrib::Extended magnitude, int decimals, std::string& digits, int& rest) {
    constexpr int kFractionBits = 60; // ten times the fraction stays below 2^64
    constexpr std::uint64_t kOne = std::uint64_t{1} << kFractionBits;
    if (!(magnitude < 18446744073709551616.0_ext)) // 2^64
        return false;
    const auto whole = static_cast<std::uint64_t>(magnitude);
    // The fraction times 2^60: a whole number when the fraction fits.
    const distrib::Extended scaled =
        (magnitude - static_cast<distrib::Extended>(whole)) * 1152921504606846976.0_ext;
    if (scaled != xmath::trunc(scaled))
        return false;
    auto fraction = static_cast<std::uint64_t>(scaled);
    digits = std::to_string(whole);
    digits.reserve(digits.size() + static_cast<std::size_t>(decimals));
    for (int i = 0; i < decimals; ++i) {
        if (fraction == 0) {
            digits.append(static_cast<std::size_t>(decimals - i), '0');
            break;
        }
        fraction *= 10;
        digits.push_back(static_cast<char>('0' + (fraction >> kFractionBits)));
        fraction &= kOne - 1;
    }
    const std::uint64_t half = kOne / 2;
    rest = fraction < half ? -1 : (fraction == half ? 0 : 1);
    return true;
}

} // namespace

std::string FormatFixed(distrib::Extended value, int decimals, char separator) {
    const bool negative = xmath::signbit(value);
    if (xmath::isnan(value))
        return negative ? "-nan" : "nan";
    if (xmath::isinf(value))
        return negative ? "-inf" : "inf";
    if (decimals < 0)
        decimals = 0;

    const distrib::Extended magnitude = xmath::fabs(value);
    std::string digits;
    int rest = 0;
    if (!OneWordDigits(magnitude, decimals, digits, rest)) {
        Words significand;
        int exponent = 0;
        Decompose(magnitude, significand, exponent);
        Words whole;
        Words fraction;
        if (exponent >= 0)
            whole = ShiftLeft(significand, exponent);
        else
            Split(significand, -exponent, whole, fraction);
        digits = WholeDigits(whole) + FractionDigits(fraction, decimals);
        rest = AgainstOneHalf(fraction);
    }
    if (rest > 0 || (rest == 0 && (digits.back() - '0') % 2 == 1))
        Increment(digits);

    // A carry may have made the whole part one digit longer.
    const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
    std::string text;
    text.reserve(digits.size() + 2);
    if (negative)
        text.push_back('-');
    text.append(digits, 0, point);
    if (decimals > 0) {
        text.push_back(separator);
        text.append(digits, point);
    }
    return text;
}

} // namespace distrib
