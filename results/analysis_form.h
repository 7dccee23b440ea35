// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window of an analysis other than the worksheet's, built at run time
// from its declaration: a labelled field per input (a list for a choice),
// then its options, Compute and Close; a correlation matrix's field has a
// button beside it that opens it in the Matrix Entry window. Compute reads the fields by the
// declaration, runs the analysis and appends its report to the results
// window, as the worksheet's Compute does.

#include <QWidget>

#include <map>
#include <string>

#include "analyses/analysis.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace results {

class MatrixEntryDialog;
class ResultsWindow;

class AnalysisForm : public QWidget {
    Q_OBJECT

  public:
    // `analysis` outlives the form; `results` is where reports go (not owned).
    AnalysisForm(const analyses::Analysis& analysis, ResultsWindow* results,
                 QWidget* parent = nullptr);

    // The editor of an input or option by its name: a QLineEdit, or a
    // QComboBox for a choice; nullptr for none.
    QWidget* Editor(const std::string& name) const;

    // Opens the Matrix Entry window for correlation-matrix input `name`, as
    // its Matrix button does: sized by the whole numbers it is sized by
    // (a warning instead, and nullptr, while one of them is not given),
    // filled from the field's text, writing it back on Continue. The window
    // is modal to the form and deletes itself when closed.
    MatrixEntryDialog* OpenMatrixEntry(const std::string& name);

  public slots:
    void compute();

  private:
    std::map<std::string, std::string> Texts(const std::vector<analyses::InputSpec>& specs) const;

    const analyses::Analysis& analysis_;
    ResultsWindow* results_;
    std::map<std::string, QWidget*> editors_;
    QPushButton* computeButton_ = nullptr;
};

} // namespace results
