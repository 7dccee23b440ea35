// SPDX-License-Identifier: BSD-3-Clause
#include "worksheet/worksheet_window.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "dissociation/report.h"
#include "input/control_data_format.h"
#include "input/field_reading.h"
#include "platform/platform.h"
#include "platform/program_texts.h"
#include "platform/window_helpers.h"
#include "worksheet/control_data_file.h"
#include "worksheet/input_routines.h"

namespace worksheet {

namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 573;
// The notes box starts at y = 110. Collapsed it ends at 135, inside its panel (106 to 139);
// expanded it ends at 180 and covers the top of the input panel, which starts at 143.
constexpr int kNotesCollapsedHeight = 25;
constexpr int kNotesExpandedHeight = 70;
// Counted in characters of the description, not in lines or pixels.
constexpr int kDescriptionScrollLimit = 550;

const char* const kFieldNames[dissociation::kFieldCount] = {
    "meanXField",       "sdXField",        "meanYField", "sdYField",
    "correlationField", "sampleSizeField", "caseXField", "caseYField"};

// Follows the sentence that cites the paper.
const char* const kDescription =
    "  The program tests whether the "
    "discrepancy between scores on two tasks observed for a patient is significantly "
    "different from the discrepancies in a control sample. It also provides a point "
    "estimate of the abnormality of the individual's discrepancy -i.e. it estimates the "
    "percentage of the population that would obtain a more extreme discrepancy. The user "
    "must select the test to be used by clicking on the radio buttons; by default the "
    "Revised Standardized Difference Test is applied (see paper for guidance; if in doubt "
    "use the default option). Finally, the program also tests whether the patient's pattern "
    "of performance meets the criteria for a strong or classical dissociation; these "
    "(revised) criteria are based on criteria originally proposed by Velmore, Ashdene & "
    "Pemby (2003). The control sample data are saved to file. These data are read back in "
    "to the program when it is re-run for use with additional individuals.  If you want to "
    "enter new control data then click on \"Clear Data\".";

// A caption that must fit a fixed width: the font shrinks (not below 9
// pixels) where the system's fallback family runs wider than intended.
void FitCaption(QLabel* label, int width) {
    QFont font = label->font();
    // A font sized in points reports a pixel size of -1, so the loop leaves it as it is.
    while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(label->text()) > width)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    // The label takes the size of its text in the font finally chosen; without this it would keep
    // its earlier size.
    label->adjustSize();
}

QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry, QFrame::Shadow shadow) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setLineWidth(1);
    panel->setGeometry(geometry);
    return panel;
}

// A line break counts as two characters, as in an 8-bit text with CR LF.
int NotesLength(const QString& text) {
    // "ab" and "cd" on two lines are 5 characters in the QString and count as 6.
    return static_cast<int>(text.size() + text.count(u'\n'));
}

} // namespace

WorksheetWindow::WorksheetWindow(results::ResultsWindow* results, ControlDataPlaces places,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      results_(results), places_(std::move(places)) {
    setObjectName(QStringLiteral("worksheetWindow"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(platform::SystemFont(false));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Button));
    setPalette(windowPalette);
    setAutoFillBackground(true);

    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("description"));
    description_->setGeometry(12, 7, 768, 94);
    description_->setReadOnly(true);
    description_->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    description_->setFrameShape(QFrame::NoFrame);
    QPalette descriptionPalette = description_->palette();
    descriptionPalette.setColor(QPalette::Base, descriptionPalette.color(QPalette::Button));
    description_->setPalette(descriptionPalette);
    BuildOptionsMenu();
    BuildAnalysesMenu();
    PlaceMenuBar();

    notesPanel_ = MakePanel(this, "notesPanel", QRect(12, 106, 768, 33), QFrame::Raised);
    notesLabel_ = new QLabel(QString::fromUtf8(dissociation::kNotesCaption), notesPanel_);
    notesLabel_->setObjectName(QStringLiteral("notesLabel"));
    notesLabel_->setFont(platform::SystemFont(true));
    notesLabel_->move(6, 8);
    FitCaption(notesLabel_, 112 - 12 - 6 - 2); // room left of the notes box

    inputPanel_ = MakePanel(this, "inputPanel", QRect(12, 143, 768, 346), QFrame::Raised);
    testGroup_ = new QGroupBox(QStringLiteral("Apply..."), inputPanel_);
    testGroup_->setObjectName(QStringLiteral("testGroup"));
    testGroup_->setGeometry(8, 16, 745, 57);
    rsdtChoice_ =
        new QRadioButton(QStringLiteral("Revised STANDARDIZED difference test"), testGroup_);
    rsdtChoice_->setObjectName(QStringLiteral("rsdtChoice"));
    rsdtChoice_->setGeometry(64, 16, 289, 33);
    udtChoice_ = new QRadioButton(QStringLiteral("UNSTANDARDIZED difference test"), testGroup_);
    udtChoice_->setObjectName(QStringLiteral("udtChoice"));
    udtChoice_->setGeometry(408, 16, 321, 33);
    rsdtChoice_->setChecked(true);

    for (int i = 0; i < dissociation::kFieldCount; ++i) {
        auto* label = new QLabel(inputPanel_);
        label->setObjectName(QLatin1String(kFieldNames[i]).chopped(5) + QStringLiteral("Label"));
        label->setGeometry(192, 92 + 32 * i, 441, 16);
        labels_[static_cast<std::size_t>(i)] = label;

        auto* field = new QLineEdit(inputPanel_);
        field->setObjectName(QLatin1String(kFieldNames[i]));
        field->setGeometry(640, 88 + 32 * i, 56, 24);
        field->setFont(platform::SystemFont(true));
        field->installEventFilter(this);
        fields_[static_cast<std::size_t>(i)] = field;
    }

    // The notes box stands over its panel; expanded, it overlaps the one below.
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setGeometry(112, 110, 666, kNotesCollapsedHeight);
    notes_->setFont(platform::CourierFont());
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    notes_->setTabChangesFocus(true);
    notes_->setPlainText(QStringLiteral("notes"));
    notes_->installEventFilter(this);
    connect(notes_, &QPlainTextEdit::textChanged, this, &WorksheetWindow::NotesChanged);

    buttonPanel_ = MakePanel(this, "buttonPanel", QRect(12, 500, 768, 49), QFrame::Sunken);
    computeButton_ = platform::MakeButton(this, "computeButton", QStringLiteral("Compute"),
                                          QRect(28, 506, 165, 37));
    clearDataButton_ = platform::MakeButton(this, "clearDataButton", QStringLiteral("Clear Data "),
                                            QRect(220, 506, 161, 37));
    exitButton_ =
        platform::MakeButton(this, "exitButton", QStringLiteral("Exit"), QRect(603, 506, 161, 37));

    connect(computeButton_, &QPushButton::clicked, this, &WorksheetWindow::compute);
    connect(clearDataButton_, &QPushButton::clicked, this, &WorksheetWindow::clearData);
    connect(exitButton_, &QPushButton::clicked, this, &WorksheetWindow::exitProgram);
    connect(description_, &QPlainTextEdit::textChanged, this,
            &WorksheetWindow::UpdateDescriptionScrollBar);

    // Tab order: the fields, the choice of test, the notes, the buttons.
    QWidget* order[] = {fields_[0], fields_[1],     fields_[2],       fields_[3],  fields_[4],
                        fields_[5], fields_[6],     fields_[7],       rsdtChoice_, udtChoice_,
                        notes_,     computeButton_, clearDataButton_, exitButton_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    BuildWindow();
}

void WorksheetWindow::BuildWindow() {
    notes_->clear();
    for (QLineEdit* field : fields_)
        field->clear();
    setWindowTitle(platform::ProgramTitle());
    description_->setPlainText(QStringLiteral("This program accompanies the paper by Velmore and "
                                              "Ashdene (2005), \"") +
                               QString::fromStdString(dissociation::PaperTitle()) +
                               QStringLiteral("\".") + QString::fromUtf8(kDescription));
    for (int i = 0; i < dissociation::kFieldCount; ++i)
        labels_[static_cast<std::size_t>(i)]->setText(
            QString::fromUtf8(dissociation::kFields[static_cast<std::size_t>(i)].Caption));
    fieldCount_ = dissociation::kFieldCount;
    restoredFields_ = input::kRestoredFields;
    LoadPreviousData();
}

void WorksheetWindow::LoadPreviousData() {
    // A file that cannot be read shows its error; the fields read before the
    // failure keep their values and the worksheet opens normally.
    platform::RunCommand(this, [this] {
        // The namespace must be written out: inside the class the plain name finds this member
        // function, which hides the free one. The callback fills each field as it is read, so a
        // failure halfway leaves the earlier ones filled.
        worksheet::LoadPreviousData(places_, [this](int index, const QString& text) {
            fields_[static_cast<std::size_t>(index)]->setText(text);
        });
    });
    for (int i = 0; i < fieldCount_; ++i) {
        fields_[static_cast<std::size_t>(i)]->setVisible(true);
        labels_[static_cast<std::size_t>(i)]->setVisible(true);
    }
}

// A text of 550 characters has no scroll bar, one of 551 has it permanently.
void WorksheetWindow::UpdateDescriptionScrollBar() {
    description_->setVerticalScrollBarPolicy(
        description_->toPlainText().size() > kDescriptionScrollLimit ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
}

void WorksheetWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // the window system restoring it is no new showing
    // Centred on the first showing alone, so a window that was moved, hidden and shown again keeps
    // its place.
    if (!centred_) {
        platform::CentreOnScreen(this);
        centred_ = true;
    }
    FocusFirstField();
}

// Text in the first field is taken as the sign that control data is present. The focus then goes
// past the restored fields to the first one still to be typed, so restoredFields_ must stay below
// the number of fields.
void WorksheetWindow::FocusFirstField() {
    if (!fields_[0]->text().isEmpty()) {
        activateWindow(); // window managers raise the window they activate
        fields_[static_cast<std::size_t>(restoredFields_)]->setFocus();
    } else {
        fields_[0]->setFocus();
    }
}

void WorksheetWindow::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program without a question.
    event->accept();
    // Accepting the event merely closes this window; Quit ends the program even if others, such as
    // the results window, are open.
    platform::ThePlatform().Quit();
}

void WorksheetWindow::exitProgram() {
    // Unlike closing the window, the Exit button asks first.
    platform::ExitOnConfirmation(this);
}

// Also removes the saved control data, so the next run starts with empty fields. The choice of
// test and the options in the menus are left as they are.
void WorksheetWindow::clearData() {
    for (QLineEdit* field : fields_)
        field->clear();
    notes_->clear();
    worksheet::DeleteControlData(places_);
    fields_[0]->setFocus();
}

// Watches the notes box and the eight fields. Returning true swallows the event, which happens
// solely for a refused key press in a field; the notes events are observed and passed on.
bool WorksheetWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == notes_) {
        switch (event->type()) {
        case QEvent::KeyRelease:
            NotesKeyUp(event);
            break;
        case QEvent::FocusIn:
            NotesEntered();
            break;
        case QEvent::FocusOut:
            NotesLeft();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    for (QLineEdit* field : fields_) {
        if (watched != field)
            continue;
        // The press is judged before the field has changed, so it can be refused. The release
        // comes after the change, when the length of the new text can be measured.
        if (event->type() == QEvent::KeyPress)
            return FilterFieldKey(field, event);
        if (event->type() == QEvent::KeyRelease)
            LimitFieldLength(field, event);
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true to swallow the key and false to let the field handle it. One refused character is
// enough to drop the whole key text.
bool WorksheetWindow::FilterFieldKey(QLineEdit*, QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys that type no character (arrows, Home, Delete, Shift...) are editing
    // and navigation, not input.
    if (key->key() == Qt::Key_Delete || key->text().isEmpty())
        return false;
    for (QChar c : key->text()) {
        // With Ctrl held a letter key types a control character (Ctrl+V is 22),
        // whatever text the platform reports for it.
        if ((key->modifiers() & Qt::ControlModifier) && c.isLetter() && c.unicode() < 128)
            c = QChar(c.toUpper().unicode() & 0x1f);
        if (worksheet::FilterNumericKey(c).isNull())
            return true; // nothing is inserted
    }
    return false;
}

// Runs on key release, so a field can hold more than the limit for a moment. This also catches
// text that came in by other means than typing, at the next release.
void WorksheetWindow::LimitFieldLength(QLineEdit* field, QEvent* event) {
    // A key held down can report a release for each repeat. Skipping those gives one warning, when
    // the key is really let go.
    if (static_cast<QKeyEvent*>(event)->isAutoRepeat())
        return;
    if (field->text().size() <= input::kMaxInputLength)
        return;
    field->setText(worksheet::LimitInputLength(field->text()));
    // With the shortened text selected, the next character typed replaces it.
    field->selectAll();
}

QStringList WorksheetWindow::NotesLines() const {
    // The displayed lines: a long line that wraps gives several; an empty last
    // line after a final line break is not a line.
    QStringList lines;
    const QTextDocument* document = notes_->document();
    // One block is one paragraph, that is, the text between two line breaks.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // "a" followed by one line break has the blocks "a" and "" and gives one line; with two
        // line breaks it gives "a" and "". An empty box gives none.
        if (!block.next().isValid() && text.isEmpty())
            break;
        const QTextLayout* layout = block.layout();
        // A paragraph that has not been laid out yet reports no lines; its text is then taken
        // whole, so nothing is lost.
        if (layout == nullptr || layout->lineCount() <= 1) {
            lines << text;
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // textStart counts from the start of the block, so it fits block.text() and not the
            // whole document.
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}

void WorksheetWindow::NotesKeyUp(QEvent* event) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The key is tested as well because Return at the end of the first line adds an empty last
    // line, which NotesLines does not count. The box still has to open for the line about to be
    // typed.
    if (NotesLines().size() > 1 || key == Qt::Key_Return || key == Qt::Key_Enter) {
        notes_->resize(notes_->width(), kNotesExpandedHeight);
        // Without this a widget higher in the stacking order could cover the part that reaches
        // over the input panel.
        notes_->raise();
    }
}

void WorksheetWindow::NotesEntered() {
    // A single line fits the collapsed box, so entering it changes nothing.
    if (NotesLines().size() > 1) {
        notes_->resize(notes_->width(), kNotesExpandedHeight);
        notes_->raise();
    }
}

void WorksheetWindow::NotesLeft() {
    // Uncovers the input panel again. The text is untouched, and NotesEntered reopens the box if
    // it has several lines.
    notes_->resize(notes_->width(), kNotesCollapsedHeight);
}

void WorksheetWindow::NotesChanged() {
    // At most 250 characters: what goes beyond is cut from what was just
    // typed or pasted, just before the cursor.
    int excess = NotesLength(notes_->toPlainText()) - numerics::kNotesMaxLength;
    if (excess <= 0)
        return;
    const QSignalBlocker blocker(notes_);
    QTextCursor cursor = notes_->textCursor();
    cursor.clearSelection();
    while (excess > 0 && cursor.position() > 0) {
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        const QString removed = cursor.selectedText();
        excess -= (removed == QString(QChar::ParagraphSeparator)) ? 2 : 1;
        cursor.removeSelectedText();
    }
    notes_->setTextCursor(cursor);
}

} // namespace worksheet
