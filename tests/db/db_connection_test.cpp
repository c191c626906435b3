#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "db/session.h"
#include "support/test_support.h"
#include "zebevi/db.h"
#include "zebevi/error.h"

namespace zebevi {
namespace {

using ::zebevi::testing::RunSqlScript;
using ::zebevi::testing::SqliteConnection;
using ::zebevi::testing::TempDir;

// The failure of opening `connection_string`, after checking its number.
Error OpenFailure(std::string_view connection_string, std::string_view user_id = {},
                  std::string_view password = {}) {
  DbConnection connection;
  try {
    connection.Open(connection_string, user_id, password);
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kDbConnectionFailed) << e.description();
    EXPECT_FALSE(connection.is_open());
    return e;
  }
  ADD_FAILURE() << "no failure for " << connection_string;
  return Error(0, "");
}

class DbConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { RunSqlScript(path_, "CREATE TABLE t (x); INSERT INTO t VALUES (7);"); }

  // Opens, checks the database answers, closes.
  void ExpectOpens(const std::string& connection_string) {
    auto connection = std::make_shared<DbConnection>();
    connection->Open(connection_string);
    ASSERT_TRUE(connection->is_open()) << connection_string;
    EXPECT_EQ(connection->session().Execute("SELECT x FROM t").rows.at(0).at(0), Value::Int32(7))
        << connection_string;
    connection->Close();
    EXPECT_FALSE(connection->is_open());
  }

  TempDir dir_;
  std::filesystem::path path_ = dir_ / "base de dados.db";
};

TEST_F(DbConnectionTest, OpensEveryFormOfSqliteConnectionString) {
  ExpectOpens(SqliteConnection(path_));
  ExpectOpens("provider = sqlite ; server = '" + path_.string() + "' ;");
  ExpectOpens("HOST=\"" + path_.string() + "\";Provider=SQLite3;Pooling=false");
  DbConnection with_user;
  with_user.Open(SqliteConnection(path_), "SISTEMA", "TRMVQKD");
  EXPECT_TRUE(with_user.is_open()) << "a file database takes a user and password";
  // Only a relative name can start with "file:", so run from the folder.
  RunSqlScript(dir_ / "file:odd.db", "CREATE TABLE t (x); INSERT INTO t VALUES (7);");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  ExpectOpens("sqlite:file:odd.db");
  OpenFailure("sqlite:file:odd.db?mode=ro");  // never read as a URI
  std::filesystem::current_path(previous);
}

TEST_F(DbConnectionTest, FailuresToOpenSayWhy) {
  const std::string missing = (dir_ / "missing.db").string();
  std::ofstream(dir_ / "notes.txt") << "these are not the pages of a database, "
                                       "just some text long enough to fill a header";
  const struct {
    std::string text;
    const char* says;
  } failures[] = {
      {SqliteConnection(missing), "cannot open database file "},
      {SqliteConnection(dir_ / "notes.txt"), "cannot open database file"},
      {"sqlite::memory:", "not a file"},
      {"sqlite:", "no Data Source"},
      {"Data Source=" + path_.string(), "the connection string names no provider"},
      {"Provider=Nonesuch;Data Source=x", "unknown provider Nonesuch"},
      // PostgreSQL is known: without a server there, it is the connection that fails.
      {"Provider=PostgreSQL;Host=/tmp/zebevi-no-server", "cannot connect to PostgreSQL"},
      {"Provider=SQLite;broken", "malformed"},
  };
  for (const auto& f : failures) {
    const std::string got = OpenFailure(f.text).description();
    EXPECT_NE(got.find(f.says), std::string::npos) << f.text << ": " << got;
  }
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a read-only open creates nothing";
}

TEST_F(DbConnectionTest, PasswordsNeverAppearInFailures) {
  const std::string missing = (dir_ / "missing.db").string();
  for (const Error& e :
       {OpenFailure("Provider=SQLite;Data Source=" + missing + ";Password=hunter2"),
        OpenFailure(SqliteConnection(missing), "SISTEMA", "hunter2"),
        OpenFailure("Provider=Nonesuch;PWD=hunter2"),
        OpenFailure("Provider=SQLite;Password=hun;ter2"),
        OpenFailure("postgresql://ana:hunter2@localhost/freight", "", "hunter2")}) {
    EXPECT_EQ(e.description().find("hunter2"), std::string::npos) << e.description();
    EXPECT_EQ(e.description().find("ter2"), std::string::npos) << e.description();
  }
}

TEST_F(DbConnectionTest, ClosedConnectionsRefuseWork) {
  DbConnection connection;
  EXPECT_FALSE(connection.is_open());
  EXPECT_AUTOMATION_ERROR(connection.session(), kDbObjectClosed);
  EXPECT_AUTOMATION_ERROR(connection.Close(), kDbObjectClosed);

  connection.Open(SqliteConnection(path_));
  EXPECT_AUTOMATION_ERROR(connection.Open(SqliteConnection(path_)), kDbConnectionFailed);
  EXPECT_TRUE(connection.is_open()) << "a second Open leaves the first session alone";
  connection.Close();
  EXPECT_AUTOMATION_ERROR(connection.Close(), kDbObjectClosed);
  EXPECT_AUTOMATION_ERROR(connection.session(), kDbObjectClosed);
  connection.Open(SqliteConnection(path_));
  EXPECT_EQ(connection.session().Execute("SELECT x FROM t").rows.size(), 1u) << "it opens again";
}

}  // namespace
}  // namespace zebevi
