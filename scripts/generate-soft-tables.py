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


def significand_exponent(value):
    """|value| as (its 128-bit significand's words, E): |value| = M·2^(E − 127)."""
    text = floating(value)
    negative, e, m = text[1:-1].split(", ", 2)
    return m, int(e)


EXP_TABLE = 64  # 2^(j/64): the reduced argument within ln2/128
EXP_DEGREE = 13
LOG_STEP = 128  # cells of 1/128 about 1 for m in [0.75, 1.5)
LOG_FIRST, LOG_LAST = -32, 64
LOG_DEGREE = 16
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
out.append("// %d/ln 2 in double, to choose the reduction's multiple." % EXP_TABLE)
out.append("constexpr double kTableOverLn2 = %r;" % float(EXP_TABLE / mpmath.log(2)))
out.append("")
out.append("// 1/n! for n = 0…%d, units of 2^-127." % EXP_DEGREE)
out.append("constexpr Word2 kExpCoefficients[%d] = {" % (EXP_DEGREE + 1))
for n in range(EXP_DEGREE + 1):
    out.append("    %s," % words(fixed(1 / mpmath.factorial(n), 127)))
out.append("};")
out.append("")
out.append("// The same in double, for the polynomials' high-order tails.")
out.append("constexpr double kExpTail[%d] = {" % (EXP_DEGREE + 1))
for n in range(EXP_DEGREE + 1):
    out.append("    %r," % float(1 / mpmath.factorial(n)))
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
out.append("constexpr double kLogTail[%d] = {" % (LOG_DEGREE + 1))
for n in range(LOG_DEGREE + 1):
    out.append("    %r," % float(mpmath.mpf(1) / (n + 1)))
out.append("};")
out.append("")
out.append("// For the cell c = 1 + j/%d, j = %d…%d: an inverse of %d bits," % (LOG_STEP, LOG_FIRST, LOG_LAST, INVERSE_BITS))
out.append("// I = round(2^%d/c), so that m·I/2^%d − 1 is exact and small, and −ln(I/2^%d)." % (INVERSE_BITS, INVERSE_BITS, INVERSE_BITS))
cells = range(LOG_FIRST, LOG_LAST + 1)
inverses, logs = [], []
for j in cells:
    c = 1 + mpmath.mpf(j) / LOG_STEP
    inverse = int(mpmath.nint(TWO ** INVERSE_BITS / c))
    inverses.append(inverse)
    logs.append(-mpmath.log(mpmath.mpf(inverse) / TWO ** INVERSE_BITS))
    assert (j == 0) == (inverse == 2 ** INVERSE_BITS)
    assert (j < 0) == (logs[-1] < 0)
out.append("constexpr std::uint32_t kLogInverses[%d] = {" % len(inverses))
for k in range(0, len(inverses), 8):
    out.append("    " + " ".join("%d," % v for v in inverses[k:k + 8]))
out.append("};")
out.append("// −ln(I/2^%d) = ±S·2^(E − 127), negative for the cells below 1 (zero at 1)." % INVERSE_BITS)
out.append("constexpr Word2 kLogSignificands[%d] = {" % len(logs))
packed = [significand_exponent(v) if v != 0 else ("{0, 0}", 0) for v in logs]
for (m, e) in packed:
    out.append("    %s," % m)
out.append("};")
out.append("constexpr std::int8_t kLogExponents[%d] = {" % len(logs))
for k in range(0, len(packed), 16):
    out.append("    " + " ".join("%d," % e for (m, e) in packed[k:k + 16]))
out.append("};")
out.append("")
SINE_DEGREE = 16
ATAN_STEP = 64
ATAN_DEGREE = 10
half_pi = mpmath.pi / 2
# π/2 in parts of 64, 64 and 128 bits, so that q times either of the first two
# is exact in 128 for |q| < 2^63.
half_pi_high = mpmath.floor(half_pi * TWO ** 63) / TWO ** 63
half_pi_middle = mpmath.floor((half_pi - half_pi_high) * TWO ** 127) / TWO ** 127
out.append("// π/2 in three parts, of 64, 64 and 128 bits (q times either of the first")
out.append("// two exact for |q| < 2^63); π/4, π/2, π and 2/π whole.")
out.append("constexpr Float128 kHalfPiHigh = %s;" % floating(half_pi_high))
out.append("constexpr Float128 kHalfPiMiddle = %s;" % floating(half_pi_middle))
out.append("constexpr Float128 kHalfPiLow = %s;" % floating(half_pi - half_pi_high - half_pi_middle))
out.append("constexpr Float128 kQuarterPi = %s;" % floating(half_pi / 2))
out.append("constexpr Float128 kTwoOverPi = %s;" % floating(1 / half_pi))
out.append("// 1/√π, for erfc.")
out.append("constexpr Float128 kInverseSqrtPi = %s;" % floating(1 / mpmath.sqrt(mpmath.pi)))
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
out.append("constexpr double kAtanTail[%d] = {" % (ATAN_DEGREE + 1))
for n in range(ATAN_DEGREE + 1):
    out.append("    %r," % float(mpmath.mpf(1) / (2 * n + 1)))
out.append("};")
out.append("// atan(j/%d) = S·2^(E − 127) for j = 0…%d (zero at 0)." % (ATAN_STEP, ATAN_STEP))
atans = [significand_exponent(mpmath.atan(mpmath.mpf(j) / ATAN_STEP)) if j else ("{0, 0}", 0)
         for j in range(ATAN_STEP + 1)]
out.append("constexpr Word2 kAtanSignificands[%d] = {" % (ATAN_STEP + 1))
for (m, e) in atans:
    out.append("    %s," % m)
out.append("};")
out.append("constexpr std::int8_t kAtanExponents[%d] = {" % (ATAN_STEP + 1))
for k in range(0, len(atans), 16):
    out.append("    " + " ".join("%d," % e for (m, e) in atans[k:k + 16]))
out.append("};")
out.append("")
out.append("} // namespace distrib::soft::tables")
print("\n".join(out))
