// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The Matrix Entry window: a square correlation matrix typed cell by cell
// (the diagonal fixed at 1; a value typed above it fills its mirror below),
// or read from a file, with guidance on the file's format beside it. Continue checks the whole
// matrix (each value from -1 to 1, symmetric, correlations that can hold together) and keeps it as
// the request's text, row by row separated by ';'; Clear Data empties the cells; "Return to"
// the window that opened it (the worksheet, or an analysis's form, named by its title) leaves
// without changing anything.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <vector>

class QLineEdit;

namespace results {

class MatrixEntryDialog : public QDialog {
    Q_OBJECT

  public:
    // A `size` × `size` matrix; `texts` (the cells row by row) fills the
    // cells off the diagonal when it holds size × size of them (the upper
    // triangle's, mirrored below). `returnsTo`: the title of the window the
    // return button goes back to, as that window shows it; empty for the
    // worksheet. `headings`: the members' names, heading the rows and the
    // columns in order; empty (or not `size` of them): numbered from 1.
    MatrixEntryDialog(std::size_t size, const std::vector<std::string>& texts,
                      QWidget* parent = nullptr, const QString& returnsTo = QString(),
                      const QStringList& headings = QStringList());

    std::size_t Size() const { return size_; }
    // The heading of row (and column) `index`, counted from 0.
    QString Heading(std::size_t index) const;
    // The cell at `row`, `column`, counted from 0.
    QLineEdit* Cell(std::size_t row, std::size_t column) const;
    // After Continue: the matrix as the request reads it.
    const QString& MatrixText() const { return text_; }

  public slots:
    void continueEntry();
    void clearData();
    void readFromFile();

  private:
    std::vector<std::string> CellTexts() const;

    std::size_t size_;
    std::vector<QLineEdit*> cells_;
    QStringList headings_;
    QString text_;
};

} // namespace results
