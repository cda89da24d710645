// Which engine a connection names, and the text shown for it without its
// password.
#include <gtest/gtest.h>

#include "platform/db/connection_url.h"

namespace orv::db {
namespace {

TEST(ConnectionUrl, EngineOfEveryForm) {
  struct Case {
    const char* url;
    EngineKind kind;
  } cases[] = {
      {"postgresql://ann@db1:5433/practice", EngineKind::PostgreSQL},
      {"postgres://db1/practice", EngineKind::PostgreSQL},
      {"postgresql:///practice?host=/run/pg", EngineKind::PostgreSQL},
      {"host=db1 port=5433 dbname=practice", EngineKind::PostgreSQL},
      {"dbname=practice", EngineKind::PostgreSQL},
      {"sqlite:/srv/practice.db", EngineKind::SQLite},
      {"out/demo.db", EngineKind::SQLite},
      // A file whose folder holds "=" is still a file.
      {"/srv/a=b/practice.db", EngineKind::SQLite},
      {"practice=old.db", EngineKind::SQLite},
  };
  for (const auto& c : cases) EXPECT_EQ(EngineOfUrl(c.url), c.kind) << c.url;
}

TEST(ConnectionUrl, PasswordNeverShown) {
  struct Case {
    const char* url;
    const char* shown;
  } cases[] = {
      {"postgresql://ann:s3cret@db1:5433/practice", "postgresql://ann@db1:5433/practice"},
      {"postgres://ann:p%40ss@db1/practice?sslmode=require", "postgres://ann@db1/practice?sslmode=require"},
      {"postgresql://ann@db1/practice?password=s3cret&sslmode=require",
       "postgresql://ann@db1/practice?sslmode=require"},
      {"postgresql://db1/practice?sslmode=require&password=s3cret", "postgresql://db1/practice?sslmode=require"},
      {"postgresql://ann:s3cret@db1", "postgresql://ann@db1"},
      {"host=db1 password=s3cret dbname=practice", "host=db1 dbname=practice"},
      {"host=db1 password = 'two words\\' s3cret' dbname=practice", "host=db1 dbname=practice"},
      {"PASSWORD=s3cret host=db1", "host=db1"},
      {"postgresql://ann@db1/practice", "postgresql://ann@db1/practice"},
      {"sqlite:/srv/password=x.db", "sqlite:/srv/password=x.db"},
  };
  for (const auto& c : cases) {
    std::string shown = RedactPassword(c.url);
    EXPECT_EQ(shown, c.shown) << c.url;
    EXPECT_EQ(shown.find("s3cret"), std::string::npos) << c.url;
  }
}

}  // namespace
}  // namespace orv::db
