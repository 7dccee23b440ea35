// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The worksheet: the program's main window. Eight number fields for the
// control sample and the individual, the choice of difference test, the
// user's notes, and Compute, Clear Data and Exit.

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "dissociation/field_table.h"
#include "worksheet/control_data_file.h"

class QAction;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QCloseEvent;

namespace results {
class AnalysisForm;
class ResultsWindow;
} // namespace results

namespace analyses {
struct Analysis;
}

namespace worksheet {

class WorksheetWindow : public QWidget {
    Q_OBJECT

  public:
    // The results window is where Compute puts its reports; not owned. A test
    // of the worksheet alone may pass nullptr. `places`: where the
    // control-data file may live (a test gives folders of its own).
    explicit WorksheetWindow(results::ResultsWindow* results,
                             ControlDataPlaces places = ControlDataPlaces::Standard(),
                             QWidget* parent = nullptr);

    const ControlDataPlaces& Places() const { return places_; }

    // Field i (0-based) and its label.
    QLineEdit* Field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
    QLabel* FieldLabel(int index) const { return labels_[static_cast<std::size_t>(index)]; }

    // The Monte Carlo iterations of the Bayesian estimates that Compute runs
    // (by default the analysis's own, 1,000,000); a test sets fewer.
    void SetBayesIterations(std::int64_t iterations) { bayesIterations_ = iterations; }

  public slots:
    void compute();
    void clearData();
    void exitProgram();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildWindow();
    // The menu bar with its Options menu (options_menu.cpp): "Bayesian
    // estimates" and the prior, read from and saved to the program's settings.
    void BuildOptionsMenu();
    void SaveOptions() const;
    // The menu bar across the top at the height it needs with its menus, the
    // description below it (options_menu.cpp); again when the style changes.
    void PlaceMenuBar();
    // The Analyses menu (analyses_menu.cpp): a form for each other analysis.
    void BuildAnalysesMenu();
    void openAnalysis(const analyses::Analysis& analysis);
    // The analysis's options as the Options menu sets them, by option name.
    std::map<std::string, std::string> OptionTexts() const;
    // The field that input `input` of the worksheet's analysis is; -1 for none.
    int FieldOf(const std::string& input) const;
    void FocusFirstField();
    void UpdateDescriptionScrollBar();
    void LoadPreviousData();
    bool FilterFieldKey(QLineEdit* field, QEvent* event);
    void LimitFieldLength(QLineEdit* field, QEvent* event);
    void NotesKeyUp(QEvent* event);
    void NotesEntered();
    void NotesLeft();
    void NotesChanged();
    QStringList NotesLines() const;

    results::ResultsWindow* results_;
    ControlDataPlaces places_;

    QMenuBar* menuBar_ = nullptr;
    QAction* bayesAction_ = nullptr;
    QAction* calibratedPriorAction_ = nullptr;
    QAction* standardPriorAction_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QFrame* notesPanel_ = nullptr;
    QLabel* notesLabel_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QFrame* inputPanel_ = nullptr;
    QGroupBox* testGroup_ = nullptr;
    QRadioButton* rsdtChoice_ = nullptr;
    QRadioButton* udtChoice_ = nullptr;
    std::array<QLabel*, dissociation::kFieldCount> labels_{};
    std::array<QLineEdit*, dissociation::kFieldCount> fields_{};
    QFrame* buttonPanel_ = nullptr;
    QPushButton* computeButton_ = nullptr;
    QPushButton* clearDataButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;

    std::map<std::string, results::AnalysisForm*> forms_; // opened from the Analyses menu
    std::int64_t bayesIterations_ = 0;                    // 0: the analysis's default
    int fieldCount_ = 0;                                  // fields that Compute reads
    int restoredFields_ = 0;                              // fields that the control-data file fills
    bool centred_ = false;
};

} // namespace worksheet
