// SPDX-License-Identifier: BSD-3-Clause
#include "results/matrix_entry_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "input/matrix_file.h"
#include "platform/platform.h"

namespace results {

namespace {

// A matrix file is a few lines of numbers; anything far larger is not one.
constexpr qint64 kLargestMatrixFile = 1 << 20;

// The core's message as a sentence of its own.
QString Sentence(const std::string& message) {
    QString text = QString::fromStdString(message);
    // An empty message has no first character to raise, and indexing it would be out of range.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return platform::WithFullStop(text);
}

} // namespace

MatrixEntryDialog::MatrixEntryDialog(std::size_t size, const std::vector<std::string>& texts,
                                     QWidget* parent, const QString& returnsTo,
                                     const QStringList& headings)
    : QDialog(parent), size_(size) {
    setObjectName(QStringLiteral("matrixEntry"));
    setWindowTitle(QStringLiteral("Matrix Entry"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The members' names where the form gives them, else their numbers.
    const bool named = headings.size() == static_cast<qsizetype>(size);
    for (std::size_t i = 0; i < size; ++i) {
        const int place = static_cast<int>(i) + 1;
        headings_ << (named ? headings[place - 1] : QString::number(place));
        auto* column = new QLabel(headings_.back(), this);
        column->setObjectName(QStringLiteral("columnHeading_%1").arg(place));
        grid->addWidget(column, 0, place, Qt::AlignCenter);
        auto* row = new QLabel(headings_.back(), this);
        row->setObjectName(QStringLiteral("rowHeading_%1").arg(place));
        grid->addWidget(row, place, 0, Qt::AlignRight);
    }
    const bool prefill = texts.size() == size * size;
    cells_.resize(size * size);
    for (std::size_t i = 0; i < size; ++i) {
        for (std::size_t j = 0; j < size; ++j) {
            auto* cell = new QLineEdit(this);
            cell->setObjectName(QStringLiteral("cell_%1_%2").arg(i + 1).arg(j + 1));
            // Read aloud by the headings the user sees.
            cell->setAccessibleName(QStringLiteral("Correlation, row %1, column %2")
                                        .arg(headings_[static_cast<qsizetype>(i)],
                                             headings_[static_cast<qsizetype>(j)]));
            cell->setMaximumWidth(cell->fontMetrics().horizontalAdvance(QStringLiteral("-0.0000")) +
                                  16);
            if (i >= j) {
                // The diagonal is 1; below it, the mirror of what is typed above.
                cell->setReadOnly(true);
                cell->setFocusPolicy(Qt::NoFocus);
                QPalette shaded = cell->palette();
                shaded.setColor(QPalette::Base, shaded.color(QPalette::Window));
                cell->setPalette(shaded);
            }
            if (i == j)
                cell->setText(QStringLiteral("1"));
            else if (prefill)
                cell->setText(QString::fromStdString(texts[std::min(i, j) * size + std::max(i, j)])
                                  .trimmed());
            grid->addWidget(cell, static_cast<int>(i) + 1, static_cast<int>(j) + 1);
            cells_[i * size + j] = cell;
        }
    }
    for (std::size_t i = 0; i < size; ++i)
        for (std::size_t j = i + 1; j < size; ++j)
            connect(cells_[i * size + j], &QLineEdit::textChanged, cells_[j * size + i],
                    &QLineEdit::setText);

    grid->setColumnStretch(static_cast<int>(size) + 1, 1); // the cells from the left

    auto* guidance = new QGroupBox(QStringLiteral("Reading a matrix from a file"), this);
    guidance->setObjectName(QStringLiteral("fileGuidance"));
    auto* guidanceLayout = new QVBoxLayout(guidance);
    auto* guidanceText = new QLabel(QString::fromLatin1(input::kMatrixFileGuidance), guidance);
    guidanceText->setWordWrap(true);
    guidanceLayout->addWidget(guidanceText);
    auto* readButton = new QPushButton(QStringLiteral("&Read from File..."), guidance);
    readButton->setObjectName(QStringLiteral("readFileButton"));
    readButton->setAutoDefault(false);
    auto* readRow = new QHBoxLayout;
    readRow->addWidget(readButton);
    readRow->addStretch();
    guidanceLayout->addLayout(readRow);
    layout->addWidget(guidance);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch();
    auto* continueButton = new QPushButton(QStringLiteral("Continue"), this);
    continueButton->setObjectName(QStringLiteral("continueButton"));
    continueButton->setDefault(true);
    auto* clearButton = new QPushButton(QStringLiteral("Clear Data"), this);
    clearButton->setObjectName(QStringLiteral("clearDataButton"));
    clearButton->setAutoDefault(false);
    // The button says where it leads; a '&' in a title is a character, not a
    // keyboard shortcut.
    QString returnCaption = QStringLiteral("Return to Worksheet");
    if (!returnsTo.isEmpty())
        returnCaption = QStringLiteral("Return to ") +
                        QString(returnsTo).replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* returnButton = new QPushButton(returnCaption, this);
    returnButton->setObjectName(QStringLiteral("returnButton"));
    returnButton->setAutoDefault(false);
    buttons->addWidget(continueButton);
    buttons->addWidget(clearButton);
    buttons->addWidget(returnButton);
    connect(continueButton, &QPushButton::clicked, this, &MatrixEntryDialog::continueEntry);
    connect(clearButton, &QPushButton::clicked, this, &MatrixEntryDialog::clearData);
    connect(returnButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(readButton, &QPushButton::clicked, this, &MatrixEntryDialog::readFromFile);

    if (size > 1)
        cells_[1]->setFocus();
}

QString MatrixEntryDialog::Heading(std::size_t index) const {
    return index < size_ ? headings_[static_cast<qsizetype>(index)] : QString();
}

// Gives nullptr outside the matrix, which continueEntry relies on when an error names no cell.
QLineEdit* MatrixEntryDialog::Cell(std::size_t row, std::size_t column) const {
    return row < size_ && column < size_ ? cells_[row * size_ + column] : nullptr;
}

std::vector<std::string> MatrixEntryDialog::CellTexts() const {
    std::vector<std::string> texts;
    texts.reserve(cells_.size());
    for (const QLineEdit* cell : cells_)
        texts.push_back(cell->text().toStdString());
    return texts;
}

void MatrixEntryDialog::continueEntry() {
    // The whole matrix is checked at once, including the mirrored half and the diagonal.
    const input::MatrixReading matrix = input::ReadMatrixCells(size_, CellTexts());
    if (!matrix.Ok()) {
        platform::ThePlatform().ShowWarning(this, Sentence(matrix.Error));
        // The reading counts rows and columns from 1. A 0 would wrap to a huge index after the
        // subtraction, so Cell returns nullptr and the focus stays where it is.
        if (QLineEdit* cell = Cell(matrix.Row - 1, matrix.Column - 1))
            cell->setFocus();
        // The window stays open with its entries kept for correction, and text_ is not changed.
        return;
    }
    QStringList texts;
    for (const std::string& text : matrix.Texts)
        texts << QString::fromStdString(text);
    // Set before accept(), so that whoever is told of the acceptance already finds the text. For
    // size 2, the texts 1, 0.5, 0.5 and 1 become "1;0.5;0.5;1".
    text_ = texts.join(QLatin1Char(';'));
    accept();
}

// Empties only the cells; the diagonal keeps its 1 and text_ is left alone.
void MatrixEntryDialog::clearData() {
    for (std::size_t i = 0; i < size_; ++i)
        for (std::size_t j = 0; j < size_; ++j)
            if (i != j)
                cells_[i * size_ + j]->clear();
    if (size_ > 1)
        cells_[1]->setFocus();
}

void MatrixEntryDialog::readFromFile() {
    platform::RunCommand(this, [this] {
        const QString path = platform::ThePlatform().GetOpenFileName(
            this, QStringLiteral("Read a Matrix from a File"),
            QStringLiteral("Matrix files (*.csv *.txt *.dat);;All files (*)"));
        if (path.isEmpty())
            return;
        const QString name = QFileInfo(path).fileName();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            platform::ThePlatform().ShowWarning(
                this, platform::WithFullStop(QStringLiteral("The file %1 could not be opened: %2")
                                                 .arg(name, file.errorString())));
            return;
        }
        // Checked before readAll, so an oversized file is never loaded into memory. The limit is 1
        // << 20 = 1048576 bytes, and a file of exactly that size still passes.
        if (file.size() > kLargestMatrixFile) {
            platform::ThePlatform().ShowWarning(
                this, QStringLiteral("The file %1 is too large to be a matrix file.").arg(name));
            return;
        }
        // The file is read and checked in full before any cell changes, so a rejected file leaves
        // the typed values as they were.
        const input::MatrixReading matrix =
            input::ReadMatrixFile(file.readAll().toStdString(), size_);
        if (!matrix.Ok()) {
            platform::ThePlatform().ShowWarning(
                this, platform::WithFullStop(QStringLiteral("The matrix in %1 was not read: %2")
                                                 .arg(name, QString::fromStdString(matrix.Error))));
            return;
        }
        // Quotient and remainder give row and column: with size 3, index 4 is (1, 1) and is
        // skipped, index 5 is (1, 2) and is filled. A cell below the diagonal comes after its
        // mirror above, so its own text from the file is the one that stays.
        for (std::size_t i = 0; i < cells_.size(); ++i)
            if (i / size_ != i % size_)
                cells_[i]->setText(QString::fromStdString(matrix.Texts[i]));
    });
}

} // namespace results
