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
  ExpectOpens("Provider=SQLite;Data Source=" + path_.string());
  ExpectOpens("provider = sqlite ; server = '" + path_.string() + "' ;");
  ExpectOpens("HOST=\"" + path_.string() + "\";Provider=SQLite3;Pooling=false");
}

TEST_F(DbConnectionTest, UserAndPasswordAreAcceptedByAFileDatabase) {
  DbConnection connection;
  connection.Open(SqliteConnection(path_), "SISTEMA", "TRMVQKD");
  EXPECT_TRUE(connection.is_open());
}

TEST_F(DbConnectionTest, MissingOrUnusableFilesFailToOpen) {
  const std::string missing = (dir_ / "missing.db").string();
  std::string description = OpenFailure(SqliteConnection(missing)).description();
  EXPECT_NE(description.find("cannot open database file " + missing), std::string::npos)
      << description;
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a read-only open creates nothing";

  {
    std::ofstream(dir_ / "notes.txt") << "these are not the pages of a database, "
                                         "just some text long enough to fill a header";
  }
  description = OpenFailure(SqliteConnection(dir_ / "notes.txt")).description();
  EXPECT_NE(description.find("cannot open database file"), std::string::npos) << description;

  EXPECT_NE(OpenFailure("sqlite::memory:").description().find("not a file"), std::string::npos);
  EXPECT_NE(OpenFailure("sqlite:").description().find("no Data Source"), std::string::npos);
  EXPECT_NE(OpenFailure("Provider=SQLite;Database=x").description().find("no Data Source"),
            std::string::npos);
}

TEST_F(DbConnectionTest, FileNamesAreNeverReadAsUris) {
  // Only a relative name can start with "file:", so run from the folder.
  RunSqlScript(dir_ / "file:odd.db", "CREATE TABLE t (x); INSERT INTO t VALUES (7);");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  ExpectOpens("sqlite:file:odd.db");
  EXPECT_EQ(OpenFailure("sqlite:file:odd.db?mode=ro").number(), kDbConnectionFailed);
  std::filesystem::current_path(previous);
}

TEST_F(DbConnectionTest, ProvidersMustBeKnown) {
  EXPECT_EQ(OpenFailure("Data Source=" + path_.string()).description(),
            "the connection string names no provider");
  EXPECT_EQ(OpenFailure("Provider=Nonesuch;Data Source=x").description(),
            "unknown provider Nonesuch");
  // PostgreSQL is known: without a server there, it is the connection that fails.
  EXPECT_NE(OpenFailure("Provider=PostgreSQL;Host=/tmp/zebevi-no-server")
                .description()
                .find("cannot connect to PostgreSQL"),
            std::string::npos);
  EXPECT_NE(OpenFailure("postgresql://ana:pw@/freight?host=/tmp/zebevi-no-server")
                .description()
                .find("cannot connect to PostgreSQL"),
            std::string::npos);
  EXPECT_NE(OpenFailure("Provider=SQLite;broken").description().find("malformed"),
            std::string::npos);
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
  EXPECT_EQ(connection.session().Execute("SELECT x FROM t").rows.size(), 1u);
}

}  // namespace
}  // namespace zebevi
