// SPDX-License-Identifier: BSD-3-Clause
// Where the control-data file lives: beside the program when its folder or
// a file already there may be written (a portable copy, the build folder),
// otherwise in the user's own data folder (an installed copy). Each row sets
// the rights, starts the program, computes and starts it again: what the start
// restored, what Compute said, and every control-data file afterwards.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include <memory>

#include "support_permissions.h"
#include "support_program.h"
#include "worksheet/control_data_file.h"

namespace {

const QByteArray kBesideBytes("1 2 3 4 .5 6 7 8 ");
const QByteArray kUserBytes("9 9 9 9 .9 9 ");
const QByteArray kComputedBytes("100 15 95 12 .6 20 70 95 ");
const QByteArray kNoFile("<cannot read>");

} // namespace

class TestControlDataPlace : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void placeOfTheFile_data();
    void placeOfTheFile();
};

void TestControlDataPlace::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestControlDataPlace::placeOfTheFile_data() {
    QTest::addColumn<bool>("programFolderWritable");
    QTest::addColumn<QString>("besideFile"); // "none", "writable" or "read-only"
    QTest::addColumn<QString>("userFolder"); // "absent", "with file" or "cannot be made"
    QTest::addColumn<QString>("restored");   // the first field after the first start
    QTest::addColumn<QString>("error");      // Compute's error box, or empty
    QTest::addColumn<QByteArray>("besideAfter");
    QTest::addColumn<QByteArray>("userAfter");

    QTest::newRow("installed copy: the user's folder, made at the first Compute")
        << false << "none"
        << "absent"
        << ""
        << "" << kNoFile << kComputedBytes;
    QTest::newRow("a read-only file beside an installed copy is left alone")
        << false << "read-only"
        << "absent"
        << ""
        << "" << kBesideBytes << kComputedBytes;
    QTest::newRow("the user's own file is restored and replaced")
        << false << "none"
        << "with file"
        << "9"
        << "" << kNoFile << kComputedBytes;
    QTest::newRow("portable copy: beside the program, the user's file not used")
        << true << "none"
        << "with file"
        << ""
        << "" << kComputedBytes << kUserBytes;
    QTest::newRow("build folder with a file: beside the program, as always")
        << true << "writable"
        << "absent"
        << "1"
        << "" << kComputedBytes << kNoFile;
    QTest::newRow("a writable file beside a read-only folder still wins")
        << false << "writable"
        << "with file"
        << "1"
        << "" << kComputedBytes << kUserBytes;
    QTest::newRow("nothing writable: File access denied, the old file kept")
        << false << "read-only"
        << "cannot be made"
        << ""
        << "File access denied." << kBesideBytes << kNoFile;
}

void TestControlDataPlace::placeOfTheFile() {
    QFETCH(bool, programFolderWritable);
    QFETCH(QString, besideFile);
    QFETCH(QString, userFolder);
    QFETCH(QString, restored);
    QFETCH(QString, error);
    QFETCH(QByteArray, besideAfter);
    QFETCH(QByteArray, userAfter);

    auto program = std::make_unique<ProgramUnderTest>();
    const QString programFolder = program->Directory()->path();
    const QString home = program->Directory()->filePath(QStringLiteral("home"));
    const QString userData = QDir(home).filePath(QStringLiteral("veskarn"));
    program->Places().UserDataDirectory = userData;
    const QString beside = QDir(programFolder).filePath(QStringLiteral("veskarn.txt"));
    const QString user = QDir(userData).filePath(QStringLiteral("veskarn.txt"));
    QVERIFY(QDir().mkpath(home));
    if (besideFile != QLatin1String("none"))
        QVERIFY(WriteWholeFile(beside, kBesideBytes));
    if (userFolder == QLatin1String("with file")) {
        QVERIFY(QDir().mkpath(userData));
        QVERIFY(WriteWholeFile(user, kUserBytes));
    }

    QStringList readOnly;
    if (!programFolderWritable)
        readOnly << programFolder;
    if (besideFile == QLatin1String("read-only"))
        readOnly << beside;
    if (userFolder == QLatin1String("cannot be made"))
        readOnly << home;
    {
        const WriteRightsWithdrawn withdrawn(readOnly);
        if (!programFolderWritable && !WriteRightsWithdrawn::Effective(programFolder))
            QSKIP("cannot make a folder read-only for this process");

        program->Start();
        QCOMPARE(program->Worksheet()->Field(0)->text(), restored);
        program->FillValidFields();
        program->ClickCompute();
        const QStringList errors = error.isEmpty() ? QStringList() : QStringList{error};
        QCOMPARE(program->Platform()->errors, errors);
        // The report is shown, or the worksheet stays, as after any Compute.
        QCOMPARE(program->Results()->isVisible(), error.isEmpty());
        QCOMPARE(program->Worksheet()->isVisible(), !error.isEmpty());

        // The next start reads the file the Compute wrote.
        program->Start();
        QCOMPARE(program->Worksheet()->Field(0)->text(),
                 error.isEmpty() ? QStringLiteral("100") : restored);
    }
    QCOMPARE(ReadWholeFile(beside), besideAfter);
    QCOMPARE(ReadWholeFile(user), userAfter);
    // Nothing but the control-data file was left in either folder.
    QCOMPARE(QDir(programFolder).entryList(QDir::Files).size(), besideAfter == kNoFile ? 0 : 1);
    if (QFileInfo::exists(userData))
        QCOMPARE(QDir(userData).entryList(QDir::Files).size(), userAfter == kNoFile ? 0 : 1);
}

QTEST_MAIN(TestControlDataPlace)
#include "test_control_data_place.moc"
