// SPDX-License-Identifier: BSD-3-Clause
#include "analyses/draw_options.h"

#include "dissociation/vocabulary.h"

namespace analyses {

DrawOptions ReadDrawOptions(const Request& request, std::uint64_t maxIterations) {
    DrawOptions draws;
    std::uint64_t whole = 0;
    if (::numerics::ParseWholeNumber(request.Option("iterations").Text, 1, maxIterations, whole))
        draws.Iterations = whole;
    if (::numerics::ParseWholeNumber(request.Option("seed").Text, 0, UINT64_MAX, whole))
        draws.Seed = whole;
    return draws;
}

} // namespace analyses
