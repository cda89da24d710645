// The PostgreSQL engine against a real server (ORVENDA_TEST_PG): a practice
// copied to the server and back is unchanged, money comes back exact, the
// report's snapshot holds while others write, and every fault gives a clear
// error that names the server but never the password.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <thread>

#include "platform/db/connection.h"
#include "platform/db/copy_database.h"
#include "platform/db/db_error.h"
#include "platform/db/engine.h"
#include "support/postgres.h"
#include "temp_db.h"
#include "support/throws_saying.h"

namespace orv::db {
namespace {

using orv::testing::FreshPgDatabase;
using orv::testing::ServerExec;
using orv::testing::TestServerUrl;
using orv::testing::UrlOfDatabase;
using testing::kCopyPractice;
using testing::RowDifferences;
using testing::PracticeOnServer;
using testing::TempDb;
using testing::TempFilePath;

// One value read through the engine, as the layer sees it.
Variant ReadOne(Engine& engine, const std::string& sql) {
  auto st = engine.Prepare(sql, sql);
  EXPECT_TRUE(st->Step()) << sql;
  return st->Column(0);
}
int64_t ReadInt(Engine& engine, const std::string& sql) { return std::get<int64_t>(ReadOne(engine, sql).storage()); }

TEST(PostgresEngine, PracticeGoesToTheServerAndBackUnchanged) {
  ORV_REQUIRE_POSTGRES();
  PracticeOnServer server(kCopyPractice);

  auto engine = OpenEngine(server.url());
  // Money is numeric(19,4) and comes back as Currency to the last digit,
  // even at the top of Currency's range, where a double is off by hundreds.
  // (Null, the smallest money, dates and blobs on each engine:
  // recordset_storage_test.cpp.)
  ServerExec("UPDATE \"Invoices\" SET \"InvoiceTotal\" = 922337203685477.5807 WHERE \"ID\" = 6", server.url());
  Variant big = ReadOne(*engine, "SELECT \"InvoiceTotal\" FROM \"Invoices\" WHERE \"ID\" = 6");
  ASSERT_TRUE(std::holds_alternative<Currency>(big.storage()));
  EXPECT_EQ(std::get<Currency>(big.storage()).raw(), INT64_MAX);
  ServerExec("UPDATE \"Invoices\" SET \"InvoiceTotal\" = NULL WHERE \"ID\" = 6", server.url());
  EXPECT_EQ(ReadInt(*engine, "SELECT \"Complete?\" FROM \"Invoices\" WHERE \"ID\" = 1"), -1);

  // Text compares without regard to case or trailing blanks, through the
  // column's own type, as on SQL Server.
  EXPECT_EQ(ReadInt(*engine, "SELECT COUNT(*) FROM \"Invoices\" WHERE \"Notes\" = 'HÉLÈNE CÔTÉ'"), 1);
  // The declared types survive as the translator's schema.
  sql::Schema schema = engine->LoadSchema();
  const auto* cols = schema.FindTable("invoices");
  ASSERT_NE(cols, nullptr);
  EXPECT_EQ((*cols)[3].declared, "MONEY");
  EXPECT_EQ((*cols)[5].declared, "VARCHAR(60)");
  EXPECT_EQ((*cols)[5].length, 60);
  EXPECT_EQ(engine->PrimaryKey("splits"), (std::vector<std::string>{"EmployeeID", "Code"}));

  // The key generator goes on after the largest copied key.
  ServerExec("INSERT INTO \"Invoices\" (\"PatientID\") VALUES (9)", server.url());
  EXPECT_EQ(ReadInt(*engine, "SELECT MAX(\"ID\") FROM \"Invoices\""), 7);

  // And back to a file: the same rows (the new one aside).
  ServerExec("DELETE FROM \"Invoices\" WHERE \"ID\" = 7", server.url());
  std::string back = TempFilePath("pg__back.db");
  std::filesystem::remove(back);
  CopyDatabase(server.url(), "sqlite:" + back);
  EXPECT_EQ(RowDifferences(server.file().path(), back, "Invoices"), 0);
  EXPECT_EQ(RowDifferences(server.file().path(), back, "Splits"), 0);
  std::filesystem::remove(back);
}

TEST(PostgresEngine, FailedCopyLeavesTheServerEmpty) {
  ORV_REQUIRE_POSTGRES();
  // SQLite keeps text in an integer column; the server refuses it half-way
  // through the copy, and the whole copy is rolled back.
  TempDb source(
      "CREATE TABLE \"A\" (\"ID\" INTEGER PRIMARY KEY, \"N\" INTEGER); INSERT INTO \"A\" VALUES (1, 1);"
      "CREATE TABLE \"B\" (\"ID\" INTEGER PRIMARY KEY, \"N\" INTEGER); INSERT INTO \"B\" VALUES (1, 'seven');");
  FreshPgDatabase server;
  EXPECT_THROW(CopyDatabase(source.url(), server.url()), DatabaseError);
  auto engine = OpenEngine(server.url());
  EXPECT_TRUE(engine->ListTables().empty());
}

TEST(PostgresEngine, SnapshotHoldsWhileOthersWriteAndWritesGoThrough) {
  ORV_REQUIRE_POSTGRES();
  PracticeOnServer server(kCopyPractice);
  Connection conn(server.url());
  auto count = [&] {
    auto rows = conn.Query("SELECT COUNT(*) AS n FROM Invoices");
    return CLng(rows->Get(0, 0));
  };
  {
    Snapshot snapshot(conn);
    EXPECT_EQ(count(), 4);
    ServerExec("INSERT INTO \"Invoices\" (\"PatientID\") VALUES (9)", server.url());
    EXPECT_EQ(count(), 4);  // the report still sees its moment
    // A write during the report commits at once, on a session of its own.
    conn.BeginTrans();
    EXPECT_EQ(conn.Execute("UPDATE Invoices SET Notes = 'stamped' WHERE ID = 1"), 1);
    conn.CommitTrans();
    ASSERT_NO_THROW(ServerExec("DO $$ BEGIN IF (SELECT \"Notes\" FROM \"Invoices\" WHERE \"ID\" = 1) <> 'stamped' "
                               "THEN RAISE EXCEPTION 'not committed'; END IF; END $$",
                               server.url()));
    // A rolled-back write leaves nothing.
    conn.BeginTrans();
    conn.Execute("UPDATE Invoices SET Notes = 'half' WHERE ID = 2");
    conn.RollbackTrans();
  }
  EXPECT_EQ(count(), 5);  // the snapshot is over
  auto rows = conn.Query("SELECT Notes FROM Invoices WHERE ID = 2");
  EXPECT_NE(CStr(rows->Get(0, 0)), "half");
}

// Rows come off the session one at a time. A statement run while another's
// rows are still coming (a lookup per row of a listing) must leave the
// listing whole; one dropped half-way, or failing half-way, must leave the
// session free for the next.
TEST(PostgresEngine, StatementsInterleaveOnOneSession) {
  ORV_REQUIRE_POSTGRES();
  PracticeOnServer server(kCopyPractice);
  auto engine = OpenEngine(server.url());

  auto listing = engine->Prepare("SELECT \"ID\" FROM \"Invoices\" ORDER BY \"ID\"", "listing");
  auto lookup = engine->Prepare("SELECT COUNT(*) FROM \"Invoices\" WHERE \"ID\" <= $1", "lookup");
  std::vector<int64_t> ids, below;
  while (listing->Step()) {
    ids.push_back(std::get<int64_t>(listing->Column(0).storage()));
    lookup->Reset();
    lookup->Bind(1, listing->Column(0));
    ASSERT_TRUE(lookup->Step());
    below.push_back(std::get<int64_t>(lookup->Column(0).storage()));
  }
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 5, 6}));
  EXPECT_EQ(below, (std::vector<int64_t>{1, 2, 3, 4}));

  auto dropped = engine->Prepare("SELECT \"ID\" FROM \"Invoices\"", "dropped");
  ASSERT_TRUE(dropped->Step());
  dropped->Reset();
  EXPECT_EQ(ReadInt(*engine, "SELECT COUNT(*) FROM \"Invoices\""), 4);

  // Division by zero at the row of ID 5, after others may have come.
  auto failing = engine->Prepare("SELECT 10 / (\"ID\" - 5) FROM \"Invoices\"", "failing");
  EXPECT_THROW(
      {
        while (failing->Step()) {
        }
      },
      DatabaseError);
  EXPECT_EQ(ReadInt(*engine, "SELECT COUNT(*) FROM \"Invoices\" WHERE \"ID\" > 1"), 3);
}

// An UPDATE moves the row it changes to the end of the server's heap, where
// a plain scan finds it last. A report's query without ORDER BY still lists
// the rows in key order, as on SQLite; its groups come in key order too.
TEST(PostgresEngine, UnorderedQueriesKeepKeyOrderAfterAnUpdate) {
  ORV_REQUIRE_POSTGRES();
  PracticeOnServer server(kCopyPractice);
  ServerExec("UPDATE \"Invoices\" SET \"Notes\" = 'moved' WHERE \"ID\" = 1", server.url());
  auto engine = OpenEngine(server.url());
  std::vector<int64_t> heap;
  for (auto scan = engine->Prepare("SELECT \"ID\" FROM \"Invoices\"", "heap order"); scan->Step();)
    heap.push_back(std::get<int64_t>(scan->Column(0).storage()));
  ASSERT_EQ(heap, (std::vector<int64_t>{2, 5, 6, 1}));

  Connection conn(server.url());
  auto invoices = conn.Query("SELECT ID, Notes FROM Invoices WHERE ID <> 5");
  std::vector<long> ids;
  for (size_t r = 0; r < invoices->RowCount(); ++r) ids.push_back(CLng(invoices->Get(r, 0)));
  EXPECT_EQ(ids, (std::vector<long>{1, 2, 6}));
  auto grouped = conn.Query("SELECT PatientID, COUNT(*) AS n FROM Invoices GROUP BY PatientID");
  const auto& groups = *grouped;
  ASSERT_EQ(groups.RowCount(), 3u);
  EXPECT_TRUE(groups.Get(0, 0).IsNull());
  EXPECT_EQ(CLng(groups.Get(1, 0)), 7);
  EXPECT_EQ(CLng(groups.Get(1, 1)), 2);
  EXPECT_EQ(CLng(groups.Get(2, 0)), 8);
}

// The server keeps 63 bytes of a name: two index names alike in their
// first 63 bytes would be one, and a cut inside a character is no UTF-8.
// Long names are shortened to a prefix and a hash there, and come back
// whole, so the round trip keeps them.
TEST(PostgresEngine, LongIndexNamesAreShortenedOnTheServerAndComeBackWhole) {
  ORV_REQUIRE_POSTGRES();
  const std::string a = "IX_PatientPredTreatmentDetails_PatientPredTreatmentsID_LineNumber";  // 65 bytes
  const std::string b = a + "_2";
  const std::string accented = std::string(53, 'x') + "\xC3\xA9_tail_past_the_sixty_third_byte";  // é at 53-54
  PracticeOnServer server("CREATE TABLE \"Plans\" (\"ID\" INTEGER PRIMARY KEY, \"A\" INTEGER, \"B\" INTEGER);"
                          "CREATE INDEX \"" + a + "\" ON \"Plans\" (\"A\");"
                          "CREATE INDEX \"" + b + "\" ON \"Plans\" (\"B\");"
                          "CREATE UNIQUE INDEX \"" + accented + "\" ON \"Plans\" (\"A\", \"B\");"
                          "CREATE INDEX \"IX_Plans_B\" ON \"Plans\" (\"B\");");

  std::vector<std::string> names = orv::testing::ServerSession(server.url())
                                       .Column("SELECT indexname FROM pg_indexes WHERE tablename = 'Plans' AND "
                                               "indexname <> 'Plans_pkey' ORDER BY indexname COLLATE \"C\"");
  ASSERT_EQ(names.size(), 4u);
  // The two long names that begin alike: 54 bytes, "_", 8 hex digits each.
  const std::regex hashed("[0-9a-f]{8}");
  for (const std::string& n : {names[0], names[1]}) {
    EXPECT_EQ(n.size(), 63u) << n;
    EXPECT_EQ(n.substr(0, 55), a.substr(0, 54) + "_") << n;
    EXPECT_TRUE(std::regex_match(n.substr(55), hashed)) << n;
  }
  EXPECT_NE(names[0], names[1]);
  EXPECT_EQ(names[2], "IX_Plans_B");  // a short name stays as it is
  // The cut steps back before the two bytes of é.
  EXPECT_EQ(names[3].size(), 62u) << names[3];
  EXPECT_EQ(names[3].substr(0, 54), std::string(53, 'x') + "_") << names[3];

  std::string back = TempFilePath("pg__names.db");
  std::filesystem::remove(back);
  CopyDatabase(server.url(), "sqlite:" + back);
  std::vector<TableDef> tables = OpenEngine("sqlite:" + back)->ListTables();
  ASSERT_EQ(tables.size(), 1u);
  std::vector<std::string> copied;
  for (const IndexDef& ix : tables[0].indexes) copied.push_back(ix.name);
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{a, b, "IX_Plans_B", accented}));
  std::filesystem::remove(back);
}

using orv::testing::ErrorOf;
using orv::testing::ThrowsSaying;

TEST(PostgresEngine, FaultsGiveClearErrorsWithoutThePassword) {
  ORV_REQUIRE_POSTGRES();
  const std::string server = TestServerUrl();

  // Wrong password: the server refuses, the message does not repeat it.
  std::string wrong = ErrorOf([&] { OpenEngine(UrlOfDatabase(server, "postgres", "orvenda_pw:not-the-one")); });
  EXPECT_NE(wrong.find("password authentication failed"), std::string::npos) << wrong;
  EXPECT_EQ(wrong.find("not-the-one"), std::string::npos) << wrong;
  EXPECT_NE(wrong.find("orvenda_pw@"), std::string::npos) << wrong;

  // A database that does not exist.
  EXPECT_TRUE(ThrowsSaying([&] { OpenEngine(UrlOfDatabase(server, "no_such_practice")); },
                           {"no_such_practice", "does not exist"}));

  // No server on that port: refused at once, not a hang.
  std::string down = ErrorOf([&] { OpenEngine("postgresql://orvenda:s3cret@127.0.0.1:1/practice"); });
  EXPECT_NE(down.find("127.0.0.1"), std::string::npos) << down;
  EXPECT_EQ(down.find("s3cret"), std::string::npos) << down;

  // The session is ended under a running report (server stopped,
  // restarted, network gone): the next statement says the connection is
  // lost and names the statement and the server.
  FreshPgDatabase db;
  auto engine = OpenEngine(db.url());
  ReadOne(*engine, "SELECT 1");
  ServerExec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + db.name() +
                 "' AND pid <> pg_backend_pid()",
             db.url());
  EXPECT_TRUE(ThrowsSaying([&] { ReadOne(*engine, "SELECT 2 AS after_the_drop"); },
                           {"lost the connection", "database " + db.name(), "after_the_drop"}));
}

}  // namespace
}  // namespace orv::db
