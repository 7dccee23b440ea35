// File faults met by the two commands that write files, beyond the read-only
// folders covered elsewhere: a missing folder, a full disk and a path that is
// a folder, for the control-data file (Compute) and for Save Output. Each
// shows the message for its I/O code, leaves what stood there before as it
// was, and the program goes on: the same command works once the fault is gone.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "app/program_texts.h"
#include "distrib/number_settings.h"
#include "results/tfrmtemplateresults.h"
#include "support_fake_platform.h"
#include "worksheet/control_data_file.h"
#include "worksheet/tfrmtemplate.h"

#include <sys/mount.h>
#include <unistd.h>

namespace {

const char* const kValidTexts[8] = {"100", "15", "95", "12", ".6", "20", "70", "95"};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<cannot read>");
    return file.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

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
            reason_ = QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~TinyDisk() {
        if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool Mounted() const { return mounted_; }
    QString Reason() const { return reason_; }

    // Fills what is left with one file; true when the disk refused more.
    bool Fill() {
        QFile filler(folder_ + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly)) return false;
        const QByteArray block(4096, 'x');
        for (int i = 0; i < 64; ++i) {
            if (filler.write(block) != block.size() || !filler.flush()) return true;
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
    void StartProgram();
    void FillFields();
    void ClickCompute();
    void SaveAs(const QString& path);
    // Compute ended at the failing save: the message, and no report.
    void ExpectComputeFailedWith(const QString& message);

    std::unique_ptr<QTemporaryDir> directory_;
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<TfrmTemplateResults> results_;
    std::unique_ptr<TfrmTemplate> worksheet_;
};

void TestFaultInjection::initTestCase() {
    QLocale::setDefault(QLocale::c());
    distrib::SetDecimalSeparator('.');
    SetProgramTitle(QString::fromLatin1(kProgramTitle));
    SetControlDataFileName(QString::fromLatin1(kControlDataFileName));
}

void TestFaultInjection::init() {
    directory_ = std::make_unique<QTemporaryDir>();
    QVERIFY(directory_->isValid());
    worksheet::SetProgramDirectoryForTesting(directory_->path());
    platform_ = std::make_unique<FakePlatform>();
}

void TestFaultInjection::cleanup() {
    worksheet_.reset();
    results_.reset();
    platform_.reset();
    worksheet::SetProgramDirectoryForTesting(QString());
    directory_.reset();
}

void TestFaultInjection::StartProgram() {
    results_ = std::make_unique<TfrmTemplateResults>();
    worksheet_ = std::make_unique<TfrmTemplate>(results_.get());
    results_->SetWorksheet(worksheet_.get());
    worksheet_->show();
    worksheet_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(worksheet_.get()));
}

void TestFaultInjection::FillFields() {
    for (int i = 0; i < 8; ++i) worksheet_->Field(i)->setText(QLatin1String(kValidTexts[i]));
}

void TestFaultInjection::ClickCompute() {
    QTest::mouseClick(worksheet_->findChild<QPushButton*>(QStringLiteral("cmdCompute")), Qt::LeftButton);
}

void TestFaultInjection::SaveAs(const QString& path) {
    platform_->saveFileAnswer = path;
    QTest::mouseClick(results_->findChild<QPushButton*>(QStringLiteral("cmdSaveOutput")), Qt::LeftButton);
}

void TestFaultInjection::ExpectComputeFailedWith(const QString& message) {
    QCOMPARE(platform_->errors, QStringList{message});
    QVERIFY(worksheet_->isVisible());
    QVERIFY(!results_->isVisible());
    QVERIFY(!results_->HasLines());
}

void TestFaultInjection::computeWithAMissingProgramFolder() {
    const QString gone = directory_->filePath(QStringLiteral("moved away"));
    worksheet::SetProgramDirectoryForTesting(gone);
    StartProgram();
    FillFields();
    ClickCompute();
    ExpectComputeFailedWith(QStringLiteral("Invalid filename."));
    QVERIFY(!QFileInfo::exists(gone));

    // The folder comes back: the next Compute saves and reports.
    platform_->Clear();
    QVERIFY(QDir().mkdir(gone));
    ClickCompute();
    QVERIFY(platform_->errors.isEmpty());
    QVERIFY(results_->HasLines());
    QCOMPARE(ReadAll(worksheet::ControlDataFilePath()), QByteArray("100 15 95 12 .6 20 70 95 "));
}

void TestFaultInjection::computeOnAFullDisk() {
    TinyDisk disk(directory_->path());
    if (!disk.Mounted()) QSKIP(qPrintable(disk.Reason()));
    const QByteArray old("1 2 3 4 .5 6 7 8 ");
    QVERIFY(WriteAll(worksheet::ControlDataFilePath(), old));
    QVERIFY(disk.Fill());

    StartProgram();
    FillFields();
    ClickCompute();
    // QSaveFile::commit (Qt 6.4) reports success when its final flush fails
    // for lack of space and renames the empty temporary file over the old one:
    // the save must flush and check before it commits.
    QCOMPARE(platform_->errors, QStringList{QStringLiteral("Disk full.")});
    ExpectComputeFailedWith(QStringLiteral("Disk full."));
    QCOMPARE(ReadAll(worksheet::ControlDataFilePath()), old);
    QCOMPARE(QDir(directory_->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QString::fromLatin1(kControlDataFileName)}));

    platform_->Clear();
    disk.Empty();
    ClickCompute();
    QVERIFY(platform_->errors.isEmpty());
    QVERIFY(results_->HasLines());
    QCOMPARE(ReadAll(worksheet::ControlDataFilePath()), QByteArray("100 15 95 12 .6 20 70 95 "));
}

void TestFaultInjection::computeWhenTheControlFileIsAFolder() {
    const QString path = worksheet::ControlDataFilePath();
    QVERIFY(QDir().mkdir(path));
    QVERIFY(WriteAll(path + QStringLiteral("/inside.txt"), "kept"));

    // Start-up meets the folder too; it must not stop the program.
    StartProgram();
    platform_->Clear();
    FillFields();
    ClickCompute();
    ExpectComputeFailedWith(QStringLiteral("File access denied."));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(ReadAll(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
    QCOMPARE(QDir(directory_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QString::fromLatin1(kControlDataFileName)});
}

void TestFaultInjection::saveOutputOnAFullDisk() {
    TinyDisk disk(directory_->path());
    if (!disk.Mounted()) QSKIP(qPrintable(disk.Reason()));
    const QString path = directory_->filePath(QStringLiteral("results.txt"));
    QVERIFY(WriteAll(path, "old text\r\n"));
    QVERIFY(disk.Fill());

    results_ = std::make_unique<TfrmTemplateResults>();
    results_->AppendReportLines({" new text"});
    SaveAs(path);
    // As for the control-data file: the failed flush must be caught before commit.
    QCOMPARE(platform_->errors, QStringList{QStringLiteral("Disk full.")});
    QCOMPARE(ReadAll(path), QByteArray("old text\r\n"));
    QCOMPARE(QDir(directory_->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("results.txt")}));
    QCOMPARE(results_->MemoText(), QStringLiteral(" new text\r\n"));

    platform_->Clear();
    disk.Empty();
    SaveAs(path);
    QVERIFY(platform_->errors.isEmpty());
    QCOMPARE(ReadAll(path), QByteArray(" new text\r\n"));
}

void TestFaultInjection::saveOutputToAFolder() {
    const QString path = directory_->filePath(QStringLiteral("results.txt"));
    QVERIFY(QDir().mkdir(path));
    QVERIFY(WriteAll(path + QStringLiteral("/inside.txt"), "kept"));

    results_ = std::make_unique<TfrmTemplateResults>();
    results_->AppendReportLines({" new text"});
    SaveAs(path);
    QCOMPARE(platform_->errors, QStringList{QStringLiteral("File access denied.")});
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(ReadAll(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
    QCOMPARE(QDir(directory_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("results.txt")});

    platform_->Clear();
    const QString other = directory_->filePath(QStringLiteral("other.txt"));
    SaveAs(other);
    QVERIFY(platform_->errors.isEmpty());
    QCOMPARE(ReadAll(other), QByteArray(" new text\r\n"));
}

QTEST_MAIN(TestFaultInjection)
#include "test_fault_injection.moc"
