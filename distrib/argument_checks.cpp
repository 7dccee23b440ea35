// SPDX-License-Identifier: BSD-3-Clause
// Tolerance tests and the argument checks every distribution applies at its
// entry: one set of messages, each naming the bound it enforces.

#include "distrib/argument_checks.h"

#include <cmath>

#include "distrib/extended_math.h"
#include "distrib/number_format.h"

namespace distrib {

bool NearlyEqual(distrib::Extended a, distrib::Extended b) {
    return xmath::fabs(b - a) < Tolerance;
}

bool IsWholeNumber(distrib::Extended x) {
    return xmath::fabs(x) < Unbounded && NearlyEqual(x, xmath::round(x));
}

std::string FormatNumber(distrib::Extended x) {
    std::string text = FormatFixed(x, 12, '.');
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t end = text.find_last_not_of('0');
        if (end == point) {
            --end; // no decimals remain: drop the separator too
        }
        text.erase(end + 1);
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

ArgumentError ArgumentErrorWithNumber(const std::string& before, distrib::Extended x,
                                      const std::string& after) {
    const std::string number = FormatNumber(x);
    std::vector<std::size_t> points;
    if (const std::size_t point = number.find('.'); point != std::string::npos)
        points.push_back(before.size() + point);
    return ArgumentError(before + number + after, std::move(points));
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

bool CheckArgumentBound(std::int32_t identifier, distrib::Extended value, distrib::Extended bound) {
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
        throw ArgumentErrorWithNumber(ArgumentErrorText(identifier), bound);
    }
    return true;
}

} // namespace distrib
