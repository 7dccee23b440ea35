// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command's --charts: each good row's chart as an SVG file in one
// folder, drawn by the same code as the results window's chart.

#include <string>

#include "batch/batch_job.h"

namespace batch {

class ChartFiles final : public ChartSink {
  public:
    // Makes the folder when it is missing (its parent must exist). Throws
    // input::IoError when it cannot be made or is not a folder.
    explicit ChartFiles(std::string folder);

    // Writes the chart as FOLDER/NAME.svg through the safe file writer;
    // throws input::IoError.
    void Write(const std::string& name, const chart::ChartLayout& chart) override;

    // The path of the file `name` goes to.
    std::string PathFor(const std::string& name) const;

  private:
    std::string folder_;
};

} // namespace batch
