// The texts the component parses: connection strings and procedure calls.
#include "db/connection_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db/procedure_call.h"
#include "support/test_support.h"
#include "zebevi/error.h"

namespace zebevi::db {
namespace {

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
    const Error e = testing::FailureOf([&] { ConnectionString::Parse(f.text); });
    EXPECT_EQ(e.number(), kDbConnectionFailed);
    EXPECT_NE(e.description().find(f.says), std::string::npos) << f.text << ": " << e.description();
    EXPECT_EQ(e.description().find("secret"), std::string::npos) << e.description();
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

Literal Int(std::int64_t n) { return Literal(n); }
Literal Text(const char* text) { return Literal(std::string(text)); }
const Literal kNull = Literal(NullLiteral{});

TEST(ProcedureCallTest, OnlyTheFirstWordExecMakesACall) {
  for (const char* command : {"SELECT 1", "EXECUTE p 1", "execp 1", "SELECT 'EXEC p'", ""}) {
    EXPECT_FALSE(ParseProcedureCall(command).has_value()) << command;
  }
}

TEST(ProcedureCallTest, ReadsTheNameAndEveryKindOfLiteral) {
  const struct {
    const char* command;
    const char* name;
    std::vector<Literal> args;
  } calls[] = {
      {"  \tEXEC\np  ", "p", {}},
      {"eXeC _p_2", "_p_2", {}},
      {"Exec SP_ZEB_CON_Dados_Doc_Viagem11 123, 'S', NULL, -4.5, null, '', 'O''Neil' ",
       "SP_ZEB_CON_Dados_Doc_Viagem11",
       {Int(123), Text("S"), kNull, Literal(-4.5), kNull, Text(""), Text("O'Neil")}},
      {"EXEC p   7 ,\t'a' ,NULL   ", "p", {Int(7), Text("a"), kNull}},
      {"EXEC p 1,2", "p", {Int(1), Int(2)}},
      {"EXEC p +5, -0, 1.5, .25, 2., 1e3, -2.5E-2, 2147483648",
       "p",
       {Int(5), Int(0), Literal(1.5), Literal(0.25), Literal(2.0), Literal(1000.0), Literal(-0.025),
        Int(2147483648)}},
      // Integers beyond 64 bits become doubles.
      {"EXEC p 9223372036854775807, 9223372036854775808, -9223372036854775809",
       "p",
       {Int(9223372036854775807), Literal(9223372036854775808.0), Literal(-9223372036854775809.0)}},
      {"EXEC p 'x''; DROP TABLE t; --', ' a , b ', 'NULL', '1'",
       "p",
       {Text("x'; DROP TABLE t; --"), Text(" a , b "), Text("NULL"), Text("1")}},
  };
  for (const auto& c : calls) {
    const std::optional<ProcedureCall> call = ParseProcedureCall(c.command);
    ASSERT_TRUE(call.has_value()) << c.command;
    EXPECT_EQ(call->name, c.name) << c.command;
    EXPECT_EQ(call->args, c.args) << c.command;
  }
}

TEST(ProcedureCallTest, AnythingButANameAndLiteralsIsRefusedByItsPlace) {
  const struct {
    const char* command;
    const char* says;
  } failures[] = {
      {"EXEC", "no procedure name"},
      {"EXEC dbo.p 1", "'dbo.p' is not a plain procedure name"},
      {"EXEC 1p", "'1p'"},
      {"EXEC p; DROP TABLE t", "'p;'"},
      {"EXEC p 1; DROP TABLE t", "unexpected ';' after argument 1"},
      {"EXEC p 1 -- comment", "unexpected '--' after argument 1"},
      {"EXEC p name", "argument 1 is not a number, a quoted text or NULL"},
      {"EXEC p 1, (SELECT 2)", "argument 2 is not"},
      {"EXEC p NULLS", "argument 1 is not"},
      {"EXEC p - 5", "argument 1 is not"},
      {"EXEC p 1 2", "after argument 1"},
      {"EXEC p 12abc", "after argument 1"},
      {"EXEC p 1.2.3", "after argument 1"},
      {"EXEC p 1, 'it''s", "argument 2 has an unterminated quote"},
      {"EXEC p 1,", "argument 2 is missing"},
      {"EXEC p , 1", "argument 1 is missing"},
      {"EXEC p 1e", "argument 1 has an incomplete exponent"},
      {"EXEC p 1e999", "argument 1 is out of range"},
      {"EXEC SP_X 1, x", "EXEC SP_X: "},
  };
  for (const auto& f : failures) {
    const Error e = testing::FailureOf([&] { ParseProcedureCall(f.command); });
    EXPECT_EQ(e.number(), kDbCommandFailed) << f.command;
    EXPECT_NE(e.description().find(f.says), std::string::npos)
        << f.command << ": " << e.description();
  }
}

}  // namespace
}  // namespace zebevi::db
