// SPDX-License-Identifier: BSD-3-Clause
// The analyses' forms laid out from their declarations: a group per section
// in the declared order, each input in its section's group in the declared
// order; only the inputs the chosen variant uses are shown (and read); the
// choices show their captions, never a word's underscore; a whole number's
// field takes digits alone as they are typed; the Matrix Entry's headings
// name the members from the form's names field.

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "analyses/registry.h"
#include "analyses/variants.h"
#include "results/analysis_form.h"
#include "results/matrix_entry_dialog.h"
#include "support_analysis_form.h"
#include "support_program.h"

namespace {

// The analyses with a form of their own (the worksheet is the other's).
const char* const kFormAnalyses[] = {"covariates", "regression", "profile", "power"};

// "name=word" pairs.
using Pairs = QStringList;

} // namespace

class TestFormLayout : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { ProgramUnderTest::SetProgramTextsAndCLocale(); }
    void init() {
        program_ = std::make_unique<ProgramUnderTest>();
        program_->Start();
    }
    void cleanup() { program_.reset(); }

    void theVariantShowsOnlyTheInputsItUses_data();
    void theVariantShowsOnlyTheInputsItUses();
    void aHiddenFieldsTextIsNotRead();
    void theSectionsAreGroupsInTheDeclaredOrder();
    void choicesShowTheirCaptionsAndKeepTheirWords();
    void aWholeNumbersFieldTakesDigitsAlone_data();
    void aWholeNumbersFieldTakesDigitsAlone();
    void aWholeNumberOutOfItsLimitsIsRefusedAtCompute();
    void theMatrixHeadingsNameTheMembers_data();
    void theMatrixHeadingsNameTheMembers();

  private:
    std::unique_ptr<ProgramUnderTest> program_;
};

void TestFormLayout::theVariantShowsOnlyTheInputsItUses_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<Pairs>("choices"); // set in this order, after the form opens
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("power, a deficit")
        << "power" << Pairs{"test=deficit"}
        << QStringList{"delta", "case_x", "alternative", "method"}
        << QStringList{"case_y", "mean_y", "sd_y", "r_xy", "m", "lam_x", "k", "delta2", "prior"};
    QTest::newRow("power, the difference test")
        << "power" << Pairs{"test=difference"}
        << QStringList{"case_x", "case_y", "mean_y", "sd_y", "r_xy", "iterations"}
        << QStringList{"delta", "m", "lam_x", "k", "delta2"};
    QTest::newRow("power, back to a deficit")
        << "power" << Pairs{"test=difference", "test=deficit"} << QStringList{"delta"}
        << QStringList{"case_y", "r_xy"};
    QTest::newRow("power, covariates")
        << "power" << Pairs{"test=covariates"} << QStringList{"delta", "m", "lam_x"}
        << QStringList{"case_x", "case_y", "k", "delta2", "method", "iterations"};
    QTest::newRow("power, the profile")
        << "power" << Pairs{"test=profile"} << QStringList{"k", "delta2"}
        << QStringList{"alternative", "delta", "case_x", "m"};
    QTest::newRow("power, the smallest effect")
        << "power" << Pairs{"find=effect"} << QStringList{"n", "target"}
        << QStringList{"delta", "case_x", "mean_x"};
    QTest::newRow("regression, a published equation")
        << "regression" << Pairs{"form=equation"}
        << QStringList{"intercept", "slopes", "see", "x_corr"}
        << QStringList{"y_mean", "y_sd", "corr", "retest_r"};
    QTest::newRow("regression, summary statistics")
        << "regression" << Pairs{"form=summary"} << QStringList{"y_mean", "y_sd", "corr"}
        << QStringList{"intercept", "slopes", "see", "x_corr", "retest_r"};
    QTest::newRow("regression, baseline and retest")
        << "regression" << Pairs{"form=retest"} << QStringList{"retest_r", "y_mean"}
        << QStringList{"intercept", "slopes", "x_corr"};
    QTest::newRow("covariates, a Bayesian test")
        << "covariates" << Pairs{"test=deficit_bayes"} << QStringList{"iterations", "seed"}
        << QStringList{};
    QTest::newRow("covariates, the exact test")
        << "covariates" << Pairs{"test=deficit"} << QStringList{"means", "case_covs"}
        << QStringList{"iterations", "seed"};
}

// The declaration decides (analyses::IsUsed); a few names hold the form to
// what a clinician must and must not see.
void TestFormLayout::theVariantShowsOnlyTheInputsItUses() {
    QFETCH(QString, analysis);
    QFETCH(Pairs, choices);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    results::AnalysisForm* form = OpenAnalysisForm(*program_, qPrintable(analysis));
    std::map<std::string, std::string> words;
    for (const QString& pair : choices) {
        const QStringList parts = pair.split(QLatin1Char('='));
        SetField(form, qPrintable(parts[0]), parts[1]);
        words[parts[0].toStdString()] = parts[1].toStdString();
    }
    const analyses::Analysis& declared = *analyses::FindAnalysis(analysis.toStdString());
    const analyses::ChoiceWords variant = analyses::ChoiceWordsOf(declared, words);
    std::vector<std::string> used;
    for (const analyses::InputSpec* input : analyses::UsedInputs(declared, variant))
        used.push_back(input->Name);
    for (const std::vector<analyses::InputSpec>* specs : {&declared.Inputs, &declared.Options})
        for (const analyses::InputSpec& spec : *specs) {
            const bool expected = specs == &declared.Inputs
                                      ? std::find(used.begin(), used.end(), spec.Name) != used.end()
                                      : analyses::IsUsed(declared, spec, variant);
            QVERIFY2(form->IsShown(spec.Name) == expected, spec.Name.c_str());
            QVERIFY2(form->Editor(spec.Name)->isVisibleTo(form) == expected, spec.Name.c_str());
            // Its caption goes with it.
            for (QLabel* label : form->findChildren<QLabel*>())
                if (label->buddy() == form->Editor(spec.Name))
                    QVERIFY2(label->isVisibleTo(form) == expected, spec.Name.c_str());
        }
    for (const QString& name : shown)
        QVERIFY2(form->Editor(name.toStdString())->isVisibleTo(form), qPrintable(name));
    for (const QString& name : hidden)
        QVERIFY2(!form->Editor(name.toStdString())->isVisibleTo(form), qPrintable(name));
}

// Filled for the difference test, then switched to a deficit: the second
// task's numbers are hidden and not read, so the deficit's power comes out
// as if they had never been typed (a deficit with them given is refused).
void TestFormLayout::aHiddenFieldsTextIsNotRead() {
    results::AnalysisForm* form = OpenAnalysisForm(*program_, "power");
    SetFields(form, {{"test", "difference"},
                     {"case_y", "95"},
                     {"mean_y", "100"},
                     {"sd_y", "15"},
                     {"r_xy", "0.6"},
                     {"test", "deficit"},
                     {"alternative", "less"},
                     {"n", "10"},
                     {"delta", "-2"}});
    ClickCompute(form);
    QVERIFY2(program_->Platform()->warnings.isEmpty(),
             qPrintable(program_->Platform()->warnings.join(QLatin1Char('\n'))));
    QVERIFY(program_->Platform()->errors.isEmpty());
    ExpectReportHolds(*program_, {" Power with 10 controls = 0.5464 (54.64%)\r\n"});
    // Back on the difference test the texts are still there to use.
    SetField(form, "test", "difference");
    QCOMPARE(qobject_cast<QLineEdit*>(form->Editor("case_y"))->text(), QStringLiteral("95"));
}

void TestFormLayout::theSectionsAreGroupsInTheDeclaredOrder() {
    for (const char* name : kFormAnalyses) {
        results::AnalysisForm* form = OpenAnalysisForm(*program_, name);
        const analyses::Analysis& declared = *analyses::FindAnalysis(name);
        QVERIFY(!declared.Sections.empty());
        int previous = -1;
        for (const analyses::SectionSpec& section : declared.Sections) {
            auto* group = qobject_cast<QGroupBox*>(form->Section(section.Name));
            QVERIFY2(group != nullptr, section.Name.c_str());
            QCOMPARE(group->title(), QString::fromStdString(section.Title));
            const int place = form->layout()->indexOf(group);
            QVERIFY2(place > previous, section.Name.c_str());
            previous = place;
            // Within the group, its inputs then its options, in declared order.
            auto* rows = qobject_cast<QFormLayout*>(group->layout());
            QVERIFY(rows != nullptr);
            int previousRow = -1;
            for (const std::vector<analyses::InputSpec>* specs :
                 {&declared.Inputs, &declared.Options})
                for (const analyses::InputSpec& spec : *specs) {
                    if (spec.Section != section.Name)
                        continue;
                    QWidget* editor = form->Editor(spec.Name);
                    QVERIFY2(group->isAncestorOf(editor), spec.Name.c_str());
                    QLabel* label = nullptr;
                    for (QLabel* candidate : group->findChildren<QLabel*>())
                        if (candidate->buddy() == editor)
                            label = candidate;
                    QVERIFY2(label != nullptr, spec.Name.c_str());
                    QCOMPARE(label->text(), QString::fromStdString(spec.Caption));
                    int row = -1;
                    QFormLayout::ItemRole role;
                    rows->getWidgetPosition(label, &row, &role);
                    QVERIFY2(row > previousRow, spec.Name.c_str());
                    previousRow = row;
                }
        }
        form->close();
    }
}

void TestFormLayout::choicesShowTheirCaptionsAndKeepTheirWords() {
    for (const char* name : kFormAnalyses) {
        results::AnalysisForm* form = OpenAnalysisForm(*program_, name);
        const analyses::Analysis& declared = *analyses::FindAnalysis(name);
        const QList<QComboBox*> boxes = form->findChildren<QComboBox*>();
        // A list for each choice, and no other.
        int declaredChoices = 0;
        for (const std::vector<analyses::InputSpec>* specs : {&declared.Inputs, &declared.Options})
            for (const analyses::InputSpec& spec : *specs)
                declaredChoices += spec.Kind == analyses::InputKind::Choice ? 1 : 0;
        QCOMPARE(boxes.size(), declaredChoices);
        for (QComboBox* box : boxes)
            for (int i = 0; i < box->count(); ++i)
                QVERIFY2(!box->itemText(i).contains(QLatin1Char('_')),
                         qPrintable(QString::fromLatin1(name) + ": " + box->itemText(i)));
        for (const std::vector<analyses::InputSpec>* specs : {&declared.Inputs, &declared.Options})
            for (const analyses::InputSpec& spec : *specs) {
                if (spec.Kind != analyses::InputKind::Choice || spec.ChoiceCaptions.empty())
                    continue;
                auto* box = qobject_cast<QComboBox*>(form->Editor(spec.Name));
                QVERIFY2(box != nullptr, spec.Name.c_str());
                for (std::size_t i = 0; i < spec.Choices.size(); ++i) {
                    const int index = box->findData(QString::fromStdString(spec.Choices[i]));
                    QVERIFY2(index >= 0, spec.Choices[i].c_str());
                    QCOMPARE(box->itemText(index), QString::fromStdString(spec.ChoiceCaptions[i]));
                }
                if (!spec.Default.empty())
                    QCOMPARE(box->currentData().toString(), QString::fromStdString(spec.Default));
            }
        form->close();
    }
    // A test the analysis chooses itself is a blank entry, by its caption,
    // where the form starts.
    results::AnalysisForm* covariates = OpenAnalysisForm(*program_, "covariates");
    auto* test = qobject_cast<QComboBox*>(covariates->Editor("test"));
    QCOMPARE(test->currentIndex(), 0);
    QCOMPARE(test->currentData().toString(), QString());
    QCOMPARE(test->currentText(),
             QString::fromStdString(
                 analyses::FindAnalysis("covariates")->FindInput("test")->BlankCaption));
    QCOMPARE(test->count(),
             static_cast<int>(
                 ::analyses::FindAnalysis("covariates")->FindInput("test")->Choices.size()) +
                 1);
    // Regression's kinds by their captions.
    auto* kind =
        qobject_cast<QComboBox*>(OpenAnalysisForm(*program_, "regression")->Editor("form"));
    QCOMPARE(kind->itemText(kind->findData(QStringLiteral("retest"))),
             QStringLiteral("Baseline and retest"));
}

void TestFormLayout::aWholeNumbersFieldTakesDigitsAlone_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a fraction's point") << "power"
                                        << "n"
                                        << "20.5"
                                        << "205";
    QTest::newRow("a comma") << "profile"
                             << "n"
                             << "25,5"
                             << "255";
    QTest::newRow("a minus sign where none is allowed") << "regression"
                                                        << "n"
                                                        << "-30"
                                                        << "30";
    QTest::newRow("an exponent") << "covariates"
                                 << "n"
                                 << "1e3"
                                 << "13";
    QTest::newRow("beyond the largest allowed") << "covariates"
                                                << "k"
                                                << "20.5"
                                                << "2";
    QTest::newRow("letters") << "power"
                             << "curve_max_n"
                             << "forty"
                             << "";
}

void TestFormLayout::aWholeNumbersFieldTakesDigitsAlone() {
    QFETCH(QString, analysis);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    results::AnalysisForm* form = OpenAnalysisForm(*program_, qPrintable(analysis));
    SetField(form, qPrintable(field), typed);
    QCOMPARE(qobject_cast<QLineEdit*>(form->Editor(field.toStdString()))->text(), kept);
}

// Below its smallest value a count can be typed (on the way to a larger
// one); Compute refuses it with the form's box, naming the field.
void TestFormLayout::aWholeNumberOutOfItsLimitsIsRefusedAtCompute() {
    results::AnalysisForm* form = OpenAnalysisForm(*program_, "covariates");
    SetFields(form, {{"test", "deficit"},
                     {"k", "1"},
                     {"m", "1"},
                     {"n", "2"},
                     {"means", "100;12.8"},
                     {"sds", "15;2.9"},
                     {"corr", "1;0.42;0.42;1"},
                     {"case_tasks", "74"},
                     {"case_covs", "10"}});
    QCOMPARE(qobject_cast<QLineEdit*>(form->Editor("n"))->text(), QStringLiteral("2"));
    ClickCompute(form);
    const QStringList shown = program_->Platform()->warnings + program_->Platform()->errors;
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().startsWith(QStringLiteral("Sample size of the control sample (n)")),
             qPrintable(shown.front()));
    QVERIFY(!program_->Results()->HasLines());
}

void TestFormLayout::theMatrixHeadingsNameTheMembers_data() {
    QTest::addColumn<QString>("analysis");
    QTest::addColumn<Pairs>("fields");
    QTest::addColumn<QString>("matrix");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("the profile's named tests")
        << "profile" << Pairs{"k=3", "test_names=Vocabulary;Digit span;Matrices"} << "corr"
        << QStringList{"Vocabulary", "Digit span", "Matrices"};
    QTest::newRow("the profile's tests unnamed")
        << "profile" << Pairs{"k=3", "test_names="} << "corr"
        << QStringList{"Test 1", "Test 2", "Test 3"};
    QTest::newRow("the covariates' tasks, then covariates")
        << "covariates"
        << Pairs{"k=2", "m=2", "task_names=Naming;Fluency", "covariate_names=Education;Age"}
        << "corr" << QStringList{"Naming", "Fluency", "Education", "Age"};
    QTest::newRow("the covariates unnamed")
        << "covariates" << Pairs{"k=2", "m=1", "task_names=", "covariate_names="} << "corr"
        << QStringList{"Task 1", "Task 2", "Covariate 1"};
    QTest::newRow("regression's numbered predictors")
        << "regression" << Pairs{"form=summary", "k=2"} << "corr" << QStringList{"1", "2", "3"};
}

void TestFormLayout::theMatrixHeadingsNameTheMembers() {
    QFETCH(QString, analysis);
    QFETCH(Pairs, fields);
    QFETCH(QString, matrix);
    QFETCH(QStringList, headings);
    results::AnalysisForm* form = OpenAnalysisForm(*program_, qPrintable(analysis));
    for (const QString& pair : fields) {
        const int equals = pair.indexOf(QLatin1Char('='));
        SetField(form, qPrintable(pair.left(equals)), pair.mid(equals + 1));
    }
    results::MatrixEntryDialog* dialog = form->OpenMatrixEntry(matrix.toStdString());
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->Size(), static_cast<std::size_t>(headings.size()));
    for (int i = 0; i < headings.size(); ++i) {
        QCOMPARE(dialog->Heading(static_cast<std::size_t>(i)), headings[i]);
        for (const char* kind : {"rowHeading_%1", "columnHeading_%1"}) {
            auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(kind).arg(i + 1));
            QVERIFY(label != nullptr);
            QCOMPARE(label->text(), headings[i]);
        }
    }
    // A cell is read aloud by the same names.
    QCOMPARE(dialog->Cell(1, 0)->accessibleName(),
             QStringLiteral("Correlation, row %1, column %2").arg(headings[1], headings[0]));
    // The return button still names the form it returns to.
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("returnButton"))->text(),
             QStringLiteral("Return to ") + form->windowTitle());
    dialog->reject();
}

QTEST_MAIN(TestFormLayout)
#include "test_form_layout.moc"
