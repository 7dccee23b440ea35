// SPDX-License-Identifier: BSD-3-Clause
// A stand-in for another processor's x87 transcendental instructions, whose
// last bit differs between processor makers and generations. Preloaded into a
// test process (LD_PRELOAD), it wraps the C library's exponentials,
// logarithms, powers and trigonometric functions and moves each result by one
// unit in the last place: upward with VESKARN_SHIFT=up, downward with
// VESKARN_SHIFT=down, not at all otherwise. Results that every processor
// gives exactly (0, ±1, infinities, NaN) are left alone. The four operations
// and the square root are exact everywhere and are not touched.

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Direction() {
    static const int direction = [] {
        const char* text = std::getenv("VESKARN_SHIFT");
        if (text == nullptr)
            return 0;
        if (std::strcmp(text, "up") == 0)
            return 1;
        if (std::strcmp(text, "down") == 0)
            return -1;
        return 0;
    }();
    return direction;
}

template <typename Real> Real Shift(Real value) {
    const int direction = Direction();
    if (direction == 0 || value == 0 || value == 1 || value == -1 || !std::isfinite(value))
        return value;
    const Real toward = direction > 0 ? HUGE_VAL : -HUGE_VAL;
    return std::nextafter(value, toward);
}

template <typename Function> Function Real(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "transcendental shift: no %s in the C library\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

} // namespace

// One wrapper per function and argument count; each finds the library's own
// function once.
#define SHIFT_UNARY(name, type)                                                                    \
    extern "C" type name(type x) {                                                                 \
        static const auto real = Real<type (*)(type)>(#name);                                      \
        return Shift(real(x));                                                                     \
    }
#define SHIFT_BINARY(name, type)                                                                   \
    extern "C" type name(type x, type y) {                                                         \
        static const auto real = Real<type (*)(type, type)>(#name);                                \
        return Shift(real(x, y));                                                                  \
    }
#define SHIFT_SINCOS(name, type)                                                                   \
    extern "C" void name(type x, type* s, type* c) {                                               \
        static const auto real = Real<void (*)(type, type*, type*)>(#name);                        \
        real(x, s, c);                                                                             \
        *s = Shift(*s);                                                                            \
        *c = Shift(*c);                                                                            \
    }

SHIFT_UNARY(expl, long double)
SHIFT_UNARY(logl, long double)
SHIFT_UNARY(log1pl, long double)
SHIFT_UNARY(expm1l, long double)
SHIFT_UNARY(sinl, long double)
SHIFT_UNARY(cosl, long double)
SHIFT_UNARY(atanl, long double)
SHIFT_BINARY(powl, long double)
SHIFT_BINARY(atan2l, long double)
SHIFT_SINCOS(sincosl, long double)

SHIFT_UNARY(exp, double)
SHIFT_UNARY(log, double)
SHIFT_UNARY(log1p, double)
SHIFT_UNARY(expm1, double)
SHIFT_UNARY(sin, double)
SHIFT_UNARY(cos, double)
SHIFT_UNARY(atan, double)
SHIFT_BINARY(pow, double)
SHIFT_BINARY(atan2, double)
SHIFT_SINCOS(sincos, double)
