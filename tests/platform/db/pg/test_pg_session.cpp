// The libpq session: failures read as portable conditions (each provoked on a real server),
// statements prepared once per shape, pipelined batches and notifications.
#include "PgFixture.h"

#include <QByteArray>
#include <optional>
#include <poll.h>
#include <thread>

using brevant::db::Condition;
using brevant::db::DbError;
using brevant::db::pg::Params;
using brevant::db::pg::PgFailure;
using brevant::db::pg::Session;
using brevant::db::pg::Statement;
namespace errors = brevant::db::errors;

namespace {

// The failure a statement ends with, or nullopt when it succeeds.
template <typename F> std::optional<PgFailure> failureOf(F&& f) {
    try {
        f();
    } catch (const PgFailure& e) {
        return e;
    }
    return std::nullopt;
}

class PgSession : public pgtest::ScratchDatabase {
protected:
    void SetUp() override {
        ScratchDatabase::SetUp();
        if (IsSkipped())
            return;
        a.open(locator());
        b.open(locator());
        a.run("CREATE TABLE t (id integer PRIMARY KEY, v integer)");
        a.run("INSERT INTO t VALUES (1, 10), (2, 20)");
    }
    void TearDown() override {
        a.close();
        b.close();
        ScratchDatabase::TearDown();
    }
    long long count(Session& s, const QByteArray& sql) {
        return s.run(sql, {}).text(0, 0).toLongLong();
    }

    Session a, b;
};

TEST_F(PgSession, UniqueViolationAndUndefinedTableAreTheirConditions) {
    auto f = failureOf([&] { a.run("INSERT INTO t VALUES ($1, 0)", Params{QByteArray("1")}); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->condition(), Condition::UniqueViolation);
    EXPECT_EQ(f->sqlState(), "23505");
    EXPECT_EQ(f->number(), errors::IntegrityViolation);

    f = failureOf([&] { a.run("SELECT * FROM missing", {}); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->condition(), Condition::UndefinedTable);
    EXPECT_EQ(f->number(), errors::CommandError);
    EXPECT_TRUE(f->description().contains(QStringLiteral("missing")));

    // Neither failure harmed the session.
    EXPECT_EQ(count(a, "SELECT count(*) FROM t"), 2);
}

TEST_F(PgSession, ALockHeldTooLongIsALockTimeOut) {
    a.run("BEGIN");
    a.run("UPDATE t SET v = 11 WHERE id = 1");
    b.run("SET lock_timeout = '20ms'");
    const auto f = failureOf([&] { b.run("UPDATE t SET v = 12 WHERE id = 1", {}); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->condition(), Condition::LockTimeout);
    a.run("ROLLBACK");
}

TEST_F(PgSession, AConcurrentUpdateUnderSerializableIsASerializationFailure) {
    a.run("BEGIN ISOLATION LEVEL SERIALIZABLE");
    EXPECT_EQ(count(a, "SELECT v FROM t WHERE id = 1"), 10); // the snapshot is taken here
    b.run("UPDATE t SET v = 15 WHERE id = 1");
    const auto f = failureOf([&] { a.run("UPDATE t SET v = 16 WHERE id = 1", {}); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->condition(), Condition::SerializationFailure);
    EXPECT_TRUE(a.inFailedTransaction());
    a.run("ROLLBACK");
    EXPECT_FALSE(a.inTransaction());
}

TEST_F(PgSession, TwoSessionsWaitingForEachOtherEndInADeadlockForOne) {
    a.run("SET deadlock_timeout = '10ms'");
    b.run("SET deadlock_timeout = '10ms'");
    a.run("BEGIN");
    b.run("BEGIN");
    a.run("UPDATE t SET v = 0 WHERE id = 1");
    b.run("UPDATE t SET v = 0 WHERE id = 2");
    // Each now wants the other's row; whichever order they ask in, one of them is chosen.
    std::optional<PgFailure> fa;
    std::thread other(
        [&] { fa = failureOf([&] { a.run("UPDATE t SET v = 1 WHERE id = 2", {}); }); });
    const auto fb = failureOf([&] { b.run("UPDATE t SET v = 1 WHERE id = 1", {}); });
    if (!fb)
        b.run("ROLLBACK"); // b went through: a, the victim, waits no more
    other.join();
    ASSERT_NE(bool(fa), bool(fb));
    EXPECT_EQ((fa ? fa : fb)->condition(), Condition::Deadlock);
    a.run("ROLLBACK");
    if (fb)
        b.run("ROLLBACK");
}

TEST_F(PgSession, ATerminatedSessionIsAConnectionLost) {
    const QByteArray pid = a.run("SELECT pg_backend_pid()", {}).text(0, 0).toByteArray();
    // Waits (up to the time-out given) until the backend has ended.
    EXPECT_EQ(admin().run("SELECT pg_terminate_backend($1, 60000)", Params{pid}).text(0, 0), "t");
    const auto f = failureOf([&] { a.run("SELECT 1", {}); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->condition(), Condition::ConnectionLost);
    EXPECT_TRUE(f->sqlState() == "57P01" || f->sqlState().startsWith("08")) << f->sqlState().data();
}

TEST(PgConditions, EverySqlStateOfInterestHasItsCondition) {
    using brevant::db::pg::conditionOf;
    EXPECT_EQ(conditionOf("53100"), Condition::DiskFull);
    EXPECT_EQ(conditionOf("08006"), Condition::ConnectionLost);
    EXPECT_EQ(conditionOf("08001"), Condition::ConnectionLost);
    EXPECT_EQ(conditionOf("57P01"), Condition::ConnectionLost);
    EXPECT_EQ(conditionOf("23502"),
              Condition::Other); // not null: integrity, no condition of its own
    EXPECT_EQ(conditionOf("53200"), Condition::Other); // out of memory is not a full disk
    EXPECT_EQ(brevant::db::pg::errorNumberOf("23502"), errors::IntegrityViolation);
    EXPECT_EQ(brevant::db::pg::errorNumberOf("42501"), errors::PermissionDenied);
    EXPECT_EQ(brevant::db::pg::errorNumberOf("53100"), errors::Unspecified);
}

TEST_F(PgSession, AStatementIsPreparedOncePerShapeAndTheOldestGoesBeyondTheLimit) {
    const auto prepared = [&] { return count(a, "SELECT count(*) FROM pg_prepared_statements"); };
    const long long before = prepared();
    for (int i = 0; i < 5; ++i)
        a.run("INSERT INTO t VALUES ($1, $2)", Params{QByteArray::number(100 + i), std::nullopt});
    EXPECT_EQ(prepared(), before + 1);
    // A negative literal is translated as "-$n": that parameter is declared a number.
    a.run("UPDATE t SET v = -$1 WHERE id - $2 = 0", Params{QByteArray("3"), QByteArray("100")});
    EXPECT_EQ(count(a, "SELECT v FROM t WHERE id = 100"), -3);
    EXPECT_EQ(count(a, "SELECT count(*) FROM t WHERE v IS NULL"), 4);

    for (int i = 0; i < Session::CacheLimit + 10; ++i)
        EXPECT_EQ(a.run("SELECT " + QByteArray::number(i) + " + $1::integer", Params{"0"})
                      .text(0, 0)
                      .toInt(),
                  i);
    EXPECT_LE(prepared(), Session::CacheLimit);
    // An evicted shape is prepared again when it comes back.
    a.run("INSERT INTO t VALUES ($1, $2)", Params{QByteArray("200"), QByteArray("1")});
    EXPECT_EQ(count(a, "SELECT count(*) FROM t"), 8);
}

TEST_F(PgSession, ABatchRunsPipelinedAndStopsAtItsFirstFailure) {
    std::vector<Statement> batch;
    for (int i = 0; i < 150; ++i) // more than one chunk
        batch.push_back({"INSERT INTO t VALUES ($1, $2)",
                         Params{QByteArray::number(1000 + i), QByteArray::number(i)}});
    batch.push_back({"UPDATE t SET v = v + 1 WHERE id >= $1", Params{QByteArray("1000")}});
    const auto affected = a.runBatch(batch);
    ASSERT_EQ(affected.size(), 151u);
    EXPECT_EQ(affected.front(), 1);
    EXPECT_EQ(affected.back(), 150);
    EXPECT_EQ(count(a, "SELECT sum(v) FROM t WHERE id >= 1000"), 150 * 149 / 2 + 150);

    // Inside a transaction: the failure is reported, nothing after it ran, and the
    // transaction is left for its owner to roll back.
    a.run("BEGIN");
    const auto f = failureOf([&] {
        a.runBatch({{"INSERT INTO t VALUES ($1, 0)", Params{QByteArray("5000")}},
                    {"INSERT INTO t VALUES ($1, 0)", Params{QByteArray("1")}},
                    {"INSERT INTO t VALUES ($1, 0)", Params{QByteArray("5001")}}});
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->condition(), Condition::UniqueViolation);
    EXPECT_TRUE(a.inFailedTransaction());
    a.run("ROLLBACK");
    EXPECT_EQ(count(a, "SELECT count(*) FROM t WHERE id >= 5000"), 0);
    // The session is usable after the failed pipeline.
    EXPECT_EQ(a.runBatch({{"DELETE FROM t WHERE id >= $1", Params{QByteArray("1000")}}}),
              std::vector<long long>{150});
}

TEST_F(PgSession, ANotificationArrivesOnTheSessionSocket) {
    a.run("LISTEN projects");
    EXPECT_FALSE(a.nextNotification());
    b.run("SELECT pg_notify('projects', $1)", Params{QByteArray("4711")});
    std::optional<brevant::db::pg::Notification> n;
    while (!(n = a.nextNotification())) {
        pollfd p{a.socket(), POLLIN, 0};
        ASSERT_GE(poll(&p, 1, 60000), 1) << "no notification came";
    }
    EXPECT_EQ(n->channel, "projects");
    EXPECT_EQ(n->payload, "4711");
}

TEST_F(PgSession, ALocatorHoldingAPasswordIsRefusedAndABadOneIsAConnectionFailure) {
    Session s;
    auto f = failureOf([&] { s.open(locator() + " password=secret"); });
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->description().contains(QStringLiteral("pgpass")));
    f = failureOf([&] { s.open(QStringLiteral("postgresql://u:secret@localhost/db")); });
    ASSERT_TRUE(f);
    EXPECT_FALSE(s.isOpen());
    f = failureOf([&] { s.open(locator() + " dbname=no_such_database"); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->condition(), Condition::ConnectionLost);
    EXPECT_TRUE(f->description().contains(QStringLiteral("no_such_database")));
}

} // namespace
