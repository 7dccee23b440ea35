// SPDX-License-Identifier: BSD-3-Clause
// The covariate analysis on the desktop: the Analyses menu opens its form;
// Compute with the worked case gives the batch command's numbers in the
// results window, with its chart; the Monte Carlo test runs from the same
// form; a sample too small for the chosen test is refused in a warning.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "results/analysis_form.h"
#include "support_analysis_form.h"
#include "support_program.h"

// Drives the covariate form as a user would: each test opens it, picks a test, fills the fields by
// name and computes, then looks for exact lines in the report or for the refusal. The program is
// rebuilt around every test, so a form pointer must not outlive the test that opened it.
class TestCovariatesForm : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void computesTheExactDeficitWithItsChart();
    void computesTheBayesianDifferenceFromTheSameForm();
    void refusesASampleTooSmallForTheTest();

  private:
    results::AnalysisForm* OpenForm() { return OpenAnalysisForm(*program_, "covariates"); }
    // The test by its word, then the fields by name.
    static void Fill(results::AnalysisForm* form, const char* test,
                     std::initializer_list<std::pair<const char*, const char*>> fields) {
        SetField(form, "test", QString::fromLatin1(test));
        SetFields(form, fields);
    }

    std::unique_ptr<ProgramUnderTest> program_;
};

void TestCovariatesForm::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestCovariatesForm::init() {
    program_ = std::make_unique<ProgramUnderTest>();
    program_->Start();
}

void TestCovariatesForm::cleanup() {
    program_.reset();
}

void TestCovariatesForm::computesTheExactDeficitWithItsChart() {
    results::AnalysisForm* form = OpenForm();
    // With one task and one covariate, means and sds take two values each, the task first, and
    // corr takes the full 2 by 2 matrix row by row.
    Fill(form, "deficit",
         {{"k", "1"},
          {"m", "1"},
          {"n", "45"},
          {"means", "100;12.8"},
          {"sds", "15;2.9"},
          {"corr", "1;0.42;0.42;1"},
          {"case_tasks", "74"},
          {"case_covs", "10"}});
    ClickCompute(form);
    QVERIFY(program_->Platform()->warnings.isEmpty());
    QVERIFY(program_->Platform()->errors.isEmpty());
    // The mean is what the covariate predicts: 100 + 0.42 * (15 / 2.9) * (10 - 12.8) = 93.917. The
    // degrees of freedom are 45 - 1 - 1 = 43, and the percentage is the one-tailed p times 100.
    ExpectReportHolds(
        *program_,
        {" TEST FOR A DEFICIT ALLOWING FOR COVARIATES:\r\n",
         " Mean on Task 1 = 93.917, standard deviation = 13.770\r\n",
         " Result: t = -1.416, p(one-tailed)= 0.08199, df = 43 (p(two-tailed)= 0.16398)\r\n",
         " 8.199075% (95% CI = 2.556178% to 17.583439% )\r\n"});
    auto* chartAction = program_->Results()->findChild<QAction*>(QStringLiteral("chartAction"));
    // findChild returns null when no action has that name, so this must come before the pointer is
    // used.
    QVERIFY(chartAction != nullptr);
    QVERIFY(chartAction->isEnabled());
}

void TestCovariatesForm::computesTheBayesianDifferenceFromTheSameForm() {
    results::AnalysisForm* form = OpenForm();
    // Two tasks and one covariate make three means and a 3 by 3 matrix of nine values.
    Fill(form, "difference_bayes_std",
         {{"k", "2"},
          {"m", "1"},
          {"n", "30"},
          {"means", "100;100;12"},
          {"sds", "15;15;3"},
          {"corr", "1;0.6;0.4;0.6;1;0.3;0.4;0.3;1"},
          {"case_tasks", "80;95"},
          {"case_covs", "12"},
          {"iterations", "20000"}});
    ClickCompute(form);
    QVERIFY(program_->Platform()->warnings.isEmpty());
    // The correlation is (0.6 - 0.4 * 0.3) / sqrt((1 - 0.16) * (1 - 0.09)) = 0.549. The covariate
    // equals its mean, so both tasks keep a mean of 100, and 80 is the weaker score. Only the
    // opening of the interval is matched, which leaves its simulated limits out of the test.
    ExpectReportHolds(
        *program_,
        {" Monte Carlo: 20000 iterations, seed 1\r\n",
         " Correlation between the tasks given the covariates = 0.549\r\n",
         " The patient is relatively weaker on Task 1 than on Task 2 (z is negative).\r\n",
         "(95% credible interval = "});
}

void TestCovariatesForm::refusesASampleTooSmallForTheTest() {
    results::AnalysisForm* form = OpenForm();
    Fill(form, "difference_bayes_cal",
         {{"k", "2"},
          {"m", "1"},
          {"n", "4"},
          {"means", "100;100;12"},
          {"sds", "15;15;3"},
          {"corr", "1;0.6;0.4;0.6;1;0.3;0.4;0.3;1"},
          {"case_tasks", "80;95"},
          {"case_covs", "12"}});
    ClickCompute(form);
    // Both lists are joined, so exactly one box may appear in total, whichever kind it is.
    const QStringList shown = program_->Platform()->warnings + program_->Platform()->errors;
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().contains(QStringLiteral("n = 4 is too small for 1 covariate")),
             qPrintable(shown.front()));
    // The refusal must come before anything is written to the results window.
    QVERIFY(!program_->Results()->HasLines());
}

QTEST_MAIN(TestCovariatesForm)
#include "test_covariates_form.moc"
