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
      {"Host=srv1", "data source", "srv1"},
      {"user  id=ana", "username", "ana"},
      // Later pairs replace earlier ones.
      {"Server=a;Host=b;;  ;", "data source", "b"},
      {"Password=\"a;b\"\"c\" ; x=1", "password", "a;b\"c"},
      {"Data Source='/tmp/it''s; here.db'", "data source", "/tmp/it's; here.db"},
      {"Options=a=b", "options", "a=b"},
      {"sqlite:/data/ref;1.db", "data source", "/data/ref;1.db"},
      {"postgres://u:pw@h:5432/db", "uri", "postgres://u:pw@h:5432/db"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConnectionString::Parse(c.text).Get(c.key), c.value) << c.text;
  }
  EXPECT_EQ(ConnectionString::Parse("Server=a;Host=b;;  ;").pairs().size(), 1u);
}

TEST(ConnectionStringTest, MalformedStringsNameTheItemNeverAPassword) {
  for (const auto& [text, says] : std::vector<std::pair<const char*, const char*>>{
           {"", "empty"},
           {"Provider=SQLite;garbage", "item 2 has no '='"},
           {"Provider=SQLite; =x", "item 2 has an empty key"},
           {"Password='secret;Server=x", "item 1 has an unterminated quote"},
           {"Password='secret'def;Server=x", "item 1 has text after its closing quote"},
           // An unquoted password holding ';' splits into a stray item.
           {"Provider=SQLite;Password=top;secret", "item 3"}}) {
    EXPECT_AUTOMATION_ERROR_SAYING(ConnectionString::Parse(text), kDbConnectionFailed, says);
    EXPECT_EQ(
        testing::FailureOf([&] { ConnectionString::Parse(text); }).description().find("secret"),
        std::string::npos);
  }
}

TEST(ConnectionStringTest, MaskedHidesSecretsInEveryForm) {
  for (const auto& [text, masked] : std::vector<std::pair<const char*, const char*>>{
           {"Provider=PostgreSQL;Host=db1;User ID=ana;Password=hunter2",
            "provider=PostgreSQL;data source=db1;user id=ana;password=***"},
           {"postgresql://ana:hunter2@db1:5432/freight",
            "provider=PostgreSQL;uri=postgresql://ana:***@db1:5432/freight"},
           {"postgresql://db1/f?%70assword=hunter2&sslpassword=hunter2&x=1",
            "provider=PostgreSQL;uri=postgresql://db1/f?%70assword=***&sslpassword=***&x=1"},
           {"Provider=PostgreSQL;URI=\"host=db1 sslpassword = 'hun ter2' user=ana\"",
            "provider=PostgreSQL;uri=\"host=db1 sslpassword = '***' user=ana\""},
           // A keyword list that cannot be read is hidden whole.
           {"Provider=PostgreSQL;URI='host=db1 hunter2'", "provider=PostgreSQL;uri=***"},
           {"Data Source='a;b.db';Application Name=\"x\"\"y\"",
            "data source=\"a;b.db\";application name=\"x\"\"y\""}}) {
    EXPECT_EQ(ConnectionString::Parse(text).Masked(), masked) << text;
  }
  // An unencoded password holding '/' or '@' is still hidden whole.
  const std::string masked = ConnectionString::Parse("postgres://ana:hu/nt@er2@db1/f").Masked();
  EXPECT_EQ(masked.find("hu/nt"), std::string::npos) << masked;
  EXPECT_EQ(masked.find("er2"), std::string::npos) << masked;
}

TEST(ConnectionStringTest, NamesUserInEveryForm) {
  for (const auto& [text, names_user] : std::vector<std::pair<const char*, bool>>{
           {"Provider=PostgreSQL;Host=h;UID=ana", true},
           {"Provider=PostgreSQL;Host=h;User ID=", false},
           {"postgresql://ana@h/db", true},
           {"postgresql://h/db?user=ana", true},
           {"Provider=PostgreSQL;URI='host=h user=ana'", true}}) {
    EXPECT_EQ(ConnectionString::Parse(text).NamesUser(), names_user) << text;
  }
}

Literal Int(std::int64_t n) { return Literal(n); }
Literal Text(const char* text) { return Literal(std::string(text)); }
const Literal kNull = Literal(NullLiteral{});

TEST(ProcedureCallTest, ReadsTheNameAndEveryKindOfLiteral) {
  for (const char* command : {"SELECT 'EXEC p'", "EXECUTE p 1", "execp 1", ""}) {
    EXPECT_FALSE(ParseProcedureCall(command).has_value()) << command;
  }
  const struct {
    const char* command;
    const char* name;
    std::vector<Literal> args;
  } calls[] = {
      {"Exec SP_ZEB_CON_Dados_Doc_Viagem11 123, 'S', NULL, -4.5, null, '', 'O''Neil' ",
       "SP_ZEB_CON_Dados_Doc_Viagem11",
       {Int(123), Text("S"), kNull, Literal(-4.5), kNull, Text(""), Text("O'Neil")}},
      {" \teXeC\n_p_2 +5,-0, .25, 2., -2.5E-2, 2147483648",
       "_p_2",
       {Int(5), Int(0), Literal(0.25), Literal(2.0), Literal(-0.025), Int(2147483648)}},
      // Integers beyond 64 bits become doubles.
      {"EXEC p 9223372036854775807, -9223372036854775809",
       "p",
       {Int(9223372036854775807), Literal(-9223372036854775809.0)}},
      {"EXEC p 'x''; DROP TABLE t; --', ' a , b ', 'NULL'",
       "p",
       {Text("x'; DROP TABLE t; --"), Text(" a , b "), Text("NULL")}},
  };
  for (const auto& c : calls) {
    const std::optional<ProcedureCall> call = ParseProcedureCall(c.command);
    ASSERT_TRUE(call.has_value()) << c.command;
    EXPECT_EQ(call->name, c.name) << c.command;
    EXPECT_EQ(call->args, c.args) << c.command;
  }
}

TEST(ProcedureCallTest, AnythingButANameAndLiteralsIsRefusedByItsPlace) {
  for (const auto& [command, says] : std::vector<std::pair<const char*, const char*>>{
           {"EXEC", "no procedure name"},
           {"EXEC dbo.p 1", "'dbo.p' is not a plain procedure name"},
           {"EXEC p; DROP TABLE t", "'p;'"},
           {"EXEC p 1; DROP TABLE t", "unexpected ';' after argument 1"},
           {"EXEC p name", "argument 1 is not a number, a quoted text or NULL"},
           {"EXEC p 1, 'it''s", "argument 2 has an unterminated quote"},
           {"EXEC p 1,", "argument 2 is missing"},
           {"EXEC p 1e999", "argument 1 is out of range"},
           {"EXEC SP_X 1, x", "EXEC SP_X: "}}) {
    EXPECT_AUTOMATION_ERROR_SAYING(ParseProcedureCall(command), kDbCommandFailed, says);
  }
}

}  // namespace
}  // namespace zebevi::db
