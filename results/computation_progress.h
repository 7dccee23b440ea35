// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A computation run off the window's thread, so that the program's windows
// stay live while it runs. Once it has run a moment, a progress window opens
// over `parent`, modal to it: its bar follows the costly steps (the draws,
// iterations or studies the user chose; it moves to and fro while nothing
// is counted), and its Cancel button stops the computation at its next
// block of work. A stopped computation gives no outcome, so whatever the
// windows showed before stays as it was.

#include <optional>

#include "analyses/analysis.h"

class QWidget;

namespace results {

// analyses::Run(request) on a worker thread while the event loop runs. The
// outcome, or nullopt when the user cancelled it (or another computation was
// still running: one at a time). The computation's errors are thrown here,
// on the calling thread, as Run throws them.
std::optional<analyses::Outcome> RunWithProgress(QWidget* parent, analyses::Request request);

} // namespace results
