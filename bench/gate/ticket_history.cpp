#include "bench/gate/ticket_history.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <memory>

#include "appserver/engine/postgres/postgres_engine.h"
#include "appserver/engine/sqlite/sqlite_engine.h"
#include "appserver/engine/write_transaction.h"
#include "appserver/schema/catalogue.h"
#include "common/ticket_number.h"

namespace bench {

namespace {

// Raised whenever the rows written below change, so that kept databases are made again.
constexpr int kRowsVersion = 1;

// One day's tickets in one statement: seat n of the day is seat n % 50 + 1 of trip n / 50 + 1.
// The same text runs on both engines.
const QString kInsertDay =
    QStringLiteral(
        "WITH RECURSIVE sold(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM sold WHERE n < ?) "
        "INSERT INTO \"已售车票\" (\"票号\", \"原票号\", \"车次\", \"行车方向\", \"乘车日期\", \"乘车时间\", "
        "\"座位号\", \"到站\", \"数量\", \"票价\", \"售票员\", \"售出时间\", \"检票员\", \"检票时间\", "
        "\"停靠卡位\", \"类型\", \"车型\", \"标志\", \"已结账\", \"结算号\", \"流水号\", \"开出\") "
        "SELECT ? || trip || seat, ? || trip || seat, trip, '广州班', ?, '08:00', seat, '广州', 1, 250000, "
        "'1001', ?, ?, ?, '01号卡位', '普通', '大巴', '全票', ?, 1, 100001 + n, ? "
        "FROM (SELECT n, substr(cast(10001 + n / %1 AS text), 2) AS trip, "
        "substr(cast(101 + n % %1 AS text), 2) AS seat FROM sold) AS seats")
        .arg(kSeatsSold);

bool createsTable(const QString& statement) {
    return statement.trimmed().startsWith(QLatin1String("create table"), Qt::CaseInsensitive);
}

void insertDay(engine::Connection& db, QDate travel, int trips, bool past) {
    const QString prefix = TicketNumberPrefix(travel.addDays(-1), travel);
    const QString date = travel.toString(Qt::ISODate);
    const QString soldAt = travel.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 09:00.00");
    db.execute(kInsertDay, {trips * kSeatsSold - 1, prefix, prefix, date, soldAt,
                            past ? QStringLiteral("2001") : QStringLiteral("未知"),
                            past ? date + QStringLiteral(" 07:50") : QStringLiteral("未检"), past ? 1 : 0,
                            past ? QStringLiteral("是") : QStringLiteral("否")});
}

// The station's tables, the history's rows and then the indexes, so that each index is built in
// one pass over the rows; PostgreSQL's statistics as well, which it would gather soon by itself.
// SQLite gets none: ticketd never gathers them.
void fill(engine::Connection& db, const QStringList& schema, const TicketHistory& history) {
    engine::WriteTransaction transaction(db);
    for (const QString& statement : schema) {
        if (createsTable(statement))
            db.execute(statement);
    }
    for (int day = -history.pastDays; day < history.daysAhead; ++day) {
        const bool past = day < 0;
        insertDay(db, GateToday().addDays(day), past ? history.pastTrips : history.tripsAhead, past);
    }
    for (const QString& statement : schema) {
        if (!createsTable(statement))
            db.execute(statement);
    }
    if (db.kind() == engine::Connection::Kind::Postgres)
        db.execute(QStringLiteral("ANALYZE"));
    transaction.commit();
}

QString keyOf(const QStringList& schema, const TicketHistory& history) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(kRowsVersion)
                     .arg(history.daysAhead)
                     .arg(history.tripsAhead)
                     .arg(history.pastDays)
                     .arg(history.pastTrips)
                     .arg(GateToday().toString(Qt::ISODate))
                     .toUtf8());
    hash.addData(schema.join(u'\n').toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(10));
}

// Made under another name and renamed when whole, so that a run stopped half-way leaves nothing
// a later run would take for the history.
QString keptSqlite(const TicketHistory& history, QString& failure) {
    const QStringList schema = schema::SqliteCreateStatements();
    const QDir folder(QDir::temp().filePath(QStringLiteral("ticketd-bench")));
    const QString path = folder.filePath(
        QStringLiteral("gate-%1-%2.db").arg(QString::fromLatin1(history.name), keyOf(schema, history)));
    if (QFile::exists(path))
        return path;
    if (!folder.mkpath(QStringLiteral("."))) {
        failure = QStringLiteral("cannot make ") + folder.path();
        return {};
    }
    const QString making = path + QStringLiteral(".making");
    QFile::remove(making);
    {
        std::unique_ptr<engine::Connection> db = engine::SqliteEngine(making).connect();
        // Nothing to recover from: a failed run starts again.
        db->execute(QStringLiteral("PRAGMA journal_mode=OFF"));
        db->execute(QStringLiteral("PRAGMA synchronous=OFF"));
        db->execute(QStringLiteral("PRAGMA cache_size=-1000000"));
        fill(*db, schema, history);
    }
    if (!QFile::rename(making, path)) {
        failure = QStringLiteral("cannot rename %1 to %2").arg(making, path);
        return {};
    }
    return path;
}

// The whole history is one transaction, so its table is there only when the history is.
QString keptPostgres(const TicketHistory& history, QString& failure) {
    const QStringList schema = schema::PostgresCreateStatements();
    const QString conninfo =
        keptPostgresDatabase(QStringLiteral("ticketd_bench_gate_%1_%2")
                                 .arg(QString::fromLatin1(history.name).toLower(), keyOf(schema, history)),
                             failure);
    if (conninfo.isEmpty())
        return {};
    std::unique_ptr<engine::Connection> db = engine::PostgresEngine(conninfo).connect();
    if (!db->tableNames().contains(QStringLiteral("已售车票"))) {
        db->execute(QStringLiteral("SET maintenance_work_mem = '512MB'"));
        fill(*db, schema, history);
    }
    return conninfo;
}

}  // namespace

qint64 TicketHistory::rows() const {
    return qint64(kSeatsSold) * (qint64(daysAhead) * tripsAhead + qint64(pastDays) * pastTrips);
}

QDate GateToday() {
    return QDate(2040, 6, 15);
}

QString TripCode(int trip) {
    return QStringLiteral("%1").arg(trip, 4, 10, QLatin1Char('0'));
}

QString TicketNumber(QDate travel, int trip, int seat) {
    return SeatTicketNumber(travel.addDays(-1), travel, TripCode(trip), seat);
}

QString KeptHistoryDatabase(ServerFixture::Engine engine, const TicketHistory& history, QString& failure) {
    try {
        return engine == ServerFixture::Engine::Postgres ? keptPostgres(history, failure)
                                                         : keptSqlite(history, failure);
    } catch (const engine::StatementError& error) {
        failure = QStringLiteral("making the history: ") + QString::fromUtf8(error.what());
        return {};
    }
}

}  // namespace bench
