// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The program's text is UTF-8 in std::string and QString in the windows. The
// files whose format is 8-bit text (the control-data file and a saved results
// file) hold Latin-1: these two functions are the only conversions to and
// from it. A character beyond Latin-1 is written as '?'.

#include <QString>

#include <string>
#include <string_view>

namespace platform {

std::string ToEightBitText(const QString& text);
QString FromEightBitText(std::string_view bytes);

} // namespace platform
