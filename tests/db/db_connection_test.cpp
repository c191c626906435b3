// The public database objects: connections, result sets and the command trace, on SQLite files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db/session.h"
#include "support/test_support.h"
#include "zebevi/db.h"
#include "zebevi/error.h"

namespace zebevi {
namespace {

using ::zebevi::testing::OpenDescriptors;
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

// One file of every table and procedure the cases read, and a connection on it.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunSqlScript(path_, R"sql(
      CREATE TABLE zeb_procedure (name TEXT PRIMARY KEY COLLATE NOCASE, body TEXT NOT NULL);
      CREATE TABLE t (x); INSERT INTO t VALUES (7);
      CREATE TABLE nota (NOTA_FISCAL_ID INTEGER PRIMARY KEY, Numero_Nota TEXT, "Emissão" DATE);
      INSERT INTO nota VALUES (10, 'NF-1', '2024-01-05'), (20, 'NF-2', NULL),
                              (30, 'NF-3', '2024-01-07');
      CREATE TABLE rota (rota_id INTEGER PRIMARY KEY, km REAL);
      INSERT INTO rota VALUES (7, 412.5), (8, 90);
      INSERT INTO zeb_procedure VALUES
        ('SP_Notas', 'SELECT NOTA_FISCAL_ID, Numero_Nota, "Emissão" FROM nota
                       WHERE NOTA_FISCAL_ID >= ?1 ORDER BY 1'),
        ('SP_ZEB_CON_Tempo_km_Rota', 'SELECT km FROM rota WHERE rota_id = ?1');
    )sql");
    connection_->Open(SqliteConnection(path_));
  }

  TempDir dir_;
  std::filesystem::path path_ = dir_ / "base de dados.db";
  DbConnectionRef connection_ = std::make_shared<DbConnection>();
};
using DbConnectionTest = DbTest;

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

class DbRecordsetTest : public DbTest {
 protected:
  std::unique_ptr<DbRecordset> OpenSet(std::string_view command) {
    auto set = std::make_unique<DbRecordset>();
    set->set_cursor_location(CursorLocation::kClient);
    set->Open(command, connection_);
    return set;
  }
};

TEST_F(DbRecordsetTest, StepsCountAndFieldsFollowTheCursor) {
  auto set = OpenSet("EXEC SP_Notas 0");
  Value id = set->Fields("nota_fiscal_id");
  Value emitted = set->Fields("Emissão");
  ASSERT_EQ(id.kind(), Kind::kObject);
  set->MoveLast();
  set->MoveFirst();
  ASSERT_EQ(set->RecordCount(), 3);
  std::vector<Value> ids, dates;
  while (!set->eof()) {
    ids.push_back(Plain(id));
    dates.push_back(Plain(emitted));
    set->MoveNext();
  }
  EXPECT_EQ(ids, (std::vector<Value>{Value::Int32(10), Value::Int32(20), Value::Int32(30)}));
  EXPECT_EQ(dates[0].kind(), Kind::kDate);
  EXPECT_EQ(dates[1], Value::Null());
  EXPECT_AUTOMATION_ERROR(set->MoveNext(), kDbNoCurrentRecord);
  EXPECT_AUTOMATION_ERROR(Plain(id), kDbNoCurrentRecord);
  set->MoveLast();
  EXPECT_EQ(Plain(set->Fields("Numero_Nota")), Value::String("NF-3"));
  // A result outlives its connection, not its set.
  connection_->Close();
  set->MoveFirst();
  EXPECT_EQ(Plain(id), Value::Int32(10));
  set->Close();
  EXPECT_FALSE(set->is_open());
  EXPECT_AUTOMATION_ERROR(Plain(id), kDbObjectClosed);
}

TEST_F(DbRecordsetTest, AnEmptyResultIsAtItsEndFromTheStart) {
  auto set = OpenSet("EXEC SP_Notas 99");
  EXPECT_EQ(set->RecordCount(), 0);
  set->MoveLast();
  set->MoveFirst();
  EXPECT_TRUE(set->eof());
  EXPECT_AUTOMATION_ERROR(set->MoveNext(), kDbNoCurrentRecord);
  EXPECT_AUTOMATION_ERROR(Plain(set->Fields("Numero_Nota")), kDbNoCurrentRecord);
}

TEST_F(DbRecordsetTest, FieldsAreFoundInAnyAsciiLetterCase) {
  auto set = OpenSet("EXEC SP_Notas 20");
  EXPECT_EQ(Plain(set->Fields("nUmErO_nOtA")), Value::String("NF-2"));
  // Other letters match as written.
  EXPECT_EQ(Plain(set->Fields("EMISSãO")), Value::Null());
  EXPECT_AUTOMATION_ERROR(set->Fields("EMISSÃO"), kDbItemNotFound);
  const Error e = testing::FailureOf([&] { set->Fields("Data_Emissao"); });
  EXPECT_EQ(e.number(), kDbItemNotFound);
  EXPECT_NE(e.description().find("Data_Emissao"), std::string::npos) << e.description();
}

// A field belongs to one result; a closed set refuses work, an open one another open.
TEST_F(DbRecordsetTest, AClosedSetRefusesWorkAndAnOpenOneAnotherOpen) {
  DbRecordset set;
  for (const auto& use : std::vector<std::function<void()>>{
           [&] { set.eof(); }, [&] { set.RecordCount(); }, [&] { set.MoveFirst(); },
           [&] { set.MoveLast(); }, [&] { set.MoveNext(); }, [&] { set.Fields("x"); },
           [&] { set.Close(); }, [&] { set.Open("SELECT 1", std::make_shared<DbConnection>()); }}) {
    EXPECT_AUTOMATION_ERROR(use(), kDbObjectClosed);
  }
  EXPECT_AUTOMATION_ERROR(set.Open("SELECT 1", DbConnectionRef()), kDbConnectionFailed);
  EXPECT_AUTOMATION_ERROR(set.Open("SELECT nothing", connection_), kDbCommandFailed);
  EXPECT_FALSE(set.is_open());
  set.Open("EXEC SP_Notas 0", connection_);
  Value id = set.Fields("NOTA_FISCAL_ID");
  EXPECT_AUTOMATION_ERROR(set.Open("SELECT 2 AS one", connection_), kDbCommandFailed);
  EXPECT_EQ(Plain(id), Value::Int32(10));
  set.Close();
  set.Open("SELECT 'other' AS NOTA_FISCAL_ID", connection_);
  EXPECT_AUTOMATION_ERROR(Plain(id), kDbObjectClosed);
  auto other = std::make_unique<DbRecordset>();
  other->Open("SELECT 1 AS one", connection_);
  Value one = other->Fields("one");
  other.reset();
  EXPECT_AUTOMATION_ERROR(Plain(one), kDbObjectClosed);
}

TEST_F(DbRecordsetTest, ASetOpenedOnAConnectionStringOwnsItsConnection) {
  // Without pooling, the private connection is the file's only session.
  const std::string unpooled = "Provider=SQLite;Pooling=false;Data Source=" + path_.string();
  connection_->Close();
  const int pooled = OpenDescriptors(path_);  // the fixture's, idle in the pool
  {
    DbRecordset set;
    set.Open("EXEC SP_Notas 30", SqliteConnection(path_));
    EXPECT_EQ(OpenDescriptors(path_), pooled) << "the idle session was lent, none opened";
    set.Close();
    set.Open("EXEC SP_Notas 30", unpooled);
    EXPECT_EQ(Plain(set.Fields("Numero_Nota")), Value::String("NF-3"));
    EXPECT_EQ(OpenDescriptors(path_), pooled + 1);
    set.Close();
    EXPECT_EQ(OpenDescriptors(path_), pooled) << "Close closes the private connection";
    set.Open("EXEC SP_Notas 0", unpooled);
  }
  EXPECT_EQ(OpenDescriptors(path_), pooled) << "and so does the set's end";
  DbRecordset failing;
  EXPECT_AUTOMATION_ERROR(failing.Open("EXEC SP_Nowhere", unpooled), kDbCommandFailed);
  EXPECT_FALSE(failing.is_open());
  EXPECT_EQ(OpenDescriptors(path_), pooled) << "a failed command leaves no connection behind";
  EXPECT_AUTOMATION_ERROR(failing.Open("SELECT 1", SqliteConnection(dir_ / "missing.db")),
                          kDbConnectionFailed);
}

class CommandTraceTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    SetCommandTraceSink([this](const CommandTrace& trace) {
      std::lock_guard lock(mutex_);
      traces_.push_back(trace);
    });
  }
  void TearDown() override { SetCommandTraceSink(nullptr); }

  std::vector<CommandTrace> Traces() {
    std::lock_guard lock(mutex_);
    return traces_;
  }

  std::mutex mutex_;
  std::vector<CommandTrace> traces_;
};

TEST_F(CommandTraceTest, EachCommandIsTracedAsSentWithItsRowsOrError) {
  const struct {
    const char* sql;
    std::optional<std::int64_t> rows;
    const char* error;
  } expected[] = {
      {"Exec SP_ZEB_CON_Tempo_km_Rota  7", 1, nullptr},
      {"  SELECT * FROM rota  ", 2, nullptr},
      {"Exec SP_ZEB_CON_Tempo_km_Rota  99 ", 0, nullptr},
      {"EXEC SP_Nowhere 1", std::nullopt, "procedure SP_Nowhere not found"},
  };
  for (const auto& e : expected) {
    DbRecordset set;
    if (e.error) {
      EXPECT_AUTOMATION_ERROR(set.Open(e.sql, connection_), kDbCommandFailed);
    } else {
      set.Open(e.sql, connection_);
    }
  }
  // Opening a connection sends nothing, whether it succeeds or not; the
  // call on a connection of its own is traced as the first.
  DbRecordset set;
  set.Open("Exec SP_ZEB_CON_Tempo_km_Rota  7", SqliteConnection(path_));
  EXPECT_AUTOMATION_ERROR(DbRecordset().Open("SELECT 1", SqliteConnection(dir_ / "no.db")),
                          kDbConnectionFailed);
  const std::vector<CommandTrace> traces = Traces();
  ASSERT_EQ(traces.size(), std::size(expected) + 1) << "the catalog lookups are not traced";
  for (std::size_t i = 0; i < traces.size(); ++i) {
    const auto& e = expected[i % std::size(expected)];
    EXPECT_EQ(traces[i].sql, e.sql);
    EXPECT_EQ(traces[i].rows, e.rows) << e.sql;
    EXPECT_GE(traces[i].duration.count(), 0);
    ASSERT_EQ(traces[i].error.has_value(), e.error != nullptr) << e.sql;
    if (e.error) {
      EXPECT_EQ(traces[i].error->number(), kDbCommandFailed);
      EXPECT_EQ(traces[i].error->description(), e.error);
    }
  }
  SetCommandTraceSink(nullptr);
  DbRecordset().Open("SELECT 2", connection_);
  EXPECT_EQ(Traces().size(), traces.size()) << "removing the sink stops the trace";
}

TEST_F(CommandTraceTest, SessionsOnSeveralThreadsShareTheSink) {
  constexpr int kThreads = 4;
  constexpr int kCommands = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this] {
      auto connection = std::make_shared<DbConnection>();
      connection->Open(SqliteConnection(path_));
      for (int i = 0; i < kCommands; ++i) {
        DbRecordset().Open("EXEC SP_ZEB_CON_Tempo_km_Rota 7", connection);
      }
    });
  }
  // Set again while they trace: as any thread may.
  SetCommandTraceSink([this](const CommandTrace& trace) {
    std::lock_guard lock(mutex_);
    traces_.push_back(trace);
  });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Traces().size(), static_cast<std::size_t>(kThreads * kCommands));
}

}  // namespace
}  // namespace zebevi
