#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
# Writes distrib/soft_extended_tables.h: the constants of the software real's
# exponential, logarithm, sine, cosine and arc tangent, each to 128 bits, computed with mpmath at 400
# bits. Run from the project's root after changing a table's size:
#   python3 scripts/generate-soft-tables.py > distrib/soft_extended_tables.h
import mpmath

mpmath.mp.prec = 400
TWO = mpmath.mpf(2)


def fixed(value, fraction_bits):
    """value·2^fraction_bits rounded to the nearest integer (below 2^128)."""
    n = int(mpmath.nint(value * TWO ** fraction_bits))
    assert 0 <= n < 2 ** 128, value
    return n


def words(n):
    return "{0x%016xu, 0x%016xu}" % (n >> 64, n & (2 ** 64 - 1))


def floating(value):
    """A nonzero value as (negative, exponent E, 128-bit significand M):
    value = M·2^(E − 127) with M's top bit set."""
    negative = value < 0
    value = abs(value)
    e = int(mpmath.floor(mpmath.log(value, 2)))
    m = fixed(value, 127 - e)
    if m >= 2 ** 128:  # the rounding carried into a new bit
        e += 1
        m = fixed(value, 127 - e)
    if m < 2 ** 127:
        e -= 1
        m = fixed(value, 127 - e)
    assert 2 ** 127 <= m < 2 ** 128
    return "{%s, %d, %s}" % ("true" if negative else "false", e, words(m))


EXP_TABLE = 256  # 2^(j/256): the reduced argument within ln2/512
EXP_DEGREE = 11
LOG_STEP = 256  # cells of 1/256 about 1 for m in [0.75, 1.5)
LOG_FIRST, LOG_LAST = -64, 128
LOG_DEGREE = 15
INVERSE_BITS = 16

out = []
out.append("// SPDX-License-Identifier: BSD-3-Clause")
out.append("#pragma once")
out.append("// Written by scripts/generate-soft-tables.py (mpmath at 400 bits): the")
out.append("// constants of the software real's exponential, logarithm, sine, cosine and")
out.append("// arc tangent")
out.append("// (distrib/soft_extended_functions.h), each rounded to 128 bits.")
out.append("// clang-format off")
out.append("")
out.append("#include <cstdint>")
out.append("")
out.append("namespace distrib::soft::tables {")
out.append("")
out.append("struct Word2 { std::uint64_t Hi, Lo; };")
out.append("struct Float128 { bool Negative; int Exponent; Word2 Significand; };")
out.append("")
out.append("constexpr int kExpTable = %d;" % EXP_TABLE)
out.append("constexpr int kExpDegree = %d;" % EXP_DEGREE)
out.append("constexpr int kLogStep = %d;" % LOG_STEP)
out.append("constexpr int kLogFirst = %d;" % LOG_FIRST)
out.append("constexpr int kLogLast = %d;" % LOG_LAST)
out.append("constexpr int kLogDegree = %d;" % LOG_DEGREE)
out.append("constexpr int kInverseBits = %d;" % INVERSE_BITS)
out.append("")
out.append("// ln 2, ln 2/%d and 1/ln 2." % EXP_TABLE)
out.append("constexpr Float128 kLn2 = %s;" % floating(mpmath.log(2)))
out.append("constexpr Float128 kLn2OverTable = %s;" % floating(mpmath.log(2) / EXP_TABLE))
out.append("constexpr Float128 kInverseLn2 = %s;" % floating(1 / mpmath.log(2)))
x87_ln2 = mpmath.mpf(fixed(mpmath.log(2), 64)) / TWO ** 64  # fldln2: ln 2 to 64 bits
out.append("// The x87's ln 2 (its constant, rounded to 64 bits) over ln 2: the x87's")
out.append("// logarithms are that constant times log2 x, rounded once.")
out.append("constexpr Float128 kX87Ln2OverLn2 = %s;" % floating(x87_ln2 / mpmath.log(2)))
out.append("// 256/ln 2 in double, to choose the reduction's multiple.")
out.append("constexpr double kTableOverLn2 = %r;" % float(EXP_TABLE / mpmath.log(2)))
out.append("")
out.append("// 1/n! for n = 0…%d, units of 2^-127." % EXP_DEGREE)
out.append("constexpr Word2 kExpCoefficients[%d] = {" % (EXP_DEGREE + 1))
for n in range(EXP_DEGREE + 1):
    out.append("    %s," % words(fixed(1 / mpmath.factorial(n), 127)))
out.append("};")
out.append("")
out.append("// 2^(j/%d) for j = 0…%d, units of 2^-127." % (EXP_TABLE, EXP_TABLE - 1))
out.append("constexpr Word2 kExpTwoPowers[%d] = {" % EXP_TABLE)
for j in range(EXP_TABLE):
    out.append("    %s," % words(fixed(TWO ** (mpmath.mpf(j) / EXP_TABLE), 127)))
out.append("};")
out.append("")
out.append("// 1/(n + 1) for n = 0…%d, units of 2^-127: ln(1 + r)/r = Σ (−r)^n/(n + 1)." % LOG_DEGREE)
out.append("constexpr Word2 kLogCoefficients[%d] = {" % (LOG_DEGREE + 1))
for n in range(LOG_DEGREE + 1):
    out.append("    %s," % words(fixed(mpmath.mpf(1) / (n + 1), 127)))
out.append("};")
out.append("")
out.append("// For the cell c = 1 + j/%d, j = %d…%d: an inverse of %d bits," % (LOG_STEP, LOG_FIRST, LOG_LAST, INVERSE_BITS))
out.append("// I = round(2^%d/c), so that m·I/2^%d − 1 is exact and small, and −ln(I/2^%d)." % (INVERSE_BITS, INVERSE_BITS, INVERSE_BITS))
out.append("struct LogCell { std::uint64_t Inverse; Float128 MinusLogInverse; };")
out.append("constexpr LogCell kLogCells[%d] = {" % (LOG_LAST - LOG_FIRST + 1))
for j in range(LOG_FIRST, LOG_LAST + 1):
    c = 1 + mpmath.mpf(j) / LOG_STEP
    inverse = int(mpmath.nint(TWO ** INVERSE_BITS / c))
    value = -mpmath.log(mpmath.mpf(inverse) / TWO ** INVERSE_BITS)
    if j == 0:
        assert inverse == 2 ** INVERSE_BITS
        out.append("    {%d, {false, 0, {0, 0}}}," % inverse)
    else:
        out.append("    {%d, %s}," % (inverse, floating(value)))
out.append("};")
out.append("")
SINE_DEGREE = 16
ATAN_STEP = 64
ATAN_DEGREE = 10
half_pi = mpmath.pi / 2
# π/2 to 96 bits, so that q·(π/2)₉₆ is exact in 128 for |q| < 2^31, and the rest.
half_pi_hi = mpmath.floor(half_pi * TWO ** 95) / TWO ** 95
out.append("// π/2 in two parts: the first to 96 bits (q times it exact for |q| < 2^31),")
out.append("// the second the next 128; π/2 and π whole.")
out.append("constexpr Float128 kHalfPiHigh = %s;" % floating(half_pi_hi))
out.append("constexpr Float128 kHalfPiLow = %s;" % floating(half_pi - half_pi_hi))
out.append("constexpr Float128 kHalfPi = %s;" % floating(half_pi))
out.append("constexpr Float128 kPi = %s;" % floating(mpmath.pi))
out.append("constexpr int kSineDegree = %d;" % SINE_DEGREE)
out.append("constexpr int kAtanStep = %d;" % ATAN_STEP)
out.append("constexpr int kAtanDegree = %d;" % ATAN_DEGREE)
out.append("")
out.append("// 1/(2n + 1)! and 1/(2n)! for n = 0…%d, units of 2^-127: sin r = r·Σ (−r²)^n/(2n + 1)!," % SINE_DEGREE)
out.append("// cos r = Σ (−r²)^n/(2n)!.")
out.append("constexpr Word2 kSineCoefficients[%d] = {" % (SINE_DEGREE + 1))
for n in range(SINE_DEGREE + 1):
    out.append("    %s," % words(fixed(1 / mpmath.factorial(2 * n + 1), 127)))
out.append("};")
out.append("constexpr Word2 kCosineCoefficients[%d] = {" % (SINE_DEGREE + 1))
for n in range(SINE_DEGREE + 1):
    out.append("    %s," % words(fixed(1 / mpmath.factorial(2 * n), 127)))
out.append("};")
out.append("")
out.append("// 1/(2n + 1) for n = 0…%d, units of 2^-127: atan w = w·Σ (−w²)^n/(2n + 1)." % ATAN_DEGREE)
out.append("constexpr Word2 kAtanCoefficients[%d] = {" % (ATAN_DEGREE + 1))
for n in range(ATAN_DEGREE + 1):
    out.append("    %s," % words(fixed(mpmath.mpf(1) / (2 * n + 1), 127)))
out.append("};")
out.append("// atan(j/%d) for j = 1…%d (j = 0 is zero)." % (ATAN_STEP, ATAN_STEP))
out.append("constexpr Float128 kAtanCells[%d] = {" % (ATAN_STEP + 1))
out.append("    {false, 0, {0, 0}},")
for j in range(1, ATAN_STEP + 1):
    out.append("    %s," % floating(mpmath.atan(mpmath.mpf(j) / ATAN_STEP)))
out.append("};")
out.append("")
out.append("} // namespace distrib::soft::tables")
print("\n".join(out))
