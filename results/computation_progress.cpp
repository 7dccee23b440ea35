// SPDX-License-Identifier: BSD-3-Clause
#include "results/computation_progress.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include "analyses/registry.h"
#include "numerics/work_control.h"

namespace results {

namespace {

// Shorter computations show no window: it would only flicker.
constexpr int kShowAfterMs = 400;
constexpr int kRedrawMs = 100;
constexpr int kSteps = 1000;

// A computation is running: a second Compute meanwhile does nothing.
bool gRunning = false;

} // namespace

std::optional<analyses::Outcome> RunWithProgress(QWidget* parent, analyses::Request request) {
    if (gRunning)
        return std::nullopt;
    gRunning = true;
    struct Done {
        ~Done() { gRunning = false; }
    } done;

    numerics::WorkControl work;
    request.Work = &work;
    std::optional<analyses::Outcome> outcome;
    std::exception_ptr error;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    std::thread worker([&] {
        try {
            outcome = analyses::Run(request);
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
        // Queued: the loop ends once it runs, even when it has not started yet.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QProgressDialog progress(QStringLiteral("Computing..."), QStringLiteral("Cancel"), 0, kSteps,
                             parent);
    progress.setObjectName(QStringLiteral("computationProgress"));
    progress.setWindowTitle(QStringLiteral("Computing"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Shown by the clock below, not by QProgressDialog's own estimate.
    progress.setMinimumDuration(24 * 60 * 60 * 1000);
    bool cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, [&] {
        cancelled = true;
        work.Cancel();
    });

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (cancelled || finished)
            return;
        if (!progress.isVisible()) {
            if (elapsed.elapsed() < kShowAfterMs)
                return;
            progress.show();
        }
        if (work.Total() == 0) {
            progress.setRange(0, 0); // nothing counted: the bar only says it is busy
        } else {
            progress.setRange(0, kSteps);
            progress.setValue(static_cast<int>(work.Fraction() * kSteps));
        }
    });
    clock.start(kRedrawMs);
    if (!finished)
        loop.exec();
    // The loop may also end for the program's quitting: the worker is told
    // to stop, and its end awaited, before anything it uses goes.
    if (!finished)
        work.Cancel();
    worker.join();
    clock.stop();
    progress.hide();

    if (cancelled)
        return std::nullopt;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const numerics::WorkCancelled&) {
            return std::nullopt;
        }
    }
    return outcome;
}

} // namespace results
