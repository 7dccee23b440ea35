// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The names of the batch command's chart files (--charts): each row's id made
// safe for a file name, or its line number, unique within the run.

#include <cstddef>
#include <set>
#include <string>

namespace batch {

// A row's id as a file name: letters, digits, '.', '-' and '_' kept, any other
// byte made '_', at most 100 of them, a leading '.' made '_'; "" when nothing
// usable is left (an empty id, or only dots), so that no name can leave the
// folder or hide in it.
std::string SafeFileName(const std::string& id);

class ChartNames {
  public:
    // The name of the chart of the row on `line` with `id`, without a suffix:
    // the id when it makes a name of its own, else line<N>; a name already
    // given gets -line<N> added (and -2, -3... should that be taken too).
    std::string NameFor(const std::string& id, std::size_t line);

  private:
    std::set<std::string> given_;
};

} // namespace batch
