// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The program as the widget tests start it: a temporary program directory
// (where the control-data file goes), a FakePlatform, and the two windows
// wired together as main() wires them. Destroying it takes everything down
// in reverse order, so one per test function (made in init(), dropped in
// cleanup()) leaves nothing behind for the next.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "results/results_window.h"
#include "support_fake_platform.h"
#include "worksheet/worksheet_window.h"

// The label captions as the worksheet must show them, written out here rather
// than taken from the program's own table so that the tests check the texts.
inline constexpr const char* kExpectedCaptions[8] = {
    "Mean of the control or normative sample on Test X:",
    "Standard deviation for the normative sample on Test X:",
    "Mean of the control or normative sample on Test Y:",
    "Standard deviation for the normative sample on Test Y:",
    "Correlation between Tests X and Y in normative sample:",
    "Sample size of the normative sample:",
    "Individual's test score on Test X:",
    "Individual's test score on Test Y:"};

class ProgramUnderTest {
  public:
    ProgramUnderTest();
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // What main() sets before it makes a window (the title and the
    // control-data file name), and the C locale so that Qt's own number
    // texts do not follow the machine. Once per test program, in initTestCase().
    static void SetProgramTextsAndCLocale();

    // Both windows, new, with the worksheet on screen and active. Calling it
    // again is a restart: the worksheet reads the control-data file again.
    void Start();
    // A results window alone, for the commands that need no worksheet.
    void StartResultsWindowOnly();

    QTemporaryDir* Directory() { return &directory_; }
    // Where the worksheet keeps its control-data file: folders in Directory()
    // unless a test sets others before Start().
    worksheet::ControlDataPlaces& Places() { return places_; }
    FakePlatform* Platform() { return platform_.get(); }
    results::ResultsWindow* Results() { return results_.get(); }
    worksheet::WorksheetWindow* Worksheet() { return worksheet_.get(); }

    // The worksheet's control (or action, menu) of that object name; a test
    // that names a missing one stops there.
    template <typename T> T* WorksheetControl(const char* name) const {
        T* child = worksheet_->findChild<T*>(QLatin1String(name));
        if (child == nullptr)
            qFatal("no control %s", name);
        return child;
    }

    // Sets the eight field texts (no typing) to a control sample and an
    // individual that Compute accepts: 100 15 95 12 .6 20 70 95.
    void FillValidFields();
    void ClickWorksheetButton(const char* objectName);
    void ClickCompute() { ClickWorksheetButton("computeButton"); }

    // The control-data file in the temporary program directory.
    QByteArray ReadControlDataFile() const;
    bool WriteControlDataFile(const QByteArray& bytes) const;

  private:
    QTemporaryDir directory_;
    worksheet::ControlDataPlaces places_;
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<results::ResultsWindow> results_;
    std::unique_ptr<worksheet::WorksheetWindow> worksheet_;
};

// A whole file's bytes, or "<cannot read>" so that a comparison shows why.
QByteArray ReadWholeFile(const QString& path);
// True only when every byte reached the disk (a full disk fails the flush).
bool WriteWholeFile(const QString& path, const QByteArray& bytes);
