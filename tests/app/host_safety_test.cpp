// The command-line host under careless and hostile input: nothing it writes
// lands on a database or over a good file, every failure exits 1 with no
// output, bad arguments are refused by name, and no password reaches the
// screen.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "host_support.h"

namespace {

namespace fs = std::filesystem;
using orv::testing::HostShell;
using orv::testing::FileBytes;
using Result = orv::testing::ShellResult;

bool IsSqliteFile(const std::string& path) {
  return FileBytes(path).rfind(std::string("SQLite format 3\0", 16), 0) == 0;
}

// A demo practice per suite, and a scratch folder per test holding a copy
// of it, x.db.
class HostSafety : public orv::testing::HostSuite {
 protected:
  static void SetUpTestSuite() { MakePractice("safety", 120, 3); }
  void SetUp() override {
    work = At(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(work);
    fs::copy_file(Db(), In("x.db"));
  }

  // `name` in this test's folder.
  std::string In(const std::string& name) const { return work + "/" + name; }
  // The host with `args`, run from this test's folder.
  Result Here(const std::string& args) const {
    return HostShell("cd " + work + " && " + orv::testing::HostProgram() + " " + args);
  }
  // A report on this test's copy of the practice, run from its folder.
  Result Run(const std::string& args) const {
    return Here("--db x.db --today 2026-11-20 --user desk " + args);
  }
  // The practice still opens and holds its patients.
  bool PracticeIntact() const {
    return IsSqliteFile(In("x.db")) &&
           Here("sql --db x.db \"SELECT COUNT(*) AS N FROM Patient\"").out == "N\n120\n";
  }
  // No temporary file of an unfinished write is left in the folder.
  bool NoLeftovers() const {
    for (const auto& e : fs::directory_iterator(work))
      if (e.path().filename().string().find(".part-") != std::string::npos) return false;
    return true;
  }

  std::string work;
};

TEST_F(HostSafety, OutputNeverNamesTheDatabase) {
  fs::create_symlink(In("x.db"), In("link.db"));
  fs::create_directories(In("sub"));
  const char* spellings[] = {"x.db", "sub/../x.db", "link.db", "x.db-wal"};
  for (const char* out : spellings) {
    SCOPED_TRACE(out);
    // The extension is checked first; name the target so that only the
    // database check can refuse it.
    Result r = Run(std::string("--out ") + out + " rptPatientListSimple 0 desk T");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(PracticeIntact());
  }
  // Nor a database named as PDF output, nor one of PNG's numbered pages.
  fs::copy_file(In("x.db"), In("practice.pdf"));
  Result r = Here("--db practice.pdf --out ./practice.pdf rptFeeGuide 1 desk");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_TRUE(IsSqliteFile(In("practice.pdf")));
  fs::copy_file(In("x.db"), In("pages-2.png"));
  r = Here("--db pages-2.png --out pages.png rptFeeGuide 1 desk");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_TRUE(IsSqliteFile(In("pages-2.png")));
  // A database that the run does not read is not written over either.
  fs::copy_file(In("x.db"), In("other.pdf"));
  r = Run("--out other.pdf rptFeeGuide 1 desk");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(IsSqliteFile(In("other.pdf")));
}

TEST_F(HostSafety, DemoDbRefusesAnExistingPath) {
  std::ofstream(In("notes.txt")) << "keep me";
  fs::create_directories(In("folder"));
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {{"a practice", "x.db"}, {"a text file", "notes.txt"}, {"an empty folder", "folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = Here(std::string("demo-db ") + c.path + " --patients 5");
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(c.path), std::string::npos) << r.out;
  }
  EXPECT_TRUE(PracticeIntact());
  EXPECT_EQ(FileBytes(In("notes.txt")), "keep me");
  EXPECT_TRUE(fs::is_directory(In("folder")));
  // --replace writes over a file, never a folder.
  EXPECT_EQ(Here("demo-db notes.txt --patients 5 --replace").status, 0);
  EXPECT_TRUE(IsSqliteFile(In("notes.txt")));
  EXPECT_NE(Here("demo-db folder --patients 5 --replace").status, 0);
  EXPECT_TRUE(fs::is_directory(In("folder")));
  EXPECT_TRUE(NoLeftovers());
}

// Every way a report can fail ends with exit 1, and the file that stood at
// the output before the run is still there, byte for byte.
TEST_F(HostSafety, AFailedRunExitsOneAndKeepsTheEarlierFile) {
  // A practice whose appointments table is gone: the family schedule's
  // query fails inside its trap.
  fs::copy_file(In("x.db"), In("broken.db"));
  orv::testing::EditPractice(In("broken.db"), "DROP TABLE PatientAppointments");
  ASSERT_EQ(Run("--out good.pdf rptFeeGuide 1 desk").status, 0);
  const std::string good = FileBytes(In("good.pdf"));
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* name;
    const char* args;
  } cases[] = {
      {"an error the report does not trap", "rptFeeGuide 999999 desk"},
      {"an unknown invoice", "rptInvoice 999999 \"\" \"\""},
      {"a trap titled by its class", "srptUnAppliedPayments 2026-11-20 desk \"no such column\""},
      {"a trap in lower case", "--db broken.db rptFamilyAppointmentsSummary 1 O A \"\" H F 0"},
      {"a printer that refuses the job", "--printer no-such-printer-here rptReceipt 1 \"\" \"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = Run(std::string("--out good.pdf ") + c.args);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(" failed"), std::string::npos) << r.out;
    EXPECT_EQ(FileBytes(In("good.pdf")), good);
    EXPECT_EQ(r.out.find("wrote "), std::string::npos) << r.out;
  }
  EXPECT_TRUE(NoLeftovers());
  EXPECT_FALSE(fs::exists(In("good-printed.pdf")));
}

// A record that is not on file fails the run with a message that names
// what was asked for (or the report's own message), never the recordset's
// words, and nothing is written.
TEST_F(HostSafety, UnknownRecordsAreNamed) {
  orv::testing::EditPractice(In("x.db"),
                             "INSERT INTO FeeGuides (ID, Name) VALUES (77, 'Orthodontic 2027')");
  struct Case {
    const char* name;
    const char* args;
    const char* says;
  } cases[] = {
      {"fee guide", "rptFeeGuide 999999 desk", "There is no fee guide 999999"},
      {"fee guide without fees", "rptFeeGuide 77 desk",
       "The fee guide 77 (Orthodontic 2027) has no fees on file"},
      {"insurance company labels", "rptInsuranceCompanyLabels 999999",
       "There is no insurance company 999999"},
      {"patient letter", "rptRefferalLetter 999999 True", "patient 999999 is not on file"},
      {"no-show letter", "rptNoShowLetter 999999 S B O H", "appointment 999999 is not on file"},
      {"prescription", "rptPrescriptions 999999 H O", "prescription 999999 is not on file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = Run(std::string("--out unknown.pdf ") + c.args);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("BOF or EOF"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(In("unknown.pdf")));
  }
}

// A run stopped while it writes its pages (Ctrl-C, kill, a closed
// terminal) dies of the signal, removes its unfinished files and leaves
// the earlier output as it was.
TEST_F(HostSafety, AStoppedRunLeavesNoPartialFile) {
  std::ofstream(In("list.png")) << "the earlier list";
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const std::string db = In("x.db"), out = In("list.png");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::freopen("/dev/null", "w", stderr);
      const std::string app = orv::testing::HostProgram();
      ::execl(app.c_str(), app.c_str(), "--db", db.c_str(), "--today", "2026-11-20", "--out",
              out.c_str(), "rptPatientListSimple", "0", "desk", "T", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Wait for the first page to be written under its temporary name.
    bool writing = false;
    int status = 0;
    for (int i = 0; i < 12000 && !writing; ++i) {
      writing = !NoLeftovers();
      if (!writing && ::waitpid(pid, &status, WNOHANG) == pid) break;
      if (!writing) ::usleep(5000);
    }
    ASSERT_TRUE(writing) << "the run ended before it wrote a page";
    ASSERT_EQ(::kill(pid, sig), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(NoLeftovers());
    EXPECT_EQ(FileBytes(out), "the earlier list");
    EXPECT_FALSE(fs::exists(In("list-2.png")));
  }
}

TEST_F(HostSafety, BadArgumentsAreRefusedByName) {
  struct Case {
    const char* name;
    const char* args;
    const char* says;  // the parameter, its type and an example
  } cases[] = {
      {"negative year", "--today -2026-01-01 rptFeeGuide 1",
       "--today (Date) wants a date yyyy-mm-dd"},
      {"date argument in slashes", "rptUnAppliedPayments 1/2/3 desk",
       "dtEndDate (Date) wants a date yyyy-mm-dd"},
      {"Integer out of range", "rptFamilyAppointmentsSummary 1 O A P H F 70000",
       "UnitMinutes (Integer) wants a whole number from -32768 to 32767"},
      {"Long out of range", "rptFeeGuide 4294967297 desk", "ID (Long) wants a whole number"},
      {"interest delay past 16 bits", "--interest-delay 40000 rptFeeGuide 1",
       "--interest-delay (Integer)"},
      {"interest rate nan", "--interest-rate nan rptFeeGuide 1",
       "--interest-rate (Single) wants a number, e.g."},
      {"office as a word", "--office abc rptFeeGuide 1",
       "--office (Long) wants an office number, e.g. --office 1"},
      {"enumeration out of its members", "ReturnAddressPart x Town",
       "Part (AddressParts) wants one of Street1=0"},
      {"unknown output kind", "--out report.docx rptFeeGuide 1",
       "name it .pdf, .png, .txt or .csv"},
      {"mistyped option", "--ofice 1 rptFeeGuide 1", "unknown option --ofice"},
      {"unknown method", "rptNoSuchReport", "no method or command 'rptNoSuchReport'"},
      {"missing argument", "rptFeeGuide", "missing argument ID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("stoi"), std::string::npos) << r.out;
  }
  EXPECT_FALSE(fs::exists(In("report.docx")));
}

// A bare word is always the next argument, so a filter that reads like
// Name=value stays a filter; only --arg names an argument. Options stand
// before or after the method, and enumerations go by name or number.
TEST_F(HostSafety, ArgumentsByPositionByNameAndEnumeration) {
  // A patient of employer 3, and a name no patient of employer 3 has.
  const std::string one_of_3 = Query("SELECT MIN(LastName) FROM Patient WHERE EmployerID = 3");
  const std::string not_of_3 = Query(
      "SELECT MIN(LastName) FROM Patient WHERE LastName NOT IN "
      "(SELECT LastName FROM Patient WHERE EmployerID = 3)");
  ASSERT_FALSE(one_of_3.empty() || one_of_3 == "NULL")
      << "the demo practice has patients of employer 3";
  ASSERT_FALSE(not_of_3.empty() || not_of_3 == "NULL");

  Result r = Run("--out list.txt rptPatientListSimple \"EmployerID=3\" desk T");
  ASSERT_EQ(r.status, 0) << r.out;
  std::string text = FileBytes(In("list.txt"));
  EXPECT_NE(text.find(one_of_3), std::string::npos) << text;
  EXPECT_EQ(text.find(not_of_3), std::string::npos) << text;

  r = Run(
      "rptPatientListSimple 0 desk T --arg ByEmployer=True --arg EmployerID=3 --out grouped.txt");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Run("rptPatientListSimple 0 desk T --arg Nope=1").status, 2);

  const std::string address = "\"$(printf '12 Main St\\r\\nOttawa, ON\\r\\nK1A 0B1')\"";
  EXPECT_EQ(Run("ReturnAddressPart " + address + " City").out, "Ottawa\n");
  EXPECT_EQ(Run("ReturnAddressPart " + address + " 4").out, "K1A 0B1\n");
  EXPECT_EQ(Run("ReturnAddressPart " + address + " --arg Part=prov").out, "ON\n");
}

// --office is the workstation's office too, unless a setting says
// otherwise: what ReturnOfficeValue and the statements' footers read.
TEST_F(HostSafety, OfficeIsTheWorkstationsOffice) {
  const std::string name = Query("SELECT Name FROM OfficeInformation WHERE ID = 1") + "\n";
  ASSERT_NE(name, "\n");
  EXPECT_EQ(Run("--office 1 ReturnOfficeValue Name").out, name);
  EXPECT_EQ(Run("--office 1 --setting CurrentOffice=999 ReturnOfficeValue Name").out, "Null\n");
}

// A filter nested past the T-SQL layer's limit (platform/sql/ast.h), as a
// careless or hostile user gives it: refused with exit 1 and a message
// naming the limit, never taking the process down. Twice the limit, and
// the 38 KB filter that once overflowed the stack. (Each nesting shape,
// and SHAPE's own limit, are refused at the layers below:
// tests/platform/sql/nesting_test.cpp, tests/platform/db/shape_parse_test.cpp.)
TEST_F(HostSafety, FiltersNestedPastTheLimitAreRefused) {
  constexpr int kNesting = 400;
  for (int levels : {2 * kNesting, 8000}) {
    SCOPED_TRACE(levels);
    // Through a file, so that no shell quoting stands in the way.
    std::string filter = "ID = ";
    for (int i = 0; i < levels; ++i) filter += "ABS(";
    std::ofstream(In("filter")) << filter << "1" << std::string(levels, ')');
    Result r = Run("--out list.pdf rptPatientListSimple \"$(cat filter)\" desk Patients");
    EXPECT_EQ(r.status, 1) << r.out.substr(0, 400);
    EXPECT_NE(r.out.find(std::to_string(kNesting) + " levels"), std::string::npos)
        << r.out.substr(0, 400);
    EXPECT_FALSE(fs::exists(In("list.pdf")));
  }
}

TEST_F(HostSafety, PngPagesAreAnnouncedOnce) {
  Result r = Run("--out list.png rptPatientListSimple 0 desk T");
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(fs::exists(In("list-2.png"))) << "the list runs to several pages";
  size_t said = 0;
  for (size_t at = r.out.find("wrote "); at != std::string::npos; at = r.out.find("wrote ", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << r.out;
}

// No password of any URL reaches a message or the help, however the URL is
// mistyped; a server that is not there fails the run with exit 1, naming
// where it tried, and leaves no document.
TEST(HostSecrets, NoPasswordIsEverPrinted) {
  const std::string app = ORVENDA_APP;
  const std::string out = orv::testing::TempPath("orv-secret-", "out.pdf");
  struct Case {
    const char* name;
    const char* url;
  } cases[] = {
      {"a server that is not there", "postgresql://ann:Zq9Xv7@127.0.0.1:1/practice"},
      {"key=value form", "host=127.0.0.1 port=1 dbname=practice password=Zq9Xv7"},
      {"at sign in the password", "postgresql://ann:Zq9@Xv7@127.0.0.1:1/practice"},
      {"another engine", "mysql://ann:Zq9Xv7@127.0.0.1:1/practice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string url = std::string("'") + c.url + "'";
    for (const std::string& cmd :
         {app + " --db " + url + " --out " + out + " rptFeeGuide 1 desk",
          app + " sql --db " + url + " \"SELECT 1\"", "ORVENDA_DB=" + url + " " + app + " --help",
          app + " copy-db " + url + " " + out + ".db"}) {
      Result r = HostShell(cmd);
      EXPECT_EQ(r.out.find("Zq9"), std::string::npos) << cmd << "\n" << r.out;
      EXPECT_EQ(r.out.find("Xv7"), std::string::npos) << cmd << "\n" << r.out;
    }
    EXPECT_FALSE(fs::exists(out));
  }
  Result down = HostShell(app + " --db postgresql://ann:Zq9Xv7@127.0.0.1:1/practice --out " + out +
                          " rptFeeGuide 1 desk");
  EXPECT_EQ(down.status, 1) << down.out;
  EXPECT_NE(down.out.find("127.0.0.1"), std::string::npos) << down.out;
  EXPECT_EQ(
      HostShell(app + " sql --db 'host=127.0.0.1 port=1 password=Zq9Xv7' \"SELECT 1\"").status, 1);
  EXPECT_NE(HostShell("ORVENDA_DB=postgresql://ann:Zq9Xv7@db1/practice " + app + " --help")
                .out.find("postgresql://ann@db1/practice"),
            std::string::npos);
}

}  // namespace
