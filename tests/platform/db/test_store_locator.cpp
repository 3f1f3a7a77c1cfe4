// What a store locator names, how it is shown, when it may be saved, and what opening one
// that names PostgreSQL does while that engine is not built in.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/StoreLocator.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using brevant::db::StoreLocator;
using Kind = brevant::db::StoreLocator::Kind;

namespace {

TEST(StoreLocator, TellsFilesFromPostgreSqlStores) {
    const struct {
        const char* text;
        Kind kind;
    } cases[] = {
        {"/home/u/Work/Desktop.mdb", Kind::SqliteFile},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Work\\Desktop.mdb;Persist Security "
         "Info=False",
         Kind::SqliteFile},
        {"data source=\"/a b/x.mdb\"", Kind::SqliteFile},
        {":memory:", Kind::SqliteFile},
        {"Work/host=x.mdb", Kind::SqliteFile},
        // Keywords libpq does not know make no connection string.
        {"host=db1 colour=blue", Kind::SqliteFile},
        {"host=db1 dbname=bids", Kind::PostgreSql},
        {"  host = db1  port=5433 dbname='bids 2026' ", Kind::PostgreSql},
        {"service=firm", Kind::PostgreSql},
        {"postgresql://estimator@db1/bids", Kind::PostgreSql},
        {"POSTGRES://db1:5433/bids?sslmode=require", Kind::PostgreSql},
        // An unterminated quote is no connection string.
        {"host=db1 dbname='bids", Kind::SqliteFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreLocator::parse(c.text).kind(), c.kind) << c.text;
}

TEST(StoreLocator, ShowsNoPasswordAndRefusesToSaveOne) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"host=db1 dbname=bids", "host=db1 dbname=bids"},
        {"host=db1 password=s3cret dbname=bids", "host=db1 dbname=bids"},
        {"host=db1 password = 'a b\\' c' dbname=bids", "host=db1 dbname=bids"},
        {"host=db1 dbname=bids sslpassword=k", "host=db1 dbname=bids"},
        {"postgresql://estimator:s3cret@db1:5432/bids", "postgresql://estimator@db1:5432/bids"},
        {"postgresql://estimator@db1/bids?password=s3cret&sslmode=require",
         "postgresql://estimator@db1/bids?sslmode=require"},
        {"postgresql://db1/bids?sslmode=require&password=s3cret",
         "postgresql://db1/bids?sslmode=require"},
        {"postgresql://db1/bids?password=s3cret", "postgresql://db1/bids"},
        // The password of a file's connection string is the file's business, not ours.
        {"/data/pass:word@x/Desktop.mdb", "/data/pass:word@x/Desktop.mdb"},
    };
    for (const auto& c : cases) {
        const StoreLocator l = StoreLocator::parse(c.text);
        EXPECT_EQ(l.describe().toStdString(), c.shown) << c.text;
        EXPECT_EQ(l.text(), c.text);
        const bool secret = QString::fromUtf8(c.text) != QString::fromUtf8(c.shown);
        EXPECT_EQ(l.hasPassword(), secret) << c.text;
        EXPECT_EQ(l.whyNotSavable().isEmpty(), !secret) << c.text;
    }
    EXPECT_TRUE(StoreLocator::parse("host=db1 password=x")
                    .whyNotSavable()
                    .contains(QLatin1String("~/.pgpass")));
}

TEST(StoreLocator, AnUnreachablePostgreSqlStoreFailsAsALostConnectionAndIsNeverAFile) {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    brevant::db::Connection c;
    for (const char* text : {"host=127.0.0.1 dbname=bids", "service=firm"}) {
        try {
            c.open(QString::fromUtf8(text), brevant::db::Connection::Mode::Create);
            FAIL() << text;
        } catch (const brevant::db::DbError& e) {
            EXPECT_EQ(e.condition(), brevant::db::Condition::ConnectionLost) << text;
            EXPECT_FALSE(e.description().isEmpty());
        }
        EXPECT_FALSE(c.isOpen());
    }
    QDir::setCurrent(before);
    // Never taken for the name of a file to create.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

} // namespace
