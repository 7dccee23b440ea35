// Free routines of the distribution library.
//
// LogGamma is the six-term Lanczos series; the incomplete gamma ratio P(a, x)
// is a power series below x = a + 1 and a continued fraction for Q(a, x)
// above it; the incomplete beta ratio is the combined even/odd continued
// fraction, used on whichever side of the mean converges faster. The uniform
// generator combines two multiplicative congruential generators (moduli
// 2147483563 and 2147483399), each stepped by Schrage's decomposition so that
// no product leaves 32 bits.
//
// There are no floating-point traps: each routine tests once, where a fault
// can arise (a logarithm's argument, a non-finite result), and throws
// FloatingPointError. The iterative routines are capped so that no argument
// can make them run forever.

#include "distrib/special_functions.h"

#include <chrono>
#include <cmath>
#include <random>

#include "distrib/number_format.h"

namespace distrib {

namespace {

// Steps after which a continued fraction is taken not to converge.
constexpr int kContinuedFractionCap = 10000;

// Terms a GammaSeries adds after the first before it stops silently.
constexpr int kGammaSeriesTerms = 100;

constexpr std::int32_t kModulus1 = 2147483563;
constexpr std::int32_t kModulus2 = 2147483399;

// Brings a start-up seed into the state range of a generator. A seed of
// 1 + round(u * 2147483647) may reach 2147483648, which does not fit 32 bits,
// and a seed at or above the modulus that is a multiple of it would freeze
// that generator at 0; both are folded back into 1 .. modulus - 1.
std::int32_t FoldSeed(std::int64_t seed, std::int32_t modulus) {
    if (seed >= modulus) {
        seed -= modulus - 1;
    }
    return static_cast<std::int32_t>(seed);
}

std::int64_t SeedFrom(std::mt19937_64& source) {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const long double u = uniform(source);
    return 1 + std::llround(u * 2147483647.0L);
}

struct GeneratorState {
    std::int32_t Seed1;
    std::int32_t Seed2;
};

GeneratorState ClockSeeded() {
    std::mt19937_64 source(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    GeneratorState state{};
    state.Seed1 = FoldSeed(SeedFrom(source), kModulus1);
    state.Seed2 = FoldSeed(SeedFrom(source), kModulus2);
    return state;
}

// Seeded when the library is loaded, before main runs, so that no caller can
// meet the degenerate state 0, 0. SeedUniformRandom draws fresh seeds.
GeneratorState gGenerator = ClockSeeded();

[[noreturn]] void FloatingPointFailure(const char* what) {
    throw FloatingPointError(what);
}

} // namespace

bool NearlyEqual(long double a, long double b) {
    return std::fabs(b - a) < Tolerance;
}

bool IsWholeNumber(long double x) {
    return std::fabs(x) < Unbounded && NearlyEqual(x, std::round(x));
}

std::string FormatNumber(long double x) {
    std::string text = FormatFixed(x, 12, '.');
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t end = text.find_last_not_of('0');
        if (end == point) {
            --end; // no decimals remain: drop the separator too
        }
        text.erase(end + 1);
        if (end >= point) {
            text[point] = DecimalSeparator();
        }
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

std::string ArgumentErrorText(std::int32_t identifier) {
    switch (identifier) {
    case 1301:
        return "The first parameter must be greater than ";
    case 1302:
        return "The argument must not be less than ";
    case 1303:
        return "The parameter must be less than ";
    case 1304:
        return "The first parameter must be a whole number";
    case 1305:
        return "The second parameter must be greater than ";
    case 1306:
        return "The second argument must not be less than ";
    case 1307:
        return "The second parameter must be less than ";
    case 1308:
        return "The second parameter must be a whole number";
    case 1309:
        return "The third parameter must be greater than ";
    case 1310:
        return "The third argument must not be less than ";
    case 1311:
        return "The third parameter must be less than ";
    case 1312:
        return "The third parameter must be a whole number";
    case 1313:
        return "The argument is outside its allowed range: ";
    case 1314:
        return "The argument is outside its allowed range: ";
    case 1315:
        return "The argument must not be greater than ";
    case 1361:
        return "The argument of the incomplete gamma function is too large; "
               "use values of at most 2147483647";
    case 1362:
        return "The mean of this distribution does not exist; "
               "it needs more than 1 degree of freedom";
    case 1363:
        return "The variance of this distribution does not exist; "
               "it needs more than 2 degrees of freedom";
    default:
        return "Argument error " + std::to_string(identifier);
    }
}

bool RequireArgument(bool violated, std::int32_t identifier) {
    if (violated) {
        throw ArgumentError(ArgumentErrorText(identifier));
    }
    return true;
}

bool CheckArgumentBound(std::int32_t identifier, long double value, long double bound) {
    bool violated = false;
    switch (identifier) {
    case 1301:
    case 1305:
    case 1309:
        violated = value <= bound;
        break;
    case 1302:
    case 1306:
    case 1310:
        violated = value < bound;
        break;
    case 1303:
    case 1307:
    case 1311:
        violated = value >= bound;
        break;
    case 1315:
        violated = value > bound;
        break;
    default:
        break;
    }
    if (violated) {
        throw ArgumentError(ArgumentErrorText(identifier) + FormatNumber(bound));
    }
    return true;
}

long double IntegerPower(long double base, std::int32_t n) {
    if (n == 0) {
        return 1.0L;
    }
    // |n| as unsigned, so that -2147483648 works.
    std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    long double result = 1.0L;
    long double power = base;
    while (m != 0) {
        if (m & 1u) {
            result *= power;
        }
        m >>= 1;
        if (m != 0) {
            power *= power;
        }
    }
    if (n < 0) {
        if (result == 0.0L) {
            FloatingPointFailure("Division by zero in a negative integer power");
        }
        result = 1.0L / result;
    }
    if (!std::isfinite(result)) {
        FloatingPointFailure("Floating-point overflow in an integer power");
    }
    return result;
}

long double RaisePower(long double base, long double exponent) {
    if (exponent == 0.0L) {
        return 1.0L;
    }
    if (base == 0.0L && exponent > 0.0L) {
        return 0.0L;
    }
    if (std::fabs(exponent) <= Unbounded && exponent == std::trunc(exponent)) {
        return IntegerPower(base, static_cast<std::int32_t>(exponent));
    }
    if (!(base > 0.0L)) {
        FloatingPointFailure(
            base < 0.0L
                ? "Invalid floating-point operation: a negative number raised to a fractional power"
                : "Division by zero: zero raised to a negative power");
    }
    const long double result = std::exp(exponent * std::log(base));
    if (!std::isfinite(result)) {
        FloatingPointFailure("Floating-point overflow in a power");
    }
    return result;
}

std::int32_t FloorToInt(long double x) {
    long double t = std::trunc(x);
    if (x - t < 0.0L) {
        t -= 1.0L;
    }
    if (!(t >= -2147483648.0L && t <= 2147483647.0L)) {
        throw ArgumentError("The value " + FormatNumber(x) +
                            " is too large for a 32-bit whole number");
    }
    return static_cast<std::int32_t>(t);
}

long double LogGamma(long double x) {
    static constexpr long double kCoefficients[6] = {
        76.18009172947146L,  -86.50532032941677L,    24.01409824083091L,
        -1.231739572450155L, 0.1208650973866179e-2L, -0.5395239384953e-5L,
    };
    long double y = x - 1.0L;
    long double t = y + 5.5L;
    if (!(t > 0.0L)) {
        FloatingPointFailure(
            "Invalid floating-point operation: logarithm of a non-positive number in LogGamma");
    }
    t = (y + 0.5L) * std::log(y + 5.5L) - t;
    long double series = 1.0L;
    for (long double c : kCoefficients) {
        y += 1.0L;
        series += c / y;
    }
    const long double argument = 2.5066282746310005L * series;
    if (!(argument > 0.0L) || !std::isfinite(argument)) {
        FloatingPointFailure("Invalid floating-point operation: LogGamma of a non-positive number");
    }
    return t + std::log(argument);
}

namespace {

// exp(a ln x - x - ln Gamma(a)), the factor shared by the series and the
// continued fraction; x > 0.
long double GammaPrefactor(long double x, long double a) {
    const long double result = std::exp(a * std::log(x) - x - LogGamma(a));
    if (!std::isfinite(result)) {
        FloatingPointFailure("Floating-point overflow in the incomplete gamma function");
    }
    return result;
}

} // namespace

long double GammaSeries(long double x, long double a) {
    if (NearlyEqual(0.0L, x)) {
        return 0.0L;
    }
    if (x < 0.0L) {
        FloatingPointFailure(
            "Invalid floating-point operation: logarithm of a negative number in the gamma series");
    }
    long double ap = a;
    long double del = 1.0L / a;
    long double sum = del;
    int count = 1;
    do {
        ap += 1.0L;
        del = del * x / ap;
        sum += del;
        ++count;
    } while (!(std::fabs(del) < Tolerance * std::fabs(sum)) && count <= kGammaSeriesTerms);
    return sum * GammaPrefactor(x, a);
}

long double GammaContinuedFraction(long double x, long double a) {
    if (!(x > 0.0L)) {
        FloatingPointFailure("Invalid floating-point operation: logarithm of a non-positive number "
                             "in the gamma continued fraction");
    }
    long double a0 = 1.0L, a1 = x, b0 = 0.0L, b1 = 1.0L, fac = 1.0L;
    long double g = 0.0L, gold = 1.0L;
    for (int n = 1;; ++n) {
        if (n > kContinuedFractionCap) {
            FloatingPointFailure(
                "The continued fraction of the incomplete gamma function does not converge");
        }
        const long double an = static_cast<long double>(n);
        const long double ana = an - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const long double anf = an * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0.0L) {
            gold = g;
            fac = 1.0L / a1;
            g = b1 * fac;
        }
        if (g == 0.0L) {
            FloatingPointFailure(
                "Division by zero in the continued fraction of the incomplete gamma function");
        }
        if (std::fabs((g - gold) / g) < Tolerance) {
            break;
        }
    }
    return g * GammaPrefactor(x, a);
}

long double IncompleteGammaRatio(long double x, long double a) {
    CheckArgumentBound(1302, x, 0.0L);
    RequireArgument(x > Unbounded, 1361);
    CheckArgumentBound(1301, a, 0.0L);
    RequireArgument(a > Unbounded, 1361);
    if (x < a + 1.0L) {
        return GammaSeries(x, a);
    }
    return 1.0L - GammaContinuedFraction(x, a);
}

long double BetaContinuedFraction(long double x, long double a, long double b) {
    const long double qab = a + b;
    const long double qap = a + 1.0L;
    const long double qam = a - 1.0L;
    long double am = 1.0L, bm = 1.0L, az = 1.0L;
    long double bz = 1.0L - qab * x / qap;
    for (int m = 1;; ++m) {
        if (m > kContinuedFractionCap) {
            FloatingPointFailure(
                "The continued fraction of the incomplete beta function does not converge");
        }
        const long double em = static_cast<long double>(m);
        const long double tem = em + em;
        long double d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const long double ap = az + d * am;
        const long double bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
        const long double app = ap + d * az;
        const long double bpp = bp + d * bz;
        const long double aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1.0L;
        if (!std::isfinite(az)) {
            FloatingPointFailure(
                "Floating-point failure in the continued fraction of the incomplete beta function");
        }
        if (std::fabs(az - aold) < Tolerance * std::fabs(az)) {
            return az;
        }
    }
}

long double IncompleteBetaRatio(long double x, long double a, long double b) {
    if (!(x > 0.0L)) {
        return 0.0L;
    }
    if (!(x < 1.0L)) {
        return 1.0L;
    }
    try {
        const BetaLogGammas logGammas{LogGamma(a + b), LogGamma(a), LogGamma(b)};
        return IncompleteBetaRatio(x, a, b, logGammas);
    } catch (const FloatingPointError&) {
        return 1.0L;
    }
}

long double IncompleteBetaRatio(long double x, long double a, long double b,
                                const BetaLogGammas& logGammas) {
    if (!(x > 0.0L)) {
        return 0.0L;
    }
    if (!(x < 1.0L)) {
        return 1.0L;
    }
    try {
        const long double bt = std::exp(logGammas.OfSum + a * std::log(x) + b * std::log(1.0L - x) -
                                        logGammas.OfA - logGammas.OfB);
        long double result;
        if (x < (a + 1.0L) / (a + b + 2.0L)) {
            result = bt * BetaContinuedFraction(x, a, b) / a;
        } else {
            result = 1.0L - bt * BetaContinuedFraction(1.0L - x, b, a) / b;
        }
        // Any failure inside, trapped or not, gives 1.
        return std::isfinite(result) ? result : 1.0L;
    } catch (const FloatingPointError&) {
        return 1.0L;
    }
}

std::int32_t Seed1() {
    return gGenerator.Seed1;
}
std::int32_t Seed2() {
    return gGenerator.Seed2;
}

void SeedUniformRandom() {
    gGenerator = ClockSeeded();
}

long double UniformRandom() {
    std::int32_t k = gGenerator.Seed1 / 53668;
    gGenerator.Seed1 = 40014 * (gGenerator.Seed1 - k * 53668) - k * 12211;
    if (gGenerator.Seed1 < 0) {
        gGenerator.Seed1 += kModulus1;
    }
    k = gGenerator.Seed2 / 52774;
    gGenerator.Seed2 = 40692 * (gGenerator.Seed2 - k * 52774) - k * 3791;
    if (gGenerator.Seed2 < 0) {
        gGenerator.Seed2 += kModulus2;
    }
    std::int32_t z = gGenerator.Seed1 - gGenerator.Seed2;
    if (z < 1) {
        z += 2147483562;
    }
    return static_cast<long double>(z) * 4.656613e-10L;
}

namespace testing {

void SetSeeds(std::int32_t seed1, std::int32_t seed2) {
    gGenerator.Seed1 = seed1;
    gGenerator.Seed2 = seed2;
}

} // namespace testing

} // namespace distrib
