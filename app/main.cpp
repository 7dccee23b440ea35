// SPDX-License-Identifier: BSD-3-Clause
// Start-up: the two program-wide texts, the application, the generator's
// seeds, the user's decimal separator, then the two windows, and the event
// loop until the program ends.

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QString>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "distrib/special_functions.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "results/results_window.h"
#include "worksheet/worksheet_window.h"

namespace {

bool HasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt aborts when it finds no display; say so plainly instead.
bool DisplayAvailable() {
#if defined(Q_OS_LINUX) || defined(Q_OS_UNIX)
    return HasEnv("QT_QPA_PLATFORM") || HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char** argv) {
    platform::SetProgramTitle(QString::fromUtf8(platform::kProgramTitle));
    platform::SetControlDataFileName(QString::fromUtf8(platform::kControlDataFileName));

    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "veskarn: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY "
                     "is set). Start it from a desktop session, or under Xvfb.\n");
        return 1;
    }

    QApplication application(argc, argv);
    // Names the user's data folder (~/.local/share/veskarn), whatever the
    // executable is called.
    QCoreApplication::setApplicationName(QStringLiteral("veskarn"));
    // The toolkit adopts the user's locale for the C library. The program's
    // own number formatter ignores it and takes the user's separator
    // explicitly, but std::to_string of a double (the confidence-limit
    // search's message for a statistic out of its reach) follows it: the
    // reset keeps that message's point.
    std::setlocale(LC_NUMERIC, "C");

    distrib::SeedUniformRandom();

    results::ResultsWindow results;
    results.hide();
    worksheet::WorksheetWindow worksheet(&results);
    results.SetWorksheet(&worksheet);
    worksheet.show();
    return application.exec();
}
