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
      {"POSTGRESQL://ann@db1/practice", EngineKind::PostgreSQL},
      {"sqlite:/srv/practice.db", EngineKind::SQLite},
      {"out/demo.db", EngineKind::SQLite},
      // A file whose folder holds "=" is still a file.
      {"/srv/a=b/practice.db", EngineKind::SQLite},
      {"practice=old.db", EngineKind::SQLite},
  };
  for (const auto& c : cases) EXPECT_EQ(EngineOfUrl(c.url), c.kind) << c.url;
}

// Messages that quote a URL of any scheme, however mistyped, lose the
// password and keep the rest of what they say; a URL shown on its own
// loses it the same way, and a file's name is left as it is.
TEST(ConnectionUrl, MessagesAndUrlsLoseEveryPassword) {
  struct Case {
    const char* name;
    const char* text;
    const char* shown;
  } cases[] = {
      {"slash in the password", "cannot open postgresql://ann:s3c/ret@db1/practice: refused",
       "cannot open postgresql://ann@db1/practice: refused"},
      {"question mark in the password", "postgresql://ann:s3c?ret@db1/practice", "postgresql://ann@db1/practice"},
      {"unencoded at signs", "postgresql://ann:s3c@r@et@db1/practice", "postgresql://ann@db1/practice"},
      {"upper-case scheme", "POSTGRESQL://ann:s3cret@db1/p", "POSTGRESQL://ann@db1/p"},
      {"misspelled scheme", "no engine: postgresq://ann:s3cret@db1/p", "no engine: postgresq://ann@db1/p"},
      {"two URLs in one message", "from postgres://a:s3cret@h1/x to postgres://b:s3cret@h2/y",
       "from postgres://a@h1/x to postgres://b@h2/y"},
      {"quoted URL", "'postgresql://ann:s3cret@db1/p' failed", "'postgresql://ann@db1/p' failed"},
      {"password in a URL's query", "postgresql://db1/p?password=s3cret&sslmode=require",
       "postgresql://db1/p?sslmode=require"},
      {"key=value form inside a message", "cannot connect (host=db1 password=s3cret dbname=p)",
       "cannot connect (host=db1 dbname=p)"},
      {"the word password alone", "password authentication failed for user \"ann\"",
       "password authentication failed for user \"ann\""},
      {"user without password", "postgresql://ann@db1/p", "postgresql://ann@db1/p"},
      {"encoded password, port", "postgres://ann:p%40ss@db1:5433/p?sslmode=require",
       "postgres://ann@db1:5433/p?sslmode=require"},
      {"password last in the query", "postgresql://db1/p?sslmode=require&password=s3cret",
       "postgresql://db1/p?sslmode=require"},
      {"quoted value with a blank and a quote", "host=db1 password = 'two words\\' s3cret' dbname=p",
       "host=db1 dbname=p"},
      {"upper-case key first", "PASSWORD=s3cret host=db1", "host=db1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shown = MaskSecrets(c.text);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(shown.find("s3c"), std::string::npos);
    EXPECT_EQ(shown.find("p%40ss"), std::string::npos);
  }
  EXPECT_EQ(RedactPassword("postgresql://ann:s3cret@db1/p"), "postgresql://ann@db1/p");
  EXPECT_EQ(RedactPassword("host=db1 password=s3cret"), "host=db1");
  EXPECT_EQ(RedactPassword("sqlite:/srv/password=x.db"), "sqlite:/srv/password=x.db");
}

// A password typed with characters that end the user-info early reaches
// libpq encoded; other URLs pass unchanged, and unknown schemes are named.
TEST(ConnectionUrl, UserInfoEncodedAndSchemesChecked) {
  EXPECT_EQ(EncodeUserInfo("postgresql://ann:a/b?c@d#e@db1:5432/p"), "postgresql://ann:a%2Fb%3Fc%40d%23e@db1:5432/p");
  EXPECT_EQ(EncodeUserInfo("postgresql://ann:p%40ss@db1/p"), "postgresql://ann:p%40ss@db1/p");
  EXPECT_EQ(EncodeUserInfo("postgresql://db1/p"), "postgresql://db1/p");
  EXPECT_EQ(EncodeUserInfo("host=db1 password=a@b"), "host=db1 password=a@b");
  EXPECT_EQ(UnknownScheme("mysql://ann@h/p"), "mysql");
  EXPECT_EQ(UnknownScheme("PostgresQ://h/p"), "postgresq");
  EXPECT_EQ(UnknownScheme("postgresql://h/p"), "");
  EXPECT_EQ(UnknownScheme("out/demo.db"), "");
  EXPECT_EQ(SqlitePath("sqlite:///srv/p.db"), "/srv/p.db");
  EXPECT_EQ(SqlitePath("sqlite:out/p.db"), "out/p.db");
}

}  // namespace
}  // namespace orv::db
