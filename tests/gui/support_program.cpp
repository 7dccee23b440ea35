// SPDX-License-Identifier: BSD-3-Clause
#include "support_program.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include "platform/program_texts.h"
#include "worksheet/control_data_file.h"

void ProgramUnderTest::SetProgramTextsAndCLocale() {
    QLocale::setDefault(QLocale::c());
    platform::SetProgramTitle(QString::fromUtf8(platform::kProgramTitle));
    platform::SetControlDataFileName(QString::fromLatin1(platform::kControlDataFileName));
}

ProgramUnderTest::ProgramUnderTest() {
    // A failure here fails the test's init(), and QtTest then skips the test.
    QVERIFY(directory_.isValid());
    places_.ProgramDirectory = directory_.path();
    // Never the real home: a folder of the test's own, made when first needed.
    places_.UserDataDirectory = directory_.filePath(QStringLiteral("home/veskarn"));
    // Nor the user's settings: the program's options live in the test's folder.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope,
                           directory_.filePath(QStringLiteral("config")));
    platform_ = std::make_unique<FakePlatform>();
}

ProgramUnderTest::~ProgramUnderTest() {
    // The worksheet points at the results window, and both may still call
    // the platform while they close.
    worksheet_.reset();
    results_.reset();
    platform_.reset();
}

void ProgramUnderTest::Start() {
    worksheet_.reset();
    results_ = std::make_unique<results::ResultsWindow>();
    worksheet_ = std::make_unique<worksheet::WorksheetWindow>(results_.get(), places_);
    results_->SetWorksheet(worksheet_.get());
    worksheet_->show();
    worksheet_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(worksheet_.get()));
}

void ProgramUnderTest::StartResultsWindowOnly() {
    worksheet_.reset();
    results_ = std::make_unique<results::ResultsWindow>();
}

void ProgramUnderTest::FillValidFields() {
    static const char* const texts[8] = {"100", "15", "95", "12", ".6", "20", "70", "95"};
    for (int i = 0; i < 8; ++i)
        worksheet_->Field(i)->setText(QLatin1String(texts[i]));
}

void ProgramUnderTest::ClickWorksheetButton(const char* objectName) {
    QTest::mouseClick(worksheet_->findChild<QPushButton*>(QLatin1String(objectName)),
                      Qt::LeftButton);
}

QByteArray ProgramUnderTest::ReadControlDataFile() const {
    return ReadWholeFile(worksheet::ControlDataFilePath(places_));
}

bool ProgramUnderTest::WriteControlDataFile(const QByteArray& bytes) const {
    return WriteWholeFile(worksheet::ControlDataFilePath(places_), bytes);
}

QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read>");
    return file.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}
