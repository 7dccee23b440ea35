// SPDX-License-Identifier: BSD-3-Clause
// The shifted test runs mean something only if the shift reaches the code:
// the C library's functions as the program calls them are compared with the
// same functions looked up in the library itself.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

template <typename Function> Function FromLibm(const char* name) {
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(libm, nullptr);
    return reinterpret_cast<Function>(dlsym(libm, name));
}

TEST(TranscendentalShift, ResultsMoveAsTheRunSays) {
    const char* setting = std::getenv("VESKARN_SHIFT");
    const std::string direction = setting == nullptr ? "" : setting;
    const auto expected = [&](auto unshifted) {
        if (direction == "up")
            return std::nextafter(unshifted, static_cast<decltype(unshifted)>(HUGE_VAL));
        if (direction == "down")
            return std::nextafter(unshifted, static_cast<decltype(unshifted)>(-HUGE_VAL));
        return unshifted;
    };
    // volatile: no constant folding at compile time.
    volatile long double x = 2.5L;
    volatile double y = 2.5;
    const auto realLogl = FromLibm<long double (*)(long double)>("logl");
    const auto realExpl = FromLibm<long double (*)(long double)>("expl");
    const auto realLog = FromLibm<double (*)(double)>("log");
    const auto realAtan2l = FromLibm<long double (*)(long double, long double)>("atan2l");
    ASSERT_TRUE(realLogl && realExpl && realLog && realAtan2l);
    EXPECT_EQ(std::log(x), expected(realLogl(x)));
    EXPECT_EQ(std::exp(x), expected(realExpl(x)));
    EXPECT_EQ(std::log(y), expected(realLog(y)));
    EXPECT_EQ(std::atan2(x, 1.0L), expected(realAtan2l(x, 1.0L)));
    // Exact results stay exact.
    volatile long double zero = 0.0L, one = 1.0L;
    EXPECT_EQ(std::exp(zero), 1.0L);
    EXPECT_EQ(std::log(one), 0.0L);
}

} // namespace
