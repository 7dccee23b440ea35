#pragma once
// The worksheet: the program's main window. Eight number fields for the
// control sample and the individual, the choice of difference test, the
// user's notes, and Compute, Clear Data and Exit.

#include <QStringList>
#include <QWidget>

#include <array>

class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QCloseEvent;
class TfrmTemplateResults;

class TfrmTemplate : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFieldCount = 8;

    // The results window is where Compute puts its reports; not owned. A test
    // of the worksheet alone may pass nullptr.
    explicit TfrmTemplate(TfrmTemplateResults* results, QWidget* parent = nullptr);

    // Field i (0-based) and its label.
    QLineEdit* Field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
    QLabel* FieldLabel(int index) const { return labels_[static_cast<std::size_t>(index)]; }

public slots:
    void cmdComputeClick();
    void btnclearDataClick();
    void ExitBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void DescripFldChange();
    void LoadPreviousData();
    bool FieldKeyPress(QLineEdit* field, QEvent* event);
    void FieldKeyUp(QLineEdit* field, QEvent* event);
    void memoCommentsKeyUp(QEvent* event);
    void memoCommentsEnter();
    void memoCommentsExit();
    void memoCommentsChange();
    QStringList memoCommentsLines() const;

    TfrmTemplateResults* results_;

    QPlainTextEdit* DescripFld = nullptr;
    QFrame* pnlNotes = nullptr;
    QLabel* lblComments = nullptr;
    QPlainTextEdit* memoComments = nullptr;
    QFrame* pnlInput = nullptr;
    QGroupBox* grpTest = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    std::array<QLabel*, kFieldCount> labels_{};
    std::array<QLineEdit*, kFieldCount> fields_{};
    QFrame* pnlButtons = nullptr;
    QPushButton* cmdCompute = nullptr;
    QPushButton* btnclearData = nullptr;
    QPushButton* ExitBtn = nullptr;

    int fieldCount_ = 0;      // fields that Compute reads
    int restoredFields_ = 0;  // fields that the control-data file fills
    bool centred_ = false;
};
