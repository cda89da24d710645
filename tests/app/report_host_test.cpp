// The report host run as a person runs it: the built program, a demo
// practice, PDFs checked with qpdf and read back with pdftotext.
#include <gtest/gtest.h>

#include "support/shell.h"
#include "test_paths.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

using Result = orv::testing::ShellResult;

// Both streams: the host writes its messages to standard error.
Result Shell(const std::string& cmd) { return orv::testing::RunShell(cmd + " 2>&1"); }

class ReportHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = (fs::temp_directory_path() / ("orv-host-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    Result r = Shell(std::string(ORVENDA_APP) + " demo-db " + dir +
                   "/demo.db --patients 120 --seed 3 --today 2026-11-20");
    ASSERT_EQ(r.status, 0) << r.out;
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }

  static Result Report(const std::string& out, const std::string& args) {
    return Shell(std::string(ORVENDA_APP) + " --db " + dir + "/demo.db --today 2026-11-20 --office 1 " +
               "--user desk --out " + dir + "/" + out + " " + args);
  }
  static std::string PdfText(const std::string& file) {
    return Shell("pdftotext -layout " + dir + "/" + file + " -").out;
  }
  static inline std::string dir;
};

TEST_F(ReportHost, ListsRunToCheckedPdfs) {
  struct Case {
    const char* file;
    const char* args;
    const char* title;
    const char* header;
  } cases[] = {
      {"fee.pdf", "rptFeeGuide 1", nullptr, "Code"},
      {"ins.pdf", "rptInsuranceCompanyList 0", "Insurance Company List", "CDA#"},
      {"emp.pdf", "rptEmployerList --arg txtfilter=", "Employer List", "Insurance Company"},
      {"simple.pdf", "rptPatientListSimple 0 desk \"Active Patients\"", "Active Patients",
       "Emergency Contact"},
      {"detailed.pdf", "rptPatientListDetailed 0", "Patient Contact List - Detailed Version 4 Only",
       "Global Notes"},
  };
  for (const auto& c : cases) {
    Result r = Report(c.file, c.args);
    ASSERT_EQ(r.status, 0) << c.args << ": " << r.out;
    Result check = Shell("qpdf --check " + dir + "/" + c.file);
    EXPECT_EQ(check.status, 0) << c.file << ": " << check.out;
    std::string text = PdfText(c.file);
    if (c.title) {
      EXPECT_NE(text.find(c.title), std::string::npos) << c.file;
    }
    EXPECT_NE(text.find(c.header), std::string::npos) << c.file;
    if (std::string(c.file) != "detailed.pdf") {
      EXPECT_NE(text.find("Printed On: Nov/20/2026 By: desk"), std::string::npos) << c.file;
      EXPECT_TRUE(std::regex_search(text, std::regex(R"(Phone #: \(\d{3}\) \d{3}-\d{4})"))) << c.file;
    }
    // Every page carries the footer and its "Page p of n".
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(Page 1 of (\d+))"))) << c.file;
    int pages = std::stoi(m[1]);
    for (int p = 1; p <= pages; ++p) {
      EXPECT_NE(text.find("Page " + std::to_string(p) + " of " + std::to_string(pages)),
                std::string::npos)
          << c.file;
    }
    size_t footers = 0;
    for (size_t at = text.find("Printed by Orvenda - Tessalyne Inc."); at != std::string::npos;
         at = text.find("Printed by Orvenda - Tessalyne Inc.", at + 1))
      ++footers;
    EXPECT_EQ(footers, static_cast<size_t>(pages)) << c.file;
  }
}

TEST_F(ReportHost, UsageErrorsAndFailures) {
  // Unknown method, missing argument, bad argument type: usage (2).
  EXPECT_EQ(Report("x.pdf", "rptNoSuchReport").status, 2);
  Result missing = Report("x.pdf", "rptFeeGuide");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("missing argument ID"), std::string::npos) << missing.out;
  EXPECT_EQ(Report("x.pdf", "rptFeeGuide abc").status, 2);
  // A report that fails: 1, with the database's message.
  Result empty = Report("x.pdf", "rptFeeGuide 999999");
  EXPECT_EQ(empty.status, 1) << empty.out;
  EXPECT_NE(empty.out.find("rptFeeGuide failed"), std::string::npos) << empty.out;
  // A value method prints its result.
  Result addr = Report("x.pdf", "ReturnAddressPart \"$(printf '12 Main St\\r\\nOttawa, ON\\r\\nK1A 0B1')\" 2");
  EXPECT_EQ(addr.status, 0) << addr.out;
  EXPECT_EQ(addr.out.substr(0, 7), "Ottawa\n") << addr.out;
  // The list says which methods are built.
  Result list = Shell(std::string(ORVENDA_APP) + " list");
  EXPECT_NE(list.out.find("rptFeeGuide"), std::string::npos);
  EXPECT_NE(list.out.find("methods are built"), std::string::npos) << list.out;
}

TEST_F(ReportHost, PngAndTextOutputs) {
  ASSERT_EQ(Report("fee.png", "rptFeeGuide 1").status, 0);
  EXPECT_TRUE(fs::exists(dir + "/fee.png"));
  ASSERT_EQ(Report("fee.txt", "rptFeeGuide 1").status, 0);
  std::string text = Shell("cat " + dir + "/fee.txt").out;
  EXPECT_NE(text.find("Code Description Type Amount($)"), std::string::npos) << text;
}

}  // namespace

namespace {

// The host against servers that are not there or refuse: exit 1 with a
// message naming where it tried, never the password, and no document; a
// trapped report fails the command too.
TEST(ReportHostServer, FaultsExitOneWithoutThePassword) {
  const std::string app = ORVENDA_APP;
  const std::string out = (fs::temp_directory_path() / ("orv-fault-" + std::to_string(::getpid()) + ".pdf")).string();
  Result down = Shell(app + " --db postgresql://ann:s3cret@127.0.0.1:1/practice --out " + out + " rptFeeGuide 1 desk");
  EXPECT_EQ(down.status, 1) << down.out;
  EXPECT_NE(down.out.find("127.0.0.1"), std::string::npos) << down.out;
  EXPECT_EQ(down.out.find("s3cret"), std::string::npos) << down.out;
  EXPECT_FALSE(fs::exists(out));
  Result kv = Shell(app + " sql --db 'host=127.0.0.1 port=1 dbname=practice password=s3cret' \"SELECT 1\"");
  EXPECT_EQ(kv.status, 1) << kv.out;
  EXPECT_EQ(kv.out.find("s3cret"), std::string::npos) << kv.out;
  Result help = Shell("ORVENDA_DB=postgresql://ann:s3cret@db1/practice " + app + " --help");
  EXPECT_NE(help.out.find("postgresql://ann@db1/practice"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("s3cret"), std::string::npos) << help.out;
}

}  // namespace
