// SPDX-License-Identifier: BSD-3-Clause
#include "distrib/number_settings.h"

namespace distrib {

namespace {
// One plain global without a lock: set it before starting threads that read it.
char gDecimalSeparator = '.';
}

char DecimalSeparator() {
    return gDecimalSeparator;
}

void SetDecimalSeparator(char separator) {
    gDecimalSeparator = separator;
}

} // namespace distrib
