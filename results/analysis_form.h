// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window of an analysis other than the worksheet's, built at run time
// from its declaration: a group per declared section, in order, each holding
// a labelled field per input and option of that section (a list showing the
// words' captions for a choice; a field taking digits alone for a whole
// number), then Compute and Close; an analysis without sections keeps one
// column. Only the inputs the chosen variant uses are shown, and only those
// are read. A correlation matrix's field has a button beside it that opens it
// in the Matrix Entry window, its headings naming the members. Compute reads
// the fields by the declaration, runs the analysis and appends its report to
// the results window, as the worksheet's Compute does.

#include <QStringList>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "analyses/analysis.h"

class QComboBox;
class QFormLayout;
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
    // QComboBox for a choice (each entry's data is its word); nullptr for none.
    QWidget* Editor(const std::string& name) const;

    // True while the variant the choices make uses the input or option
    // `name`: its row is shown and Compute reads it.
    bool IsShown(const std::string& name) const;

    // The group of section `name` (a QGroupBox titled by the section's
    // title); nullptr for none.
    QWidget* Section(const std::string& name) const;

    // Opens the Matrix Entry window for correlation-matrix input `name`, as
    // its Matrix button does: sized by the whole numbers it is sized by
    // (a warning instead, and nullptr, while one of them is not given),
    // filled from the field's text, writing it back on Continue. The window
    // is modal to the form and deletes itself when closed.
    MatrixEntryDialog* OpenMatrixEntry(const std::string& name);

  public slots:
    void compute();

  private:
    // One input's or option's row: its label, its editor and what holds them.
    struct Row {
        const analyses::InputSpec* Spec = nullptr;
        QWidget* Label = nullptr;
        QWidget* Field = nullptr; // the editor, or the editor with its Matrix button
        std::string Section;
        bool Shown = true;
    };

    void AddRow(const analyses::InputSpec& spec, QWidget* parent, QFormLayout* form);
    // Shows the rows the variant the choices now make uses, hides the others.
    void ShowUsedRows();
    // The choices' words, by input name.
    std::map<std::string, std::string> ChoiceTexts() const;
    // The texts of the shown ones among `specs`.
    std::map<std::string, std::string> Texts(const std::vector<analyses::InputSpec>& specs) const;
    // The row and column headings of matrix `spec` of `size` rows: the
    // members' names where its declaration names them, else empty.
    QStringList MatrixHeadings(const analyses::InputSpec& spec, std::size_t size) const;

    const analyses::Analysis& analysis_;
    ResultsWindow* results_;
    std::map<std::string, QWidget*> editors_;
    std::vector<Row> rows_;
    std::map<std::string, QWidget*> sections_;
    QPushButton* computeButton_ = nullptr;
};

} // namespace results
