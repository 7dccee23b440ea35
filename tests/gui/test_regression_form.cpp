// SPDX-License-Identifier: BSD-3-Clause
// The regression equation's form on the desktop: opened from the Analyses
// menu, filled by typing, Compute appends the report with the equation used
// and the numbers of the batch command to the results window and offers the
// chart; a form without what it needs is refused in the error box; the
// criterion's correlations open as a matrix of k + 1 rows.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "results/analysis_form.h"
#include "results/matrix_entry_dialog.h"
#include "support_analysis_form.h"
#include "support_program.h"

// Drives the regression form from the menu item to the report, with a fake platform recording the
// errors and warnings the user would see. Every test gets its own program from init, so the
// recorded messages start empty and their counts belong to that test alone. A test opens the form,
// fills it through Fill, which picks the kind of form before the other inputs, and then either
// clicks Compute or opens a matrix. The outcome is read from the results window and from the
// platform's message lists.
class TestRegressionForm : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { ProgramUnderTest::SetProgramTextsAndCLocale(); }
    void init() {
        program_ = std::make_unique<ProgramUnderTest>();
        program_->Start();
    }
    void cleanup() { program_.reset(); }

    // Covers the form where the equation itself is typed in: intercept, slopes and standard error
    // of estimate.
    void computesThePublishedEquationAndOffersTheChart();
    void computesARetestFromRAlone();
    void aFormWithoutItsInputsIsRefused();
    void theCriterionsMatrixHasARowMoreThanThePredictors();

  private:
    results::AnalysisForm* OpenForm() { return OpenAnalysisForm(*program_, "regression"); }
    // The choice of form first, then each (input, text).
    static void Fill(results::AnalysisForm* form, const char* source,
                     std::initializer_list<std::pair<const char*, const char*>> texts) {
        SetField(form, "form", QString::fromLatin1(source));
        SetFields(form, texts);
    }

    std::unique_ptr<ProgramUnderTest> program_;
};

// The expected figures can be followed by hand: 12.3 - 0.18 * 63 + 1.35 * 9 = 13.11 is the
// predicted score, and df = 230 - 2 - 1 = 227. The patient's 6 lies below the prediction, hence
// the negative t, and the percentage in the last line is the one-tailed p times 100.
void TestRegressionForm::computesThePublishedEquationAndOffersTheChart() {
    results::AnalysisForm* form = OpenForm();
    QCOMPARE(form->windowTitle(),
             QStringLiteral("A patient's score against a regression equation"));
    Fill(form, "equation",
         {{"k", "2"},
          {"n", "230"},
          {"intercept", "12.3"},
          {"slopes", "-0.18;1.35"},
          {"see", "6.2"},
          {"x_means", "55.4;12.1"},
          {"x_sds", "16.8;3.3"},
          {"x_corr", "1;-0.27;-0.27;1"},
          {"case_x", "63;9"},
          {"case_y", "6"}});
    ClickCompute(form);
    // Both lists must be empty: an input that was left out would show up as a warning, even with a
    // report printed.
    QVERIFY(program_->Platform()->errors.isEmpty());
    QVERIFY(program_->Platform()->warnings.isEmpty());
    ExpectReportHolds(
        *program_,
        {
            " REGRESSION EQUATION: THE PATIENT'S SCORE AGAINST THE SCORE THE EQUATION PREDICTS\r\n",
            " Y' = 12.300 - 0.1800*X1 + 1.3500*X2, standard error of estimate = 6.200\r\n",
            " Patient's predicted score = 13.110 (95% prediction interval = 0.842 to 25.378 )\r\n",
            " t = -1.142, p(one-tailed)= 0.12733, p(two-tailed)= 0.25466, df = 227\r\n",
            " 12.732963% (95% CI = 8.786983% to 17.421236% )",
        });
    auto* chartAction = program_->Results()->findChild<QAction*>(QStringLiteral("chartAction"));
    QVERIFY(chartAction != nullptr);
    QVERIFY(chartAction->isEnabled());
}

void TestRegressionForm::computesARetestFromRAlone() {
    results::AnalysisForm* form = OpenForm();
    // Typed while the form was a published equation's: the retest form
    // hides the intercept, and its old text never reaches the analysis.
    SetField(form, "intercept", "5");
    Fill(form, "retest",
         {{"n", "42"},
          {"x_means", "48.3"},
          {"x_sds", "9.1"},
          {"y_mean", "51"},
          {"y_sd", "9.6"},
          {"retest_r", "0.78"},
          {"case_x", "52"},
          {"case_y", "38"}});
    QVERIFY(!form->IsShown("intercept"));
    QVERIFY(form->Editor("intercept")->isHidden());
    ClickCompute(form);
    QVERIFY(program_->Platform()->errors.isEmpty());
    QVERIFY2(program_->Platform()->warnings.isEmpty(),
             qPrintable(program_->Platform()->warnings.join(QLatin1Char('\n'))));
    ExpectReportHolds(
        *program_,
        {
            " Test-retest correlation= 0.78\r\n",
            " retest' = 11.256 + 0.8229*baseline, standard error of estimate = 6.082\r\n",
            " 0.646648% (95% CI = 0.049064% to 2.434757% )",
        });
}

// The summary form is filled without y_mean and y_sd. Exactly one error is expected, naming
// y_mean, and the results window must stay without lines, so a refused form leaves no half-written
// report.
void TestRegressionForm::aFormWithoutItsInputsIsRefused() {
    results::AnalysisForm* form = OpenForm();
    Fill(form, "summary",
         {{"n", "40"}, {"x_means", "100"}, {"x_sds", "15"}, {"case_x", "95"}, {"case_y", "40"}});
    ClickCompute(form);
    QCOMPARE(program_->Platform()->errors.size(), 1);
    QVERIFY2(program_->Platform()->errors.front().contains(
                 QStringLiteral("y_mean: the summary form needs the criterion's mean")),
             qPrintable(program_->Platform()->errors.front()));
    QVERIFY(!program_->Results()->HasLines());
}

// With k = 2 the "corr" matrix covers the criterion and both predictors, so its size is 3, while
// "x_corr" covers the predictors alone and has size 2.
void TestRegressionForm::theCriterionsMatrixHasARowMoreThanThePredictors() {
    results::AnalysisForm* form = OpenForm();
    Fill(form, "summary", {{"k", "2"}});
    results::MatrixEntryDialog* dialog = form->OpenMatrixEntry("corr");
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->Size(), std::size_t{3});
    dialog->reject();
    QCOMPARE(form->OpenMatrixEntry("x_corr")->Size(), std::size_t{2});

    // With k blank the size cannot be worked out, so no dialog opens and a warning explains how
    // the size follows from k. The count of 1 also shows that the two openings above gave no
    // warning.
    Fill(form, "summary", {{"k", ""}});
    QVERIFY(form->OpenMatrixEntry("corr") == nullptr);
    QCOMPARE(program_->Platform()->warnings.size(), 1);
    QVERIFY2(program_->Platform()->warnings.front().endsWith(
                 QStringLiteral("the matrix has that many rows and columns and 1 more.")),
             qPrintable(program_->Platform()->warnings.front()));
}

QTEST_MAIN(TestRegressionForm)
#include "test_regression_form.moc"
