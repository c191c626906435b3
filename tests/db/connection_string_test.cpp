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

TEST(ConnectionStringTest, KeysIgnoreCaseBlanksAndSynonymsAndValuesMayBeQuoted) {
  const struct {
    const char* text;
    const char* key;
    const char* value;
  } cases[] = {
      {"  PROVIDER = SQLite ; server= srv1 ", "provider", "SQLite"},
      {"Server=srv1", "Data Source", "srv1"},
      {"Host=srv1", "data source", "srv1"},
      {"Initial  Catalog=freight", "database", "freight"},
      {"UID=ana", "username", "ana"},
      {"user  id=ana", "User ID", "ana"},
      {"User=ana", "user id", "ana"},
      {"PWD=s3cret", "password", "s3cret"},
      // Later pairs replace earlier ones.
      {"Server=a;Host=b;;  ;", "data source", "b"},
      {"Password=\"a;b\"\"c\" ; x=1", "password", "a;b\"c"},
      {"Data Source='/tmp/it''s; here.db'", "data source", "/tmp/it's; here.db"},
      {"User= ' x ' ;Empty=", "user id", " x "},
      {"Options=a=b", "options", "a=b"},
      {"sqlite:/data/ref;1.db", "data source", "/data/ref;1.db"},
      {"postgres://h/db?sslmode=off", "provider", "PostgreSQL"},
      {"postgresql://u:pw@h:5432/db", "uri", "postgresql://u:pw@h:5432/db"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConnectionString::Parse(c.text).Get(c.key), c.value) << c.text;
  }
  EXPECT_EQ(ConnectionString::Parse("Server=a;Host=b;;  ;").pairs().size(), 1u);
  EXPECT_FALSE(ConnectionString::Parse("Server=a").Get("pooling").has_value());
}

TEST(ConnectionStringTest, MalformedStringsNameTheItemNeverAPassword) {
  const struct {
    const char* text;
    const char* says;
  } failures[] = {
      {"", "empty"},
      {"Provider=SQLite;garbage", "item 2 has no '='"},
      {"Provider=SQLite; =x", "item 2 has an empty key"},
      {"Password='secret;Server=x", "item 1 has an unterminated quote"},
      {"Password='secret'def;Server=x", "item 1 has text after its closing quote"},
      // An unquoted password holding ';' splits into a stray item.
      {"Provider=SQLite;Password=top;secret", "item 3"},
      {"topsecret", "item 1"},
  };
  for (const auto& f : failures) {
    const std::string got = Failure(f.text);
    EXPECT_NE(got.find(f.says), std::string::npos) << f.text << ": " << got;
    EXPECT_EQ(got.find("secret"), std::string::npos) << got;
  }
}

TEST(ConnectionStringTest, MaskedHidesSecretsInEveryForm) {
  struct Case {
    const char* text;
    const char* masked;
  };
  for (const Case& c : {
           Case{"Provider=PostgreSQL;Host=db1;User ID=ana;Password=hunter2",
                "provider=PostgreSQL;data source=db1;user id=ana;password=***"},
           Case{"postgresql://ana:hunter2@db1:5432/freight",
                "provider=PostgreSQL;uri=postgresql://ana:***@db1:5432/freight"},
           Case{"postgresql://db1/freight?user=ana&password=hunter2&x=1",
                "provider=PostgreSQL;uri=postgresql://db1/freight?user=ana&password=***&x=1"},
           Case{"Provider=PostgreSQL;SSLPassword=hunter2", "provider=PostgreSQL;sslpassword=***"},
           Case{"postgresql://db1/f?%70assword=hunter2&sslpassword=hunter2",
                "provider=PostgreSQL;uri=postgresql://db1/f?%70assword=***&sslpassword=***"},
           Case{"Provider=PostgreSQL;URI='host=db1 password=hunter2 user=ana'",
                "provider=PostgreSQL;uri=host=db1 password=*** user=ana"},
           Case{"Provider=PostgreSQL;URI=\"host=db1 sslpassword = 'hun ter2'\"",
                "provider=PostgreSQL;uri=\"host=db1 sslpassword = '***'\""},
           // A keyword list that cannot be read is hidden whole.
           Case{"Provider=PostgreSQL;URI='host=db1 hunter2'", "provider=PostgreSQL;uri=***"},
           Case{"Data Source='a;b.db';Application Name=\"x\"\"y\"",
                "data source=\"a;b.db\";application name=\"x\"\"y\""},
       }) {
    EXPECT_EQ(ConnectionString::Parse(c.text).Masked(), c.masked) << c.text;
  }
  // An unencoded password holding '/' or '@' is still hidden whole.
  std::string masked = ConnectionString::Parse("postgres://ana:hu/nt@er2@db1/f").Masked();
  EXPECT_EQ(masked.find("hu/nt"), std::string::npos) << masked;
  EXPECT_EQ(masked.find("er2"), std::string::npos) << masked;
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
           Case{"postgresql://ana:pw@h/db", true},
           Case{"postgresql://ana@h/db", true},
           Case{"postgresql://:pw@h/db", false},
           Case{"postgresql://h/db?user=ana", true},
           Case{"Provider=PostgreSQL;URI='host=h user=ana'", true},
           Case{"Provider=PostgreSQL;URI='host=h'", false},
       }) {
    EXPECT_EQ(ConnectionString::Parse(c.text).NamesUser(), c.names_user) << c.text;
  }
}

}  // namespace
}  // namespace zebevi::db
