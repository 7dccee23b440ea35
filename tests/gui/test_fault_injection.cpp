// SPDX-License-Identifier: BSD-3-Clause
// File faults met by the two commands that write files, beyond the read-only
// folders covered elsewhere: a missing folder, a full disk and a path that is
// a folder, for the control-data file (Compute) and for Save Output. Each
// shows the message for its I/O code, leaves what stood there before as it
// was, and the program goes on: the same command works once the fault is gone.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "platform/program_texts.h"
#include "results/results_window.h"
#include "support_program.h"
#include "worksheet/control_data_file.h"
#include "worksheet/worksheet_window.h"

#include <sys/mount.h>
#include <unistd.h>

namespace {

// A 64 KiB tmpfs mounted on a folder for the length of a test. Mounting
// needs root and a system that allows it; Reason() says why it did not work.
class TinyDisk {
  public:
    explicit TinyDisk(const QString& folder) : folder_(folder) {
        if (geteuid() != 0) {
            reason_ = QStringLiteral("mounting a tmpfs needs root");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", 0, "size=64k") != 0) {
            reason_ = QStringLiteral("cannot mount a tmpfs here: ") +
                      QString::fromLocal8Bit(strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~TinyDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool Mounted() const { return mounted_; }
    QString Reason() const { return reason_; }

    // Fills what is left with one file; true when the disk refused more.
    bool Fill() {
        QFile filler(folder_ + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        for (int i = 0; i < 64; ++i) {
            if (filler.write(block) != block.size() || !filler.flush())
                return true;
        }
        return false;
    }
    // Makes room again.
    void Empty() { QFile::remove(folder_ + QStringLiteral("/filler")); }

  private:
    QString folder_;
    QString reason_;
    bool mounted_ = false;
};

} // namespace

class TestFaultInjection : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void computeWithAMissingProgramFolder();
    void computeOnAFullDisk();
    void computeWhenTheControlFileIsAFolder();
    void saveOutputOnAFullDisk();
    void saveOutputToAFolder();

  private:
    void SaveAs(const QString& path);
    // Compute ended at the failing save: the message, and no report.
    void ExpectComputeFailedWith(const QString& message);

    std::unique_ptr<ProgramUnderTest> program_;
};

void TestFaultInjection::initTestCase() {
    ProgramUnderTest::SetProgramTextsAndCLocale();
}

void TestFaultInjection::init() {
    program_ = std::make_unique<ProgramUnderTest>();
}

void TestFaultInjection::cleanup() {
    program_.reset();
}

void TestFaultInjection::SaveAs(const QString& path) {
    program_->Platform()->saveFileAnswer = path;
    QTest::mouseClick(
        program_->Results()->findChild<QPushButton*>(QStringLiteral("saveOutputButton")),
        Qt::LeftButton);
}

void TestFaultInjection::ExpectComputeFailedWith(const QString& message) {
    QCOMPARE(program_->Platform()->errors, QStringList{message});
    QVERIFY(program_->Worksheet()->isVisible());
    QVERIFY(!program_->Results()->isVisible());
    QVERIFY(!program_->Results()->HasLines());
}

void TestFaultInjection::computeWithAMissingProgramFolder() {
    const QString gone = program_->Directory()->filePath(QStringLiteral("moved away"));
    program_->Places().ProgramDirectory = gone;
    // Nor can the user's data folder take the file: a file stands in its way.
    const QString blocker = program_->Directory()->filePath(QStringLiteral("blocker"));
    QVERIFY(WriteWholeFile(blocker, ""));
    program_->Places().UserDataDirectory = blocker + QStringLiteral("/veskarn");
    program_->Start();
    program_->FillValidFields();
    program_->ClickCompute();
    ExpectComputeFailedWith(QStringLiteral("Invalid filename."));
    QVERIFY(!QFileInfo::exists(gone));

    // The folder comes back: the next Compute saves and reports.
    program_->Platform()->Clear();
    QVERIFY(QDir().mkdir(gone));
    program_->ClickCompute();
    QVERIFY(program_->Platform()->errors.isEmpty());
    QVERIFY(program_->Results()->HasLines());
    QCOMPARE(program_->ReadControlDataFile(), QByteArray("100 15 95 12 .6 20 70 95 "));
}

void TestFaultInjection::computeOnAFullDisk() {
    TinyDisk disk(program_->Directory()->path());
    if (!disk.Mounted())
        QSKIP(qPrintable(disk.Reason()));
    const QByteArray old("1 2 3 4 .5 6 7 8 ");
    QVERIFY(program_->WriteControlDataFile(old));
    QVERIFY(disk.Fill());

    program_->Start();
    program_->FillValidFields();
    program_->ClickCompute();
    // QSaveFile::commit (Qt 6.4) reports success when its final flush fails
    // for lack of space and renames the empty temporary file over the old one:
    // the save must flush and check before it commits.
    QCOMPARE(program_->Platform()->errors, QStringList{QStringLiteral("Disk full.")});
    ExpectComputeFailedWith(QStringLiteral("Disk full."));
    QCOMPARE(program_->ReadControlDataFile(), old);
    QCOMPARE(QDir(program_->Directory()->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"),
                          QString::fromLatin1(platform::kControlDataFileName)}));

    program_->Platform()->Clear();
    disk.Empty();
    program_->ClickCompute();
    QVERIFY(program_->Platform()->errors.isEmpty());
    QVERIFY(program_->Results()->HasLines());
    QCOMPARE(program_->ReadControlDataFile(), QByteArray("100 15 95 12 .6 20 70 95 "));
}

void TestFaultInjection::computeWhenTheControlFileIsAFolder() {
    const QString path = worksheet::ControlDataFilePath(program_->Places());
    QVERIFY(QDir().mkdir(path));
    QVERIFY(WriteWholeFile(path + QStringLiteral("/inside.txt"), "kept"));

    // Start-up meets the folder too; it must not stop the program.
    program_->Start();
    program_->Platform()->Clear();
    program_->FillValidFields();
    program_->ClickCompute();
    ExpectComputeFailedWith(QStringLiteral("File access denied."));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(ReadWholeFile(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
    QCOMPARE(QDir(program_->Directory()->path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QString::fromLatin1(platform::kControlDataFileName)});
}

void TestFaultInjection::saveOutputOnAFullDisk() {
    TinyDisk disk(program_->Directory()->path());
    if (!disk.Mounted())
        QSKIP(qPrintable(disk.Reason()));
    const QString path = program_->Directory()->filePath(QStringLiteral("results.txt"));
    QVERIFY(WriteWholeFile(path, "old text\r\n"));
    QVERIFY(disk.Fill());

    program_->StartResultsWindowOnly();
    program_->Results()->AppendReportLines({" new text"});
    SaveAs(path);
    // As for the control-data file: the failed flush must be caught before commit.
    QCOMPARE(program_->Platform()->errors, QStringList{QStringLiteral("Disk full.")});
    QCOMPARE(ReadWholeFile(path), QByteArray("old text\r\n"));
    QCOMPARE(QDir(program_->Directory()->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("results.txt")}));
    QCOMPARE(program_->Results()->ReportText(), QStringLiteral(" new text\r\n"));

    program_->Platform()->Clear();
    disk.Empty();
    SaveAs(path);
    QVERIFY(program_->Platform()->errors.isEmpty());
    QCOMPARE(ReadWholeFile(path), QByteArray(" new text\r\n"));
}

void TestFaultInjection::saveOutputToAFolder() {
    const QString path = program_->Directory()->filePath(QStringLiteral("results.txt"));
    QVERIFY(QDir().mkdir(path));
    QVERIFY(WriteWholeFile(path + QStringLiteral("/inside.txt"), "kept"));

    program_->StartResultsWindowOnly();
    program_->Results()->AppendReportLines({" new text"});
    SaveAs(path);
    QCOMPARE(program_->Platform()->errors, QStringList{QStringLiteral("File access denied.")});
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(ReadWholeFile(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
    QCOMPARE(QDir(program_->Directory()->path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("results.txt")});

    program_->Platform()->Clear();
    const QString other = program_->Directory()->filePath(QStringLiteral("other.txt"));
    SaveAs(other);
    QVERIFY(program_->Platform()->errors.isEmpty());
    QCOMPARE(ReadWholeFile(other), QByteArray(" new text\r\n"));
}

QTEST_MAIN(TestFaultInjection)
#include "test_fault_injection.moc"
