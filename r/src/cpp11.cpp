// SPDX-License-Identifier: BSD-3-Clause
// The entry points R calls, registered with R (what cpp11's register step
// would write, kept by hand so that building needs no more R packages).

#include "cpp11/declarations.hpp"
#include <R_ext/Visibility.h>

// binding.cpp
cpp11::writable::list veskarn_run_(std::string analysis, cpp11::list inputs, cpp11::list options,
                                   int threads, bool with_chart);
extern "C" SEXP _veskarn_veskarn_run_(SEXP analysis, SEXP inputs, SEXP options, SEXP threads,
                                      SEXP with_chart) {
    BEGIN_CPP11
    return cpp11::as_sexp(veskarn_run_(cpp11::as_cpp<cpp11::decay_t<std::string>>(analysis),
                                       cpp11::as_cpp<cpp11::decay_t<cpp11::list>>(inputs),
                                       cpp11::as_cpp<cpp11::decay_t<cpp11::list>>(options),
                                       cpp11::as_cpp<cpp11::decay_t<int>>(threads),
                                       cpp11::as_cpp<cpp11::decay_t<bool>>(with_chart)));
    END_CPP11
}
// binding.cpp
cpp11::writable::list veskarn_table_(std::string analysis, cpp11::list columns, int rows,
                                     cpp11::list options, int threads);
extern "C" SEXP _veskarn_veskarn_table_(SEXP analysis, SEXP columns, SEXP rows, SEXP options,
                                        SEXP threads) {
    BEGIN_CPP11
    return cpp11::as_sexp(veskarn_table_(cpp11::as_cpp<cpp11::decay_t<std::string>>(analysis),
                                         cpp11::as_cpp<cpp11::decay_t<cpp11::list>>(columns),
                                         cpp11::as_cpp<cpp11::decay_t<int>>(rows),
                                         cpp11::as_cpp<cpp11::decay_t<cpp11::list>>(options),
                                         cpp11::as_cpp<cpp11::decay_t<int>>(threads)));
    END_CPP11
}
// binding.cpp
cpp11::writable::strings veskarn_near_inputs_(std::string analysis, cpp11::strings names);
extern "C" SEXP _veskarn_veskarn_near_inputs_(SEXP analysis, SEXP names) {
    BEGIN_CPP11
    return cpp11::as_sexp(
        veskarn_near_inputs_(cpp11::as_cpp<cpp11::decay_t<std::string>>(analysis),
                             cpp11::as_cpp<cpp11::decay_t<cpp11::strings>>(names)));
    END_CPP11
}
// binding.cpp
cpp11::writable::list veskarn_describe_();
extern "C" SEXP _veskarn_veskarn_describe_() {
    BEGIN_CPP11
    return cpp11::as_sexp(veskarn_describe_());
    END_CPP11
}
// binding.cpp
cpp11::writable::doubles veskarn_read_numbers_(cpp11::strings texts);
extern "C" SEXP _veskarn_veskarn_read_numbers_(SEXP texts) {
    BEGIN_CPP11
    return cpp11::as_sexp(
        veskarn_read_numbers_(cpp11::as_cpp<cpp11::decay_t<cpp11::strings>>(texts)));
    END_CPP11
}

// R keeps every entry point as one generic function type; the pass through a
// data pointer says that the cast is meant (-Wcast-function-type).
template <typename F> DL_FUNC Entry(F* function) {
    return reinterpret_cast<DL_FUNC>(reinterpret_cast<void*>(function));
}

extern "C" {
static const R_CallMethodDef CallEntries[] = {
    {"_veskarn_veskarn_describe_", Entry(&_veskarn_veskarn_describe_), 0},
    {"_veskarn_veskarn_near_inputs_", Entry(&_veskarn_veskarn_near_inputs_), 2},
    {"_veskarn_veskarn_read_numbers_", Entry(&_veskarn_veskarn_read_numbers_), 1},
    {"_veskarn_veskarn_run_", Entry(&_veskarn_veskarn_run_), 5},
    {"_veskarn_veskarn_table_", Entry(&_veskarn_veskarn_table_), 5},
    {NULL, NULL, 0}};
}

extern "C" attribute_visible void R_init_veskarn(DllInfo* dll) {
    R_registerRoutines(dll, NULL, CallEntries, NULL, NULL);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
}
