// The real veskarn-batch executable against what an adversarial user tries:
// output paths that name the input, a read-only file, a device or a FIFO;
// files in other encodings; rows that lost their columns; missing-value marks.
// Every case compares every file of its folder before and after, byte for
// byte and with its permissions: nothing is lost and nothing is written but
// OUTPUT.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support_files.h"

namespace fs = std::filesystem;

namespace {

using batch_test::ReadFile;
using batch_test::WriteFile;

// What a folder entry is: its kind, permissions and content (a regular
// file's bytes, a link's target, a device's numbers).
struct Entry {
    // The default '?' also marks an entry that a map lookup has just created; the main test relies
    // on this to tell a new output from one that was there before.
    char Kind = '?';
    // Permission bits alone; the kind of the entry is kept apart in Kind.
    mode_t Mode = 0;
    std::string Content;

    // Comparing two snapshots with == goes through this, so a changed kind, mode or byte makes
    // them differ.
    bool operator==(const Entry& other) const {
        return Kind == other.Kind && Mode == other.Mode && Content == other.Content;
    }
};

// Used by the test framework to print entries when a comparison fails. The mode is shown in octal,
// and the stream is set back to decimal because that setting sticks. Content over 60 bytes is
// shown as its size only.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    out << entry.Kind << " mode " << std::oct << entry.Mode << std::dec << ", ";
    if (entry.Content.size() > 60)
        return out << entry.Content.size() << " bytes";
    return out << '"' << entry.Content << '"';
}

using Snapshot = std::map<std::string, Entry>;

// Looks at the folder's own entries without going into subfolders, so a subfolder counts by its
// kind and mode alone.
Snapshot Take(const fs::path& folder) {
    Snapshot snapshot;
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
        struct stat info {};
        // lstat describes a link itself and not its target. An entry that vanishes between the
        // listing and this call is left out, which can happen when a snapshot is taken while a
        // command is running.
        if (::lstat(item.path().c_str(), &info) != 0)
            continue;
        Entry entry;
        // Keeps the nine permission bits with set-user-ID, set-group-ID and sticky, and drops the
        // file type bits.
        entry.Mode = info.st_mode & 07777;
        if (S_ISREG(info.st_mode)) {
            entry.Kind = 'f';
            entry.Content = ReadFile(item.path());
        } else if (S_ISLNK(info.st_mode)) {
            entry.Kind = 'l';
            entry.Content = fs::read_symlink(item.path()).string();
        } else if (S_ISDIR(info.st_mode)) {
            entry.Kind = 'd';
        } else if (S_ISFIFO(info.st_mode)) {
            // The content stays empty on purpose: opening a FIFO for reading would wait for a
            // writer and hang the test.
            entry.Kind = 'p';
        } else if (S_ISCHR(info.st_mode)) {
            entry.Kind = 'c';
            // The major and minor numbers say which device the node stands for, so a node replaced
            // by another one is noticed.
            entry.Content =
                std::to_string(major(info.st_rdev)) + "," + std::to_string(minor(info.st_rdev));
        }
        // The map sorts by name, so the order in which the folder is listed does not matter when
        // snapshots are compared.
        snapshot[item.path().filename().string()] = entry;
    }
    return snapshot;
}

struct RunResult {
    int Status = -1; // the exit status, or -signal when a signal ended it
    std::string Out;
    std::string Err;
};

const char* const kHeader = "id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n";
const char* const kRowOne = "P1,100,15,100,15,.6,20,70,95\n";
const char* const kRowTwo = "P2,50,10,20,5,0.5,30,25,19\n";

// Each ASCII character becomes two bytes, the zero byte first for big-endian and last for
// little-endian: "id" gives i 0 d 0 in little-endian. No byte-order mark is added; callers put one
// in front when they want it.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string text;
    for (const char c : ascii) {
        if (bigEndian)
            text += '\0';
        text += c;
        if (!bigEndian)
            text += '\0';
    }
    return text;
}

// Four bytes for each character, the character first and then three zero bytes, again without a
// mark.
std::string Utf32LittleEndian(const std::string& ascii) {
    std::string text;
    for (const char c : ascii)
        text += std::string(1, c) + std::string(3, '\0');
    return text;
}

// Rows of realistic patients, one second or so of work on one thread.
std::string Series(int rows, int seed) {
    std::string csv = kHeader;
    for (int i = 0; i < rows; ++i) {
        // Row 1 of seed 1 has k = 7 + 13 = 20 and reads s1-1,100,15,50,10,0.4,30,80,20. The
        // remainders keep r from 0.0 to 0.7 and n from 10 to 199, so no row is refused. The seed
        // is part of each id and shifts k, so two seeds give different files.
        const int k = i * 7 + seed * 13;
        csv += "s" + std::to_string(seed) + "-" + std::to_string(i) + ",100,15,50,10,0." +
               std::to_string(k % 8) + "," + std::to_string(10 + k % 190) + "," +
               std::to_string(60 + k % 80) + "," + std::to_string(20 + (k * 3) % 60) + "\n";
    }
    return csv;
}

// Runs the command as a child process. Start and Finish are separate so that a test can act while
// the command runs; Run joins them for the plain case. Each Start needs one Finish with the same
// tag, which collects the child and reads its streams.
class BatchSafety : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("veskarn-batch-safety-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(root_);
        fs::create_directories(root_ / "work");
        // The captured streams lie outside the work folder, so they never show up in a snapshot of
        // it.
        fs::create_directories(root_ / "streams");
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a failed cleanup does not turn into a
        // failed test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path Work() const { return root_ / "work"; }

    // Starts the command in the work folder, standard input from `stdinFd`
    // (or /dev/null), its two output streams into files named by `tag`.
    pid_t Start(const std::vector<std::string>& args, int stdinFd, const std::string& tag) {
        const std::string out = (root_ / "streams" / (tag + ".out")).string();
        const std::string err = (root_ / "streams" / (tag + ".err")).string();
        // The first argument is the program's own path, by convention, and execv below also takes
        // the path from there.
        std::vector<std::string> argv = {VESKARN_BATCH_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        // Everything the child needs is made before the fork: another
        // thread of this process may hold the allocator's lock.
        std::vector<char*> pointers;
        // The pointers lead into the strings of argv, so argv must not change from here until the
        // fork.
        for (std::string& arg : argv)
            pointers.push_back(arg.data());
        // execv finds the end of the arguments by this null pointer.
        pointers.push_back(nullptr);
        const std::string work = Work().string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A negative descriptor means no input: /dev/null ends at once, so the command cannot
            // wait on the terminal or take the test's own input.
            const int in = stdinFd >= 0 ? stdinFd : ::open("/dev/null", O_RDONLY);
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // The streams are put in place before the exec, and the work folder becomes the
            // current one so that the arguments can be bare names. When a step fails the child
            // leaves with 127 through _exit, which neither flushes the parent's copied buffers nor
            // runs its exit handlers.
            if (in < 0 || outFd < 0 || errFd < 0 || ::dup2(in, 0) < 0 || ::dup2(outFd, 1) < 0 ||
                ::dup2(errFd, 2) < 0 || ::chdir(work.c_str()) != 0)
                ::_exit(127);
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        }
        return pid;
    }

    RunResult Finish(pid_t pid, const std::string& tag) {
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        RunResult result;
        // A normal end gives the exit status, 0 or above; an end by signal gives the negated
        // number, so SIGTERM (15) becomes -15.
        result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? -WTERMSIG(raw) : -1;
        // Read after waitpid, when the child has ended and its output is complete.
        result.Out = ReadFile(root_ / "streams" / (tag + ".out"));
        result.Err = ReadFile(root_ / "streams" / (tag + ".err"));
        return result;
    }

    // Runs to the end; standard input from the work folder's `stdinFile`
    // when one is named.
    RunResult Run(const std::vector<std::string>& args, const std::string& stdinFile = "",
                  const std::string& tag = "run") {
        // Stays -1 without an input file, which Start turns into /dev/null.
        int in = -1;
        if (!stdinFile.empty())
            in = ::open((Work() / stdinFile).c_str(), O_RDONLY);
        // The child has its own copy of the descriptor after the fork, so the parent closes its
        // one right away.
        const pid_t pid = Start(args, in, tag);
        if (in >= 0)
            ::close(in);
        return Finish(pid, tag);
    }

    // What the command writes to standard output for `input`, computed in a
    // folder of its own.
    std::string Expected(const std::string& input, const std::vector<std::string>& options = {}) {
        // Input and streams stay outside the work folder, and without -o the result goes to
        // standard output, so calling this leaves a prepared work folder as it was.
        const fs::path file = root_ / "streams" / "expected-input.csv";
        WriteFile(file, input);
        std::vector<std::string> args = options;
        args.push_back(file.string());
        // A tag of its own keeps these streams apart from those of a run under test.
        const RunResult result = Run(args, "", "expected");
        // The function returns a value, so the fatal ASSERT form cannot be used here; a failure is
        // noted and the output is returned anyway.
        EXPECT_EQ(result.Status, 0) << result.Err;
        return result.Out;
    }

    fs::path root_;
};

// One case: the folder before, the command, and what must come of it.
struct Case {
    std::string Name;
    // Called on an empty work folder, before the first snapshot is taken.
    std::function<void(const fs::path&)> Prepare;
    std::vector<std::string> Args;
    std::string StdinFile; // a file of the work folder, or empty
    int Status = 0;
    std::string Message;    // a part of the one error line, or empty for none
    std::string Output;     // the entry that may change ("" for none)
    std::string OutputText; // what it must then hold
};

TEST_F(BatchSafety, NothingLostNothingWrittenButOutput) {
    const std::string series = std::string(kHeader) + kRowOne + kRowTwo;
    // The expected outputs come from runs on plain input to standard output, so the cases check
    // where the bytes go and how odd input is treated, not the report's wording.
    const std::string report = Expected(series);
    const std::string table = Expected(series, {"--format", "csv"});
    const std::string tableOfOne = Expected(std::string(kHeader) + kRowOne, {"--format", "csv"});
    const auto file = [](const std::string& name, const std::string& text, mode_t mode = 0644) {
        // Captures by copy, because the closure is called long after the references to name and
        // text have ended.
        return [=](const fs::path& folder) {
            // Written first and restricted afterwards, so that a mode such as 0444 does not stand
            // in the way of the writing; chmod also sets the mode exactly, whatever the umask.
            WriteFile(folder / name, text);
            ::chmod((folder / name).c_str(), mode);
        };
    };
    const auto both = [](std::function<void(const fs::path&)> a,
                         std::function<void(const fs::path&)> b) {
        // Runs a before b, which matters where b makes a hard link to the file that a writes.
        return [=](const fs::path& folder) {
            a(folder);
            b(folder);
        };
    };
    const std::string utf16Message = "the file is UTF-16; save it as UTF-8 (or plain) CSV";

    // Values follow the order of the fields in Case. Where Output is empty the whole folder must
    // stay as it was, which covers the refused runs. Where it names an existing file, only the
    // content may change: the file with mode 0640 must still have 0640. For a link as output the
    // name given is its target, so the link itself must stay as it is.
    std::vector<Case> cases = {
        {"an input named like the old staging file",
         file("s.csv.part", series),
         {"-o", "s.csv", "s.csv.part"},
         "",
         0,
         "",
         "s.csv",
         report},
        {"the output is the input",
         file("s.csv", series),
         {"-o", "s.csv", "s.csv"},
         "",
         2,
         "cannot write s.csv: it is the input file",
         "",
         ""},
        {"the output is the input by another path",
         both(file("s.csv", series), [](const fs::path& f) { fs::create_directory(f / "sub"); }),
         {"-o", "./sub/../s.csv", "s.csv"},
         "",
         2,
         "it is the input file",
         "",
         ""},
        {"the output is a link to the input",
         both(file("s.csv", series),
              [](const fs::path& f) { fs::create_symlink("s.csv", f / "out.csv"); }),
         {"-o", "out.csv", "s.csv"},
         "",
         2,
         "it is the input file",
         "",
         ""},
        {"the output is a hard link of the input",
         both(file("s.csv", series),
              [](const fs::path& f) { fs::create_hard_link(f / "s.csv", f / "same.csv"); }),
         {"-o", "same.csv", "s.csv"},
         "",
         2,
         "it is the input file",
         "",
         ""},
        {"the output is the standard input",
         file("s.csv", series),
         {"-o", "s.csv"},
         "s.csv",
         2,
         "it is the input file",
         "",
         ""},
        {"a read-only output",
         both(file("s.csv", series), file("out.txt", "old\n", 0444)),
         {"-o", "out.txt", "s.csv"},
         "",
         2,
         "cannot write out.txt: File access denied",
         "",
         ""},
        {"a replaced output keeps its permissions",
         both(file("s.csv", series), file("out.txt", "old\n", 0640)),
         {"-o", "out.txt", "s.csv"},
         "",
         0,
         "",
         "out.txt",
         report},
        {"a link as output: its file is written, the link stays",
         both(both(file("s.csv", series), file("results.txt", "old\n")),
              [](const fs::path& f) { fs::create_symlink("results.txt", f / "latest.txt"); }),
         {"-o", "latest.txt", "s.csv"},
         "",
         0,
         "",
         "results.txt",
         report},
        {"a UTF-8 byte-order mark before the header",
         file("s.csv", "\xEF\xBB\xBF" + series),
         {"--format", "csv", "-o", "t.csv", "s.csv"},
         "",
         0,
         "",
         "t.csv",
         table},
        {"a UTF-8 byte-order mark before a row without header",
         file("s.csv", std::string("\xEF\xBB\xBF") + "100,15,100,15,.6,20,70,95\n"),
         {"-o", "t.txt", "s.csv"},
         "",
         0,
         "",
         "t.txt",
         Expected("100,15,100,15,.6,20,70,95\n")},
        {"UTF-16 with a byte-order mark",
         file("s.csv", "\xFF\xFE" + Utf16(series, false)),
         {"-o", "t.txt", "s.csv"},
         "",
         2,
         "s.csv: " + utf16Message,
         "",
         ""},
        {"UTF-16 big-endian without a mark",
         file("s.csv", Utf16(series, true)),
         {"-o", "t.txt", "s.csv"},
         "",
         2,
         utf16Message,
         "",
         ""},
        {"UTF-16 on standard input",
         file("s.csv", Utf16(series, false)),
         {"-o", "t.txt"},
         "s.csv",
         2,
         "standard input: " + utf16Message,
         "",
         ""},
        {"UTF-32",
         file("s.csv", std::string("\xFF\xFE\0\0", 4) + Utf32LittleEndian(series)),
         {"-o", "t.txt", "s.csv"},
         "",
         2,
         "the file is UTF-32; save it as UTF-8 (or plain) CSV",
         "",
         ""},
        {"a decimal comma without quotes",
         file("s.csv", std::string(kHeader) + kRowOne + "P2,50,10,20,5,0,5,30,25,19\n"),
         {"--format", "csv", "-o", "t.csv", "s.csv"},
         "",
         1,
         "veskarn-batch: line 3: 10 fields, the header has 9",
         "t.csv",
         tableOfOne},
        {"a field short of the header",
         file("s.csv", std::string(kHeader) + kRowOne + "P2,50,10,20,5,0.5,30,25\n"),
         {"--format", "csv", "-o", "t.csv", "s.csv"},
         "",
         1,
         "line 3: 8 fields, the header has 9",
         "t.csv",
         tableOfOne},
        {"a row of nine fields without a header",
         file("s.csv", "100,15,100,15,.6,20,70,95,1\n"),
         {"s.csv"},
         "",
         1,
         "line 1: 9 fields, a file without a header has 8",
         "",
         ""},
    };
    // Each mark stands in the case_x cell of the second row. The first row is good, so the run
    // ends with status 1 and writes the table of that row alone.
    for (const char* mark : {"-", ".", "-.", "1 2"}) {
        cases.push_back(
            {std::string("a value of '") + mark + "'",
             file("s.csv",
                  std::string(kHeader) + kRowOne + "P2,50,10,20,5,0.5,30," + mark + ",19\n"),
             {"--format", "csv", "-o", "t.csv", "s.csv"},
             "",
             1,
             std::string("veskarn-batch: line 3: case_x: '") + mark + "' is not a number",
             "t.csv",
             tableOfOne});
    }
    // A mark is refused as what it is before any range check ("-" is not a
    // standard deviation of 0), and a cell of blanks is an empty cell.
    cases.push_back({"a value of '-' as a standard deviation",
                     file("s.csv", std::string(kHeader) + kRowOne + "P2,50,-,20,5,0.5,30,25,19\n"),
                     {"--format", "csv", "-o", "t.csv", "s.csv"},
                     "",
                     1,
                     "veskarn-batch: line 3: sd_x: '-' is not a number",
                     "t.csv",
                     tableOfOne});
    cases.push_back(
        {"a cell of blanks",
         file("s.csv", std::string(kHeader) + kRowOne + "P2,50,10,20,5,0.5,30,   ,19\n"),
         {"--format", "csv", "-o", "t.csv", "s.csv"},
         "",
         1,
         "veskarn-batch: line 3, column case_x: INPUT ERROR (  Individual's test score "
         "on Test X:  ) Data has not been entered in this field.",
         "t.csv",
         tableOfOne});
    // Making a device node needs privileges, so this case is added for root only. Output is empty,
    // so the node must still be a character device with the same numbers afterwards.
    if (::geteuid() == 0) {
        // What /dev/null is; as root a rename over it would replace it.
        cases.push_back(
            {"a device as output",
             both(file("s.csv", series),
                  [](const fs::path& f) {
                      ASSERT_EQ(::mknod((f / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                  }),
             {"-o", "null", "s.csv"},
             "",
             0,
             "",
             "",
             ""});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty folder, so nothing from the case before can reach its
        // snapshots.
        fs::remove_all(Work());
        fs::create_directories(Work());
        c.Prepare(Work());
        // Taken after the preparation and before the run, so any difference later comes from the
        // command.
        const Snapshot before = Take(Work());
        const RunResult result = Run(c.Args, c.StdinFile);
        EXPECT_EQ(result.Status, c.Status) << result.Err;
        // An empty Message asks for silence on standard error, not merely for no check.
        if (c.Message.empty()) {
            EXPECT_EQ(result.Err, "");
        } else {
            EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
            // Exactly one line break, so a refusal is one line and is not reported twice.
            EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
        }

        // What the folder should look like is the state before plus the one permitted change.
        Snapshot expected = before;
        if (!c.Output.empty()) {
            // The lookup adds a default entry when the output did not exist before; its kind '?'
            // then shows that it is new. An existing entry keeps its kind and mode.
            Entry& output = expected[c.Output];
            if (output.Kind == '?') {
                output.Kind = 'f';
                // A new file is expected with the usual mode, 0666 without the umask bits; a umask
                // of 022 gives 0644.
                output.Mode = 0666 & ~[] {
                    // The umask can only be read by setting it, so it is set to 0 for a moment and
                    // put back at once.
                    const mode_t mask = ::umask(0);
                    ::umask(mask);
                    return mask;
                }();
            }
            output.Content = c.OutputText;
        }
        const Snapshot after = Take(Work());
        EXPECT_EQ(after.size(), expected.size());
        // This loop finds entries that are missing or changed, and the one after it finds entries
        // that should not be there; together they name each difference, where the size check alone
        // gives a number.
        for (const auto& [name, entry] : expected) {
            const auto found = after.find(name);
            if (found == after.end()) {
                ADD_FAILURE() << name << " is gone";
            } else {
                EXPECT_EQ(found->second, entry) << name;
            }
        }
        for (const auto& [name, entry] : after) {
            EXPECT_TRUE(expected.count(name)) << "written: " << name << " " << entry;
        }
    }
}

// A FIFO as output is written as it is, read on the other end.
TEST_F(BatchSafety, AFifoAsOutputIsWrittenInPlace) {
    const std::string series = std::string(kHeader) + kRowOne;
    WriteFile(Work() / "s.csv", series);
    ASSERT_EQ(::mkfifo((Work() / "pipe").c_str(), 0600), 0);
    const Snapshot before = Take(Work());
    // Opening a FIFO waits until the other end is open too, so the reader needs its own thread;
    // otherwise neither side could go on. The read ends when the command closes its end.
    auto reader = std::async(std::launch::async, [&] { return ReadFile(Work() / "pipe"); });
    const RunResult result = Run({"-o", "pipe", "s.csv"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(reader.get(), Expected(series));
    // The entry must still be a FIFO with mode 0600; a temporary file renamed over it would show
    // up here as a regular file.
    EXPECT_EQ(Take(Work()), before);
}

// Two runs writing one OUTPUT at once: the file is one run's whole output.
TEST_F(BatchSafety, ConcurrentRunsLeaveOneWholeOutput) {
    const std::string first = Series(3000, 1);
    const std::string second = Series(3000, 2);
    // One job makes each run slow enough for the two to overlap later, and the outputs to compare
    // with are made by separate runs beforehand.
    const std::string firstOut = Expected(first, {"--jobs", "1"});
    const std::string secondOut = Expected(second, {"--jobs", "1"});
    // With equal outputs the check below could not tell whose file was left.
    ASSERT_NE(firstOut, secondOut);
    WriteFile(Work() / "a.csv", first);
    WriteFile(Work() / "b.csv", second);
    // Both are started before either is waited for, and the tags keep their streams in separate
    // files.
    const pid_t a = Start({"--jobs", "1", "-o", "out.txt", "a.csv"}, -1, "a");
    const pid_t b = Start({"--jobs", "1", "-o", "out.txt", "b.csv"}, -1, "b");
    EXPECT_EQ(Finish(a, "a").Status, 0);
    EXPECT_EQ(Finish(b, "b").Status, 0);
    const std::string written = ReadFile(Work() / "out.txt");
    // A mix of both runs, or a shortened file, equals neither text. Which run comes last is not
    // fixed, so either one is accepted.
    EXPECT_TRUE(written == firstOut || written == secondOut) << written.size() << " bytes";
    EXPECT_EQ(Take(Work()).size(), 3u); // the two inputs and the output
}

// Ctrl+C or kill while the output is being written: the run ends by the
// signal, the old output stays, and its temporary file is gone.
TEST_F(BatchSafety, AStoppedRunLeavesNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // The second signal starts from a new folder, so nothing left by the first can be counted.
        fs::remove_all(Work());
        fs::create_directories(Work());
        WriteFile(Work() / "out.txt", "old\n");
        const Snapshot before = Take(Work());
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        // The input never ends while the write end is open: the run waits
        // with its temporary file made.
        ASSERT_EQ(::write(pipe[1], kHeader, std::strlen(kHeader)),
                  static_cast<ssize_t>(std::strlen(kHeader)));
        // No input is named, so the command reads the pipe, which has given it the header and
        // nothing more.
        const pid_t pid = Start({"-o", "out.txt"}, pipe[0], "stopped");
        ::close(pipe[0]);
        // The loop looks every 5 ms for one more entry in the folder, since the signal must come
        // after the temporary file exists. After 30 seconds it gives up, and the check below
        // reports that.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Take(Work()).size() == before.size() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(Take(Work()).size(), before.size() + 1) << "no temporary file seen";
        ::kill(pid, signal);
        // The write end is closed only after this wait, so the run ends by the signal and not
        // because its input came to an end.
        const RunResult result = Finish(pid, "stopped");
        ::close(pipe[1]);
        // Finish gives a negative number only for an end by signal, so a command that caught the
        // signal and left with an ordinary exit status would fail here.
        EXPECT_EQ(result.Status, -signal);
        // Shows both that out.txt still holds its old line with its old mode and that the extra
        // entry is gone.
        EXPECT_EQ(Take(Work()), before);
    }
}

} // namespace
