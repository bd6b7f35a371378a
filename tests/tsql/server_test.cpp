// The company database on a PostgreSQL server: clients working at once
// (numbers, saves, batch adds of the same entries), a lock held too long,
// connection errors that name the server but never the password, and the
// schema on the server matching the file's.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "demo/postgres_company.h"
#include "host/app_connection.h"
#include "host/db/durable_batch.h"
#include "host/db/postgres/postgres_uri.h"
#include "host/db/write_transaction.h"
#include "tsql_fixture.h"

namespace orva::tsqltest {
namespace {

class Server : public ::testing::Test {
  protected:
    Server() : uri_(test::PostgresServer::Get().NewDatabase(test::TempCompany::kEmpty)) {}

    std::unique_ptr<DbBackend> Open() const { return OpenDatabase(uri_); }
    std::int64_t Count(const std::string& sql) const {
        return Open()->ExecuteBatch(sql).recordsets.at(0)->Fields(0).Value().ToInteger();
    }
    // Runs `work(client)` on `clients` threads at once; the errors they met.
    static std::vector<std::string> AtOnce(int clients, const std::function<void(int)>& work) {
        std::vector<std::string> errors;
        std::mutex mu;
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                ++ready;
                while (ready < clients) std::this_thread::yield();
                try {
                    work(c);
                } catch (const std::exception& e) {
                    std::lock_guard lock(mu);
                    errors.emplace_back(e.what());
                }
            });
        }
        for (auto& t : threads) t.join();
        return errors;
    }

    std::string uri_;
};

std::string EntryText(int entry, int cust, int item) {
    return "INSERT INTO t_Cust (FBrNo,FItemID,FCustID,FCurrencyID,FSELowPrice) VALUES ('0'," +
           std::to_string(item) + "," + std::to_string(cust) +
           ",1,0)\r\n"
           "INSERT INTO t_CustEntry(FBrNo,FCustID,FItemID,FEntryID,FUnitID,FStartQty,FEndQty,"
           "FPrice,FCyID,FLeadTime,FQuoteTime,FUsed,FExpireDate,FNote) VALUES('0'," +
           std::to_string(cust) + "," + std::to_string(item) + "," + std::to_string(entry) +
           ",50,0,100,9.5,1,3,'2024-01-01',0,'2100-01-01','')";
}

TEST_F(Server, EightClientsSavingGetDistinctNumbersAndLoseNothing) {
    constexpr int kClients = 8, kSaves = 200;
    auto errors = AtOnce(kClients, [&](int c) {
        auto db = Open();
        for (int i = 0; i < kSaves; ++i)
            db->ExecuteBatch(EntryText(db->NextNumber("t_Cust"), c + 1, i + 1));
    });
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_CustEntry"), kClients * kSaves);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT DISTINCT FEntryID FROM t_CustEntry) d"),
              kClients * kSaves);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_Cust"), kClients * kSaves);
    EXPECT_EQ(Count("SELECT MAX(FMaxNum) FROM t_ICMaxNum WHERE FTableName = 't_cust'"),
              kClients * kSaves);
}

// Two clients adding the same entries: each text runs whole or fails whole as
// a unique-key conflict, so every entry is there once with its header row.
TEST_F(Server, TwoBatchAddsOfTheSameEntriesLeaveEachOnceAndWhole) {
    constexpr int kEntries = 150;
    std::atomic<int> refused{0};
    auto errors = AtOnce(2, [&](int) {
        auto db = Open();
        for (int i = 0; i < kEntries; ++i) {
            try {
                db->ExecuteBatch(EntryText(db->NextNumber("t_Cust"), 7, i + 1));
            } catch (const ComError& e) {
                if (e.Number() != ComError::kUniqueKeyConflict)
                    throw;
                ++refused;
            }
        }
    });
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_CustEntry"), kEntries);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_Cust"), kEntries);
    EXPECT_EQ(refused.load(), kEntries);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_CustEntry e WHERE NOT EXISTS (SELECT 1 FROM t_Cust c "
                    "WHERE c.FItemID = e.FItemID AND c.FCustID = e.FCustID)"),
              0);
}

// A batch add whose connection dies in the middle of a member (the server
// ends its session while its text waits on a row another client is writing):
// the members before it stay, nothing of the member in flight is written,
// the error says the connection to the server was lost without giving the
// password, and every later call fails the same way at once.
TEST_F(Server, AConnectionLostInTheMiddleOfABatchKeepsWhatWasWritten) {
    const std::string uri = uri_ + "&password=s3cret";
    const std::string shown = MaskPassword(uri);
    AppConnection conn(OpenDatabase(uri));
    std::unique_ptr<PGconn, void (*)(PGconn*)> other(PQconnectdb(uri_.c_str()), PQfinish);
    std::unique_ptr<PGconn, void (*)(PGconn*)> admin(PQconnectdb(uri_.c_str()), PQfinish);
    // Member 3's header row is being written by the other client.
    PQclear(PQexec(other.get(), "BEGIN"));
    PQclear(PQexec(other.get(),
                   "INSERT INTO t_cust (fbrno, fitemid, fcustid, fcurrencyid, fselowprice) "
                   "VALUES ('0', 7, 3, 1, 0)"));
    // Ends the session that waits for that row, as an administrator would.
    std::thread killer([&] {
        for (int tries = 0; tries < 400; ++tries) {
            PGresult* r = PQexec(admin.get(),
                                 "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE wait_event_type = 'Lock' AND datname = current_database()");
            const bool done = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
            PQclear(r);
            if (done)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::string error;
    int written = 0;
    for (int cust = 1; cust <= 5 && error.empty(); ++cust) {
        try {
            WriteTransaction write(conn.Backend());
            conn.Execute(EntryText(conn.GetICMaxNum("t_Cust"), cust, 7));
            write.Commit();
            ++written;
        } catch (const ComError& e) {
            error = e.Description();
        }
    }
    killer.join();
    PQclear(PQexec(other.get(), "ROLLBACK"));
    EXPECT_EQ(written, 2);
    EXPECT_NE(error.find("connection to the company database " + shown + " was lost"),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_CustEntry"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_Cust"), 2);
    EXPECT_EQ(Count("SELECT MAX(FMaxNum) FROM t_ICMaxNum"), 2);
    // The dead connection refuses every further call at once.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { conn.Execute(EntryText(9, 9, 7)); },
             [&] { conn.GetAnyRecordset("SELECT * FROM t_Cust"); },
             [&] { conn.GetICMaxNum("t_Cust"); },
         }) {
        try {
            call();
            ADD_FAILURE() << "a call on the lost connection went through";
        } catch (const ComError& e) {
            EXPECT_NE(e.Description().find("was lost"), std::string::npos) << e.Description();
        }
    }
}

TEST_F(Server, ALockHeldTooLongIsAnErrorNamingTheDatabase) {
    auto db = Open();
    db->NextNumber("t_Cust");
    // Another client holds the counter row in an open transaction.
    std::unique_ptr<PGconn, void (*)(PGconn*)> other(PQconnectdb(uri_.c_str()), PQfinish);
    PQclear(PQexec(other.get(), "BEGIN"));
    PQclear(PQexec(other.get(), "UPDATE t_icmaxnum SET fmaxnum = fmaxnum + 1"));
    try {
        db->NextNumber("t_Cust");
        ADD_FAILURE() << "took a number from a locked counter";
    } catch (const ComError& e) {
        EXPECT_NE(e.Description().find("locked by another connection"), std::string::npos)
            << e.Description();
        EXPECT_NE(e.Description().find(uri_), std::string::npos) << e.Description();
    }
    PQclear(PQexec(other.get(), "ROLLBACK"));
    EXPECT_EQ(db->NextNumber("t_Cust"), 2);
}

// Inside a batch the members' commits do not wait for the server's log to
// reach the disk; its end waits once for all of them. The server's writer
// flushes such commits on its own only every 200 ms, so a batch end that did
// not wait would find the log unflushed.
TEST_F(Server, ABatchWaitsForTheDiskOnceAtItsEnd) {
    // The session's own default, as on a server that keeps its data.
    auto db = OpenDatabase(uri_ + "&options=-c%20synchronous_commit%3Don");
    auto setting = [&] {
        RecordsetPtr rs =
            db->ExecuteBatch("SELECT setting FROM pg_settings WHERE name='synchronous_commit'")
                .recordsets.at(0);
        return rs->Fields(0).Value().ToText();
    };
    std::unique_ptr<PGconn, void (*)(PGconn*)> watcher(PQconnectdb(uri_.c_str()), PQfinish);
    auto lsn = [&](const char* function) {
        PGresult* r = PQexec(watcher.get(), (std::string("SELECT ") + function + "()").c_str());
        std::string v = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        return v;
    };
    EXPECT_EQ(setting(), "on");
    {
        DurableBatch batch(*db);
        EXPECT_EQ(setting(), "off");
        for (int i = 1; i <= 3; ++i) {
            WriteTransaction member(*db);
            db->ExecuteBatch(
                "INSERT INTO t_Cust (FBrNo,FItemID,FCustID,FCurrencyID,FSELowPrice) "
                "VALUES ('0'," +
                std::to_string(i) + ",1,1,0)");
            member.Commit();
        }
        const std::string written = lsn("pg_current_wal_insert_lsn");
        batch.Finish();
        PGresult* r =
            PQexec(watcher.get(),
                   ("SELECT pg_current_wal_flush_lsn() >= '" + written + "'::pg_lsn").c_str());
        EXPECT_STREQ(PQgetvalue(r, 0, 0), "t") << "the members' log is not on disk";
        PQclear(r);
    }
    EXPECT_EQ(setting(), "on");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM t_Cust"), 3);
}

TEST(ServerConnection, ErrorsNameTheServerButNeverThePassword) {
    const std::string dir = test::PostgresServer::Get().SocketDir() +
                            "&port=" + std::to_string(test::PostgresServer::Get().Port());
    struct Case {
        std::string uri;
        const char* says;
    };
    const Case cases[] = {
        {"postgresql://orva:s3cret@/nosuchdb?host=" + dir, "nosuchdb"},
        {"postgresql://nobody_here:s3cret@/postgres?host=" + dir, "nobody_here"},
        {"postgresql:///postgres?host=/nonexistent/dir&password=s3cret", "/nonexistent/dir"},
        {"postgresql://orva:s3cret@localhost:" +
             std::to_string(test::PostgresServer::Get().Port()) + "/postgres?sslmode=disable",
         "no encryption"},
    };
    for (const Case& c : cases) {
        try {
            OpenDatabase(c.uri);
            ADD_FAILURE() << c.uri << " opened";
        } catch (const ComError& e) {
            EXPECT_EQ(e.Number(), ComError::kDatabase);
            EXPECT_NE(e.Description().find(c.says), std::string::npos) << e.Description();
            EXPECT_EQ(e.Description().find("s3cret"), std::string::npos) << e.Description();
        }
    }
    EXPECT_EQ(MaskPassword("postgresql://u:p@w@h:5/db?sslmode=require&password=x"),
              "postgresql://u:***@h:5/db?sslmode=require&password=***");
    EXPECT_EQ(MaskPassword("postgres://u@h/db"), "postgres://u@h/db");
}

TEST(ServerConnection, ADatabaseWithoutTheCompanySaysSo) {
    auto db = OpenDatabase(test::PostgresServer::Get().NewEmptyDatabase());
    try {
        db->ExecuteBatch("SELECT * FROM t_CustEntry");
        ADD_FAILURE() << "read a table that is not there";
    } catch (const ComError& e) {
        EXPECT_NE(e.Description().find("holds no company tables"), std::string::npos)
            << e.Description();
    }
}

// The server's tables and columns are the file's: the schema has one source.
TEST(ServerSchema, TablesAndColumnsMatchTheCompanyFile) {
    test::TempCompany file(test::TempCompany::kEmpty);
    std::map<std::string, std::set<std::string>> onFile, onServer;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT lower(m.name), lower(p.name) FROM sqlite_master m, "
                       "pragma_table_info(m.name) p WHERE m.type = 'table'",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        onFile[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))].insert(
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::unique_ptr<PGconn, void (*)(PGconn*)> server(
        PQconnectdb(test::PostgresServer::Get().NewDatabase(test::TempCompany::kEmpty).c_str()),
        PQfinish);
    PGresult* r = PQexec(server.get(),
                         "SELECT table_name, column_name FROM information_schema.columns "
                         "WHERE table_schema = 'public'");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    for (int row = 0; row < PQntuples(r); ++row)
        onServer[PQgetvalue(r, row, 0)].insert(PQgetvalue(r, row, 1));
    PQclear(r);
    EXPECT_FALSE(onFile.empty());
    EXPECT_EQ(onServer, onFile);
}

}  // namespace
}  // namespace orva::tsqltest
