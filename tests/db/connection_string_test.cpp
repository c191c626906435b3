#include "db/connection_string.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "zebevi/error.h"

namespace zebevi::db {
namespace {

std::string Failure(std::string_view text) {
  try {
    ConnectionString::Parse(text);
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kDbConnectionFailed);
    return e.description();
  }
  ADD_FAILURE() << "no failure for " << text;
  return "";
}

TEST(ConnectionStringTest, KeysIgnoreCaseBlanksAndSynonyms) {
  ConnectionString cs = ConnectionString::Parse(
      "  PROVIDER = SQLite ; server= srv1 ;Initial  Catalog=freight;UID=ana;PWD=s3cret;"
      "Port=5432;Connect Timeout=15");
  EXPECT_EQ(cs.Get("provider"), "SQLite");
  EXPECT_EQ(cs.Get("Data Source"), "srv1");
  EXPECT_EQ(cs.Get("host"), "srv1");
  EXPECT_EQ(cs.Get("database"), "freight");
  EXPECT_EQ(cs.Get("User ID"), "ana");
  EXPECT_EQ(cs.Get("username"), "ana");
  EXPECT_EQ(cs.Get("password"), "s3cret");
  EXPECT_EQ(cs.Get("PORT"), "5432");
  EXPECT_EQ(cs.Get("connect timeout"), "15");
  EXPECT_FALSE(cs.Get("pooling").has_value());
}

TEST(ConnectionStringTest, EachSynonymLandsOnItsKey) {
  for (std::string_view key : {"Data Source", "Server", "Host"}) {
    EXPECT_EQ(ConnectionString::NormalizeKey(key), "data source");
  }
  for (std::string_view key : {"Initial Catalog", "Database"}) {
    EXPECT_EQ(ConnectionString::NormalizeKey(key), "database");
  }
  for (std::string_view key : {"User ID", "UID", "User", "Username", "user  id"}) {
    EXPECT_EQ(ConnectionString::NormalizeKey(key), "user id");
  }
  for (std::string_view key : {"Password", "PWD"}) {
    EXPECT_EQ(ConnectionString::NormalizeKey(key), "password");
  }
}

TEST(ConnectionStringTest, LaterPairsReplaceEarlierOnes) {
  ConnectionString cs = ConnectionString::Parse("Server=a;Host=b;;  ;");
  EXPECT_EQ(cs.Get("data source"), "b");
  EXPECT_EQ(cs.pairs().size(), 1u);
}

TEST(ConnectionStringTest, QuotedValuesHoldSemicolonsAndQuotes) {
  ConnectionString cs = ConnectionString::Parse(
      "Password=\"a;b\"\"c\" ; Data Source='/tmp/it''s; here.db';User= ' x ' ;Empty=");
  EXPECT_EQ(cs.Get("password"), "a;b\"c");
  EXPECT_EQ(cs.Get("data source"), "/tmp/it's; here.db");
  EXPECT_EQ(cs.Get("user id"), " x ");
  EXPECT_EQ(cs.Get("empty"), "");
  EXPECT_EQ(ConnectionString::Parse("Options=a=b").Get("options"), "a=b");
}

TEST(ConnectionStringTest, ShortForms) {
  ConnectionString sqlite = ConnectionString::Parse("sqlite:/data/ref;1.db");
  EXPECT_EQ(sqlite.Get("provider"), "SQLite");
  EXPECT_EQ(sqlite.Get("data source"), "/data/ref;1.db");
  EXPECT_EQ(ConnectionString::Parse("SQLite:rel.db").Get("data source"), "rel.db");

  for (std::string_view uri : {"postgresql://u:pw@h:5432/db", "postgres://h/db?sslmode=off"}) {
    ConnectionString pg = ConnectionString::Parse(uri);
    EXPECT_EQ(pg.Get("provider"), "PostgreSQL");
    EXPECT_EQ(pg.Get("uri"), uri);
  }
}

TEST(ConnectionStringTest, MalformedStringsNameTheItemNotItsText) {
  EXPECT_NE(Failure("").find("empty"), std::string::npos);
  EXPECT_NE(Failure("   ").find("empty"), std::string::npos);
  EXPECT_NE(Failure("Provider=SQLite;garbage").find("item 2 has no '='"), std::string::npos);
  EXPECT_NE(Failure("=x").find("item 1 has an empty key"), std::string::npos);
  EXPECT_NE(Failure("Provider=SQLite; =x").find("item 2 has an empty key"), std::string::npos);
  EXPECT_NE(Failure("Password='abc;Server=x").find("item 1 has an unterminated quote"),
            std::string::npos);
  EXPECT_NE(Failure("Password='abc'def;Server=x").find("item 1 has text after its closing quote"),
            std::string::npos);
}

TEST(ConnectionStringTest, APasswordNeverAppearsInAFailure) {
  // An unquoted password holding ';' splits into a stray item.
  for (std::string_view text : {"Provider=SQLite;Password=top;secret", "PWD='topsecret",
                                "Password=\"topsecret\"x", "topsecret"}) {
    std::string description = Failure(text);
    EXPECT_EQ(description.find("secret"), std::string::npos) << description;
  }
}

TEST(ConnectionStringTest, MaskedHidesEveryPassword) {
  ConnectionString cs =
      ConnectionString::Parse("Provider=PostgreSQL;Host=db1;User ID=ana;Password=hunter2");
  EXPECT_EQ(cs.Masked(), "provider=PostgreSQL;data source=db1;user id=ana;password=***");

  EXPECT_EQ(ConnectionString::Parse("postgresql://ana:hunter2@db1:5432/freight").Masked(),
            "provider=PostgreSQL;uri=postgresql://ana:***@db1:5432/freight");
  EXPECT_EQ(
      ConnectionString::Parse("postgresql://db1/freight?user=ana&password=hunter2&x=1").Masked(),
      "provider=PostgreSQL;uri=postgresql://db1/freight?user=ana&password=***&x=1");
  // An unencoded password holding '/' or '@' is still hidden whole.
  std::string masked = ConnectionString::Parse("postgres://ana:hu/nt@er2@db1/f").Masked();
  EXPECT_EQ(masked.find("hu/nt"), std::string::npos) << masked;
  EXPECT_EQ(masked.find("er2"), std::string::npos) << masked;
}

TEST(ConnectionStringTest, MaskedHidesSecretsInEveryForm) {
  struct Case {
    const char* text;
    const char* masked;
  };
  for (const Case& c : {
           Case{"Provider=PostgreSQL;SSLPassword=hunter2", "provider=PostgreSQL;sslpassword=***"},
           Case{"postgresql://db1/f?%70assword=hunter2&sslpassword=hunter2",
                "provider=PostgreSQL;uri=postgresql://db1/f?%70assword=***&sslpassword=***"},
           Case{"Provider=PostgreSQL;URI='host=db1 password=hunter2 user=ana'",
                "provider=PostgreSQL;uri=host=db1 password=*** user=ana"},
           Case{"Provider=PostgreSQL;URI=\"host=db1 sslpassword = 'hun ter2'\"",
                "provider=PostgreSQL;uri=\"host=db1 sslpassword = '***'\""},
           // A keyword list that cannot be read is hidden whole.
           Case{"Provider=PostgreSQL;URI='host=db1 hunter2'", "provider=PostgreSQL;uri=***"},
       }) {
    EXPECT_EQ(ConnectionString::Parse(c.text).Masked(), c.masked) << c.text;
  }
}

TEST(ConnectionStringTest, NamesUserInEveryForm) {
  struct Case {
    const char* text;
    bool names_user;
  };
  for (const Case& c : {
           Case{"Provider=PostgreSQL;Host=h;UID=ana", true},
           Case{"Provider=PostgreSQL;Host=h;User ID=", false},
           Case{"Provider=PostgreSQL;Host=h;Password=p", false},
           Case{"sqlite:/data/ref.db", false},
           Case{"postgresql://ana:pw@h/db", true},
           Case{"postgresql://ana@h/db", true},
           Case{"postgresql://:pw@h/db", false},
           Case{"postgresql://h/db?user=ana", true},
           Case{"postgresql://h/db?sslmode=off", false},
           Case{"Provider=PostgreSQL;URI='host=h user=ana'", true},
           Case{"Provider=PostgreSQL;URI='host=h'", false},
       }) {
    EXPECT_EQ(ConnectionString::Parse(c.text).NamesUser(), c.names_user) << c.text;
  }
}

TEST(ConnectionStringTest, MaskedQuotesValuesThatNeedIt) {
  ConnectionString cs = ConnectionString::Parse("Data Source='a;b.db';Application Name=\"x\"\"y\"");
  EXPECT_EQ(cs.Masked(), "data source=\"a;b.db\";application name=\"x\"\"y\"");
  EXPECT_EQ(ConnectionString::Parse(cs.Masked()).Get("data source"), "a;b.db");
}

}  // namespace
}  // namespace zebevi::db
