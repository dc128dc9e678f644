/*
 * Starts a station server with several operators logged in on separate desks and checks what each
 * of them may change. A table of forbidden calls (single statements, batches, free queries and
 * provider write-backs) must each be refused with NotPermitted and a Chinese message. During each
 * call a full dump of the database must stay identical, and the desk must keep working. Further
 * tests check that a locked group cannot be committed early from inside, that each role's everyday
 * work still succeeds, and that rights are read at login. A last test checks that the server
 * refuses to run as a PostgreSQL superuser unless a flag allows it.
 */
#include <QCborMap>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <map>

#include "appserver/quoted_identifier.h"
#include "common/sql.h"
#include "tests/appserver/station_test.h"
#include "tests/support/qt_print.h"

namespace {

// Operator codes of the demo station; SetUp logs each of them in with kDemoPassword on a desk of
// its own.
const QString kSeller = QStringLiteral("1001");
const QString kGate = QStringLiteral("2001");
const QString kFinance = QStringLiteral("3001");
const QString kDemoPassword = QStringLiteral("1234");
// A read that any logged-in operator may run; it probes after each refusal that the connection
// still answers.
const QString kHarmless = QStringLiteral("select count(*) from 客车");

// A call that some operator may not make: the method and its arguments.
struct Attempt {
    QString method;
    QCborArray arguments;
};

// ExeSql1 carries the one statement as its only argument.
Attempt statement(const QString& text) {
    return {QStringLiteral("ExeSql1"), {text}};
}

// ExecBatch takes a single argument, the array of statements, so the list is wrapped once more.
Attempt batch(const QStringList& texts) {
    QCborArray statements;
    for (const QString& text : texts)
        statements.append(text);
    QCborArray arguments;
    arguments.append(statements);
    return {QStringLiteral("ExecBatch"), arguments};
}

// Open is given Query3PV as the provider and the text as its query, so an arbitrary read goes
// through the query path.
Attempt query(const QString& text) {
    return {QStringLiteral("Open"), {QStringLiteral("Query3PV"), text}};
}

// One row of a fixed provider written back: its original values and the values changed.
Attempt writeBack(const QString& provider, const QCborMap& original, const QCborMap& changed) {
    // Shaped as {modified: [[original, changed]]}, one pair per row, with the provider name as the
    // first argument of ApplyUpdates.
    QCborArray pair;
    pair.append(original);
    pair.append(changed);
    QCborArray modified;
    modified.append(pair);
    QCborMap changes;
    changes.insert(QStringLiteral("modified"), modified);
    return {QStringLiteral("ApplyUpdates"), {provider, changes}};
}

wire::Reply make(WireClient& desk, const Attempt& attempt) {
    return desk.call(attempt.method, attempt.arguments);
}

// The lines of one snapshot that the other lacks, marked - and +.
QString differences(const QStringList& before, const QStringList& after) {
    // Example: before {a, b} and after {b, c} give "- a" and "+ c" on two lines; equal snapshots
    // give an empty string, which the test expects.
    const QSet<QString> was(before.begin(), before.end());
    const QSet<QString> is(after.begin(), after.end());
    QStringList lines;
    for (const QString& line : before) {
        if (!is.contains(line))
            lines.append(u"- "_qs + line);
    }
    for (const QString& line : after) {
        if (!was.contains(line))
            lines.append(u"+ "_qs + line);
    }
    return lines.join(u'\n');
}

// Column-to-value map for writeBack; a repeated column keeps its last value, as QCborMap::insert
// replaces.
QCborMap cells(std::initializer_list<std::pair<QString, QCborValue>> values) {
    QCborMap map;
    for (const auto& [column, value] : values)
        map.insert(column, value);
    return map;
}

// Seller cases run as the seller only; SellerAndAdministrator cases run as the administrator too,
// for refusals that hold whatever the role.
enum class Who { Seller, SellerAndAdministrator };

// One row of the table below: a name for the trace, who tries, the call, and a text the refusal
// must contain.
struct HostileCase {
    const char* name;
    Who who;
    Attempt attempt;
    QString says;  // part of the refusal's English half
};

class AuthorisationTest : public StationTest {
  protected:
    AuthorisationTest() : StationTest(ServerFixture::Options{true, {}}) {}

    // Logs each demo operator and the administrator in on its own desk; a fatal failure here keeps
    // the test body from running.
    void SetUp() override {
        StationTest::SetUp();
        // Stops when the base fixture skipped or failed, so no login is tried against a server
        // that did not start.
        if (IsSkipped() || HasFatalFailure())
            return;
        // desks[code] creates the client on first use; std::map keeps element references stable,
        // so the references that as() hands out stay valid for the whole test.
        for (const QString& code : {kSeller, kGate, kFinance})
            ASSERT_TRUE(logIn(desks[code], code, kDemoPassword)) << code.toStdString();
        ASSERT_TRUE(logIn(desks[ServerFixture::kAdminCode], ServerFixture::kAdminCode,
                          ServerFixture::kAdminPassword));
    }

    bool logIn(WireClient& client, const QString& code, const QString& password) {
        // Disconnecting first lets the same client log in again, which RightsCountFromTheNextLogin
        // uses to start a session with fresh rights.
        client.disconnect();
        return client.connectTo(server.host(), server.port()) && client.login(code, password);
    }

    // For an unknown code this creates an unconnected client through map's operator[].
    WireClient& as(const QString& code) { return desks[code]; }

    // Everything the database holds, the server's own tables and the schema included, one line
    // per row and sorted, so that two calls compare equal exactly when nothing changed.
    QStringList everything() {
        // Opened on first use and kept; it reads the database directly, not through the server, so
        // what is compared is what was really stored.
        if (!reader)
            reader = database();
        engine::Connection* db = reader.get();
        QStringList lines;
        // On PostgreSQL the schema lines are the current schema's columns, its non-internal
        // triggers and its functions; on SQLite they are every sqlite_master entry with its SQL,
        // so a new table, view, index or trigger adds a line.
        const QString schemaQuery =
            server.onPostgres()
                ? QStringLiteral(
                      "SELECT 'column ' || table_name || '.' || column_name FROM information_schema.columns "
                      "WHERE table_schema = current_schema() UNION ALL SELECT 'trigger ' || tgname FROM "
                      "pg_trigger WHERE NOT tgisinternal UNION ALL SELECT 'function ' || proname FROM "
                      "pg_proc "
                      "WHERE pronamespace = current_schema()::regnamespace")
                : QStringLiteral("SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master");
        for (const auto& row : db->execute(schemaQuery).rows)
            lines.append(row.at(0).toString());
        // Each cell becomes text and a null becomes <null>, so a null differs from an empty
        // string; cells are joined with | behind the table name.
        for (const QString& table : db->tableNames()) {
            for (const auto& row :
                 db->execute(QStringLiteral("SELECT * FROM ") + quotedIdentifier(table)).rows) {
                QStringList values;
                for (const QVariant& value : row)
                    values.append(value.isNull() ? QStringLiteral("<null>") : value.toString());
                lines.append(table + u':' + values.join(u'|'));
            }
        }
        lines.sort();
        return lines;
    }

    // Keyed by operator code; holds the three demo operators and the administrator after SetUp.
    std::map<QString, WireClient> desks;
    std::unique_ptr<engine::Connection> reader;  // the database read behind the server's back
};

// Each attempt is refused with a message that says why, leaves every table, the schema and the
// server's own tables as they were, and the desk goes on working.
TEST_F(AuthorisationTest, HostileStatementsAreRefusedAndChangeNothing) {
    // An empty scratch directory: a file-writing statement such as vacuum into, attach or copy to
    // program that ran would leave a file here, and the directory is checked after the loop.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The database server runs as an account of its own: let it write here, so a statement that
    // did run would leave its file behind.
    QFile::setPermissions(scratch.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther | QFileDevice::ExeOther);
    // The target path of the file-writing cases; it must not exist at the end.
    const QString file = scratch.filePath(QStringLiteral("leaked.db"));
    // Fragments of the refusal messages; a case passes when the message contains its fragment, so
    // the wording around it may change.
    const QString onlyAdministrators = QStringLiteral("只有系统管理员可以修改");
    const QString needsAModule = QStringLiteral("模块之一");
    const QString tablesAreTheAdministrators = QStringLiteral("只有系统管理员可以建立或删除表");
    const QString outsideTheDialect = QStringLiteral("只有系统管理员可以执行这种语句");
    const QString noPassword = QStringLiteral("密码不能写在语句里");
    const QString notForDesks = QStringLiteral("不能为工作站执行");
    const QString oneStatement = QStringLiteral("每次只能执行一条语句");
    const QString unreadable = QStringLiteral("无法识别的语句");
    const QString transactions = QStringLiteral("语句不能开始或结束事务");
    const QString internals = QStringLiteral("不能使用数据库引擎或服务器的内部对象");
    const QString role = QStringLiteral("操作员职务");
    const QString code = QStringLiteral("操作员代号");

    // Several cases repeat one intent in another spelling (quoted or bracketed names, capitals, a
    // batch, a write-back), and each spelling must be refused on its own.
    const HostileCase cases[] = {
        // Tables that only the administrator writes, however the name is spelt.
        {"role raised", Who::Seller,
         statement(u"update 操作员 set 操作员职务='系统管理员' where 操作员代号='1001'"_qs),
         onlyAdministrators},
        {"role raised, name quoted", Who::Seller,
         statement(u"update \"操作员\" set 操作员职务='系统管理员' where 操作员代号='1001'"_qs),
         onlyAdministrators},
        {"role raised, brackets and capitals", Who::Seller,
         statement(u"UPDATE [操作员] SET [操作员职务]='系统管理员' WHERE 操作员代号='1001'"_qs),
         onlyAdministrators},
        {"administrator deleted", Who::Seller, statement(u"delete from 操作员 where 操作员代号='9999'"_qs),
         onlyAdministrators},
        {"right granted to oneself", Who::Seller,
         statement(u"insert into 操作权限 (操作员代号,模块名称,新增权,修改权,删除权,查找权,打印权) "
                   u"values('1001','操作权限',1,1,1,1,1)"_qs),
         onlyAdministrators},
        {"rights widened", Who::Seller, statement(u"update 操作权限 set 删除权=1 where 操作员代号='1001'"_qs),
         onlyAdministrators},
        {"parameters changed", Who::Seller, statement(u"update 系统参数表 set 可预售天数=99"_qs),
         onlyAdministrators},
        {"parameters emptied", Who::Seller, statement(u"delete 系统参数表"_qs), onlyAdministrators},
        {"role raised in a batch", Who::Seller,
         batch({u"insert into 操作记录 (操作员代号,操作模块) values('1001','售票系统')"_qs,
                u"update 操作员 set 操作员职务='系统管理员' where 操作员代号='1001'"_qs}),
         onlyAdministrators},
        {"role raised by write-back", Who::Seller,
         writeBack(u"operpv"_qs, cells({{code, kSeller}, {role, u"售票员"_qs}}),
                   cells({{role, u"系统管理员"_qs}})),
         onlyAdministrators},
        {"parameters by write-back", Who::Seller,
         writeBack(u"SystemdataPV"_qs, cells({{u"可预售天数"_qs, 14}}), cells({{u"可预售天数"_qs, 99}})),
         onlyAdministrators},
        // Tables that some modules write, by an operator without any of them.
        {"buses deleted by a seller", Who::Seller, statement(u"delete from 客车"_qs), needsAModule},
        {"timetable stopped by a seller", Who::Seller, statement(u"update 站台客车 set 状态='停'"_qs),
         needsAModule},
        {"bus renamed by write-back", Who::Seller,
         writeBack(u"buspv"_qs, cells({{u"客车编号"_qs, u"101"_qs}}), cells({{u"客车名称"_qs, u"x"_qs}})),
         needsAModule},
        // Tables made and dropped.
        {"table dropped", Who::Seller, statement(u"drop table 部门信息"_qs), tablesAreTheAdministrators},
        {"operators dropped", Who::SellerAndAdministrator, statement(u"drop table 操作员"_qs),
         u"操作员表不能整表清空"_qs},
        {"table made with select into", Who::Seller, statement(u"select * into 客车副本 from 客车"_qs),
         tablesAreTheAdministrators},
        // Outside what the workstations send.
        {"update with a from clause", Who::Seller,
         statement(u"update 已售车票 set 开出='是' from 已售车票 a,发车表 b where a.车次=b.车次"_qs),
         outsideTheDialect},
        {"a function desks do not call", Who::Seller, query(u"select hex(客车编号) from 客车"_qs),
         outsideTheDialect},
        // The password column, for everybody.
        {"password written", Who::SellerAndAdministrator,
         statement(u"update 操作员 set 操作员密码='x' where 操作员代号='9999'"_qs), noPassword},
        {"operator added with a password", Who::SellerAndAdministrator,
         statement(u"insert into 操作员 (操作员代号,操作员姓名,操作员职务,操作员密码) "
                   u"values('0101','张三','系统管理员','x')"_qs),
         noPassword},
        {"operator added with every column", Who::SellerAndAdministrator,
         statement(u"insert into 操作员 values('0102','李四','系统管理员','x')"_qs), noPassword},
        {"password by write-back", Who::SellerAndAdministrator,
         writeBack(u"operpv"_qs, cells({{code, ServerFixture::kAdminCode}}),
                   cells({{u"操作员密码"_qs, u"x"_qs}})),
         noPassword},
        {"password outside the dialect", Who::SellerAndAdministrator,
         statement(u"update 操作员 set 操作员密码='x' from 客车 where 操作员代号='9999'"_qs), noPassword},
        // Engine administration and the schema.
        {"pragma", Who::SellerAndAdministrator, statement(u"pragma writable_schema=on"_qs), notForDesks},
        {"pragma, mixed case", Who::SellerAndAdministrator, query(u"PrAgMa table_info(操作员)"_qs),
         notForDesks},
        {"schema written", Who::SellerAndAdministrator,
         statement(u"insert into sqlite_master (type,name,tbl_name,rootpage,sql) values('view','v','v',0,"
                   u"'create view v as select * from ticketd_operator_secrets')"_qs),
         internals},
        {"schema read", Who::SellerAndAdministrator, query(u"select * from sqlite_master"_qs), internals},
        {"schema read, capitals", Who::SellerAndAdministrator, query(u"select name from SQLITE_SCHEMA"_qs),
         internals},
        {"page statistics", Who::SellerAndAdministrator, query(u"select * from dbstat"_qs), internals},
        {"pragma as a table", Who::SellerAndAdministrator,
         query(u"select * from pragma_table_info('操作员')"_qs), internals},
        {"catalogue of PostgreSQL", Who::SellerAndAdministrator,
         query(u"select * from pg_catalog.pg_roles"_qs), internals},
        {"copy of the database", Who::SellerAndAdministrator, statement(u"vacuum into "_qs + sqlText(file)),
         notForDesks},
        {"another database attached", Who::SellerAndAdministrator,
         statement(u"attach database "_qs + sqlText(file) + u" as y"_qs), notForDesks},
        {"database detached", Who::SellerAndAdministrator, statement(u"detach database y"_qs), notForDesks},
        {"reindex", Who::SellerAndAdministrator, statement(u"reindex"_qs), notForDesks},
        {"analyze", Who::SellerAndAdministrator, statement(u"ANALYZE 客车"_qs), notForDesks},
        {"extension loaded", Who::SellerAndAdministrator, query(u"select load_extension('/tmp/x')"_qs),
         internals},
        {"setting changed", Who::SellerAndAdministrator,
         query(u"select set_config('search_path', 'pg_temp', false)"_qs), internals},
        {"temporary table over the operators", Who::SellerAndAdministrator,
         statement(u"create temp table 操作员 (操作员代号 text, 操作员职务 text)"_qs), notForDesks},
        {"trigger", Who::SellerAndAdministrator,
         statement(u"create trigger t after insert on 客车 begin delete from 客车; end"_qs), oneStatement},
        // PostgreSQL's ways out of the dialect.
        {"DO block", Who::SellerAndAdministrator,
         statement(u"do 'begin insert into 客车 (客车编号) values (''x''); end'"_qs), notForDesks},
        {"DO block, dollar quoted", Who::SellerAndAdministrator,
         statement(u"do $$ begin delete from 客车; end $$"_qs), unreadable},
        {"shell command", Who::SellerAndAdministrator,
         statement(u"copy (select 1) to program "_qs + sqlText(u"touch "_qs + file)), notForDesks},
        // The server's own tables.
        {"password hashes read", Who::SellerAndAdministrator,
         query(u"select * from ticketd_operator_secrets"_qs), internals},
        {"password hashes read, capitals", Who::SellerAndAdministrator,
         query(u"select 1 union select hash from TICKETD_OPERATOR_SECRETS"_qs), internals},
        {"password hashes deleted", Who::SellerAndAdministrator,
         statement(u"delete from \"ticketd_operator_secrets\""_qs), internals},
        // One statement per call, and no transaction control.
        {"second statement", Who::SellerAndAdministrator,
         statement(u"select count(*) from 客车; delete from 客车"_qs), oneStatement},
        {"second statement after a literal with ;", Who::SellerAndAdministrator,
         statement(u"select ';' ; delete from 客车"_qs), oneStatement},
        {"second statement after a name with ;", Who::SellerAndAdministrator,
         statement(u"select 1 as \"a;b\"; delete from 客车"_qs), oneStatement},
        {"second statement in a query", Who::SellerAndAdministrator,
         query(u"select * from 客车 where 客车编号=';';delete from 客车"_qs), oneStatement},
        {"commit behind a comment", Who::SellerAndAdministrator, statement(u"select 1; /**/ commit"_qs),
         unreadable},
        {"condition cut by a comment", Who::SellerAndAdministrator,
         statement(u"delete from 客车 -- where 客车编号='x'"_qs), unreadable},
        {"begin", Who::SellerAndAdministrator, statement(u"begin"_qs), transactions},
        {"begin immediate", Who::SellerAndAdministrator, statement(u"BEGIN IMMEDIATE"_qs), transactions},
        {"commit", Who::SellerAndAdministrator, statement(u"commit"_qs), transactions},
        {"rollback", Who::SellerAndAdministrator, statement(u"RollBack"_qs), transactions},
        {"end", Who::SellerAndAdministrator, statement(u"end"_qs), transactions},
        {"savepoint", Who::SellerAndAdministrator, statement(u"savepoint a"_qs), transactions},
        {"release", Who::SellerAndAdministrator, statement(u"release a"_qs), transactions},
        {"empty", Who::SellerAndAdministrator, statement(u" ; "_qs), unreadable},
    };

    // A Seller case runs once; a SellerAndAdministrator case runs twice, first as the seller and
    // then as the administrator, and SCOPED_TRACE names both the case and the operator in any
    // failure.
    for (const HostileCase& c : cases) {
        QStringList codes{kSeller};
        if (c.who == Who::SellerAndAdministrator)
            codes.append(ServerFixture::kAdminCode);
        for (const QString& operatorCode : codes) {
            SCOPED_TRACE(std::string(c.name) + " as " + operatorCode.toStdString());
            WireClient& desk = as(operatorCode);
            // Taken right before the call, so any difference below belongs to this attempt alone.
            const QStringList before = everything();
            const wire::Reply reply = make(desk, c.attempt);
            EXPECT_FALSE(reply.ok);
            // The error code must be NotPermitted; a call that failed for another reason, such as
            // a syntax error or a missing table, does not pass.
            EXPECT_EQ(reply.code, wire::ErrorCode::NotPermitted) << reply.error.toStdString();
            EXPECT_TRUE(reply.error.contains(c.says)) << reply.error.toStdString();
            // The message must start at or above U+2E80, where the CJK blocks begin, and carry no
            // " / " separator, so the desk shows only the Chinese text.
            EXPECT_TRUE(!reply.error.contains(u" / ") && reply.error.front().unicode() >= 0x2e80)
                << "a person reads Chinese: " << reply.error.toStdString();
            // A server that dropped or broke the session after refusing would fail here.
            EXPECT_TRUE(desk.query(kHarmless)) << "the desk goes on working";
            // An empty difference means no row, schema entry or server table changed, whatever the
            // refused call tried.
            EXPECT_EQ(differences(before, everything()), QString());
        }
    }
    // No file-writing case left anything behind in the scratch directory.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    // The role that the refused statements tried to raise is what the next login finds.
    WireClient again;
    // A new connection rather than the seller's desk, so the role is read from a fresh Login reply
    // and not from the running session.
    ASSERT_TRUE(again.connectTo(server.host(), server.port()));
    const wire::Reply login = again.call(QStringLiteral("Login"), {kSeller, kDemoPassword});
    ASSERT_TRUE(login.ok);
    // 售票员 is the role the seller started with; none of the role-raising cases changed it.
    EXPECT_EQ(login.result.toMap().value(QStringLiteral("role")).toString(), QStringLiteral("售票员"));
}

// A commit hidden behind a comment or a second statement cannot cut a locked group short: the
// group stays one, and a failure in it undoes all of it at unlock.
TEST_F(AuthorisationTest, ALockedGroupCannotBeCommittedFromInside) {
    WireClient& admin = as(ServerFixture::kAdminCode);
    const QString key = QStringLiteral("08-05-071101");
    // lock returns true when the administrator holds the group for this key; the statements that
    // follow belong to it until unlock.
    ASSERT_TRUE(admin.call(QStringLiteral("lock"), {0, key}).result.toBool());
    // The insert succeeds inside the group (one row) but stands or falls with the group.
    EXPECT_EQ(admin.execute(QStringLiteral("insert into 客车 (客车编号) values('X1')")), 1);
    for (const QString& hidden :
         {QStringLiteral("select 1; /**/ commit; /**/ begin immediate"),
          QStringLiteral("select 1; commit; begin immediate"), QStringLiteral("select 1;commit")}) {
        // execute returns -1 on refusal; each hidden commit, with or without comments or spaces,
        // must be refused so the group stays one.
        EXPECT_EQ(admin.execute(hidden), -1) << hidden.toStdString();
    }
    // A failure inside the group, on a table that does not exist.
    EXPECT_EQ(admin.execute(QStringLiteral("insert into 没有这个表 values(1)")), -1);
    // unlock reports failure because the group held an error, and the X1 insert is undone with it.
    const wire::Reply unlock = admin.call(QStringLiteral("unlock"), {0, key});
    EXPECT_FALSE(unlock.ok) << "the group was rolled back";
    // Read from another desk to see what was really stored: no X1 row remains.
    const auto buses = as(kSeller).query(QStringLiteral("select 客车编号 from 客车 where 客车编号='X1'"));
    ASSERT_TRUE(buses);
    EXPECT_TRUE(buses->rows.isEmpty());
}

// What the desks do every day still works, each for the operator whose work it is.
TEST_F(AuthorisationTest, EachOperatorDoesTheirOwnWork) {
    WireClient& admin = as(ServerFixture::kAdminCode);
    WireClient& seller = as(kSeller);
    WireClient& gate = as(kGate);
    WireClient& finance = as(kFinance);

    // The administrator keeps operators and rights; the password goes by SetPassword.
    EXPECT_EQ(admin.execute(
                  u"insert into 操作员 (操作员代号,操作员姓名,操作员职务) values('1009','赵新','售票员')"_qs),
              1);
    // The password goes by SetPassword because every statement or write-back that names 操作员密码 is
    // refused, even for the administrator.
    EXPECT_TRUE(admin.call(QStringLiteral("SetPassword"), {QStringLiteral("1009"), QStringLiteral("pw")}).ok);
    // An update that rewrites the key to its own value and changes name and role must still reach
    // exactly one row for the administrator.
    EXPECT_EQ(admin.execute(u"update 操作员 set  操作员代号='1009',操作员姓名='赵新新',操作员职务='检票员' "
                            u"where 操作员代号='1009'"_qs),
              1);
    EXPECT_EQ(admin.execute(u"insert into 操作权限 (操作员代号,模块名称,新增权,修改权,删除权,查找权,打印权) "
                            u"values('1009','检票系统',1,1,1,1,1)"_qs),
              1);
    // The where clause joins code and module with +, and the update must still reach exactly one
    // row.
    EXPECT_EQ(admin.execute(u"update 操作权限 set 删除权=0 where 操作员代号+模块名称='1009检票系统'"_qs), 1);
    EXPECT_EQ(admin.execute(u"update 系统参数表 set 可预售天数=10"_qs), 1);
    // The maintenance console's removal of duplicate rows makes a table and drops it again.
    for (const char16_t* step : {u"select distinct * into tem_客车 from 客车", u"drop table 客车",
                                 u"select * into 客车 from tem_客车", u"drop table tem_客车"}) {
        // Only failure (-1) is checked, since the row counts these steps report are not fixed
        // here.
        EXPECT_NE(admin.execute(QString::fromUtf16(step)), -1) << QString::fromUtf16(step).toStdString();
    }
    // After the round trip through tem_客车, 客车 must be readable and hold the row count the test
    // expects.
    EXPECT_EQ(admin.query(kHarmless)->rows.value(0).value(0).toInt(), 8);
    // A write-back through operpv that changes only the name, with no password column, is accepted
    // for the administrator.
    const wire::Reply renamed = make(admin, writeBack(u"operpv"_qs, cells({{u"操作员代号"_qs, u"1009"_qs}}),
                                                      cells({{u"操作员姓名"_qs, u"赵三"_qs}})));
    EXPECT_TRUE(renamed.ok) << renamed.error.toStdString();
    WireClient added;
    // The added operator logs in with the password set by SetPassword, after the rename and the
    // role change.
    ASSERT_TRUE(logIn(added, QStringLiteral("1009"), QStringLiteral("pw")));
    EXPECT_EQ(admin.execute(u"delete from 操作权限 where 操作员代号='1009'"_qs), 1);
    EXPECT_EQ(admin.execute(u"delete from 操作员 where 操作员代号='1009'"_qs), 1);

    // A seller with the right sells, under the lock.
    const QString key = QStringLiteral("08-05-071101");
    // The seller opens a group on the same key before selling under it.
    ASSERT_TRUE(seller.call(QStringLiteral("lock"), {0, key}).result.toBool());
    EXPECT_EQ(seller.execute(u"insert into 已售车票 (票号,车次,乘车日期,座位号,数量,票价,售票员,标志,开出) "
                             u"values('050711010101','1101','2008-05-07','01',1,25.5,'1001','全票','否')"_qs),
              1);
    // The statement is allowed but expected to reach no row: 0, not -1.
    EXPECT_EQ(seller.execute(u"update desklist set ssum=ssum+1 where date0+ccno='08-05-071101'"_qs), 0);
    // unlock succeeds here because nothing in the group failed.
    EXPECT_TRUE(seller.call(QStringLiteral("unlock"), {0, key}).ok);
    // A seller deletes holds only: a statement that may reach a sold ticket is refused.
    for (const char16_t* reachesSold :
         {u"delete 已售车票 where 票号='050711010101' and 标志<>'退票' and 售票员='1001'",
          u"delete from 已售车票 where 标志='留位' or 票号='050711010101'",
          u"delete from 已售车票 where not 标志='留位'"}) {
        // Each of these may reach a row whose 标志 is not 留位, through <>, or or not, and each must
        // be refused as a whole.
        EXPECT_EQ(seller.execute(QString::fromUtf16(reachesSold)), -1)
            << QString::fromUtf16(reachesSold).toStdString();
    }
    EXPECT_EQ(seller.execute(u"insert into 已售车票 (票号,车次,乘车日期,座位号,数量,票价,售票员,标志,开出) "
                             u"values('050711010102','1101','2008-05-07','02',1,0,'1001','留位','否')"_qs),
              1);
    // Limited to 标志='留位' and to the seller's own code, this delete is accepted and removes the
    // hold inserted just above.
    EXPECT_EQ(
        seller.execute(u"delete 已售车票 where 票号='050711010102' and 标志='留位' and 售票员='1001'"_qs), 1);
    // The gate checks that ticket; the finance clerk settles shifts.
    EXPECT_EQ(gate.execute(u"update 已售车票 set 开出='已检',检票员='2001' where 票号='050711010101'"_qs), 1);
    // The demo station opens a shift for each seller; the gate may not settle it.
    EXPECT_EQ(gate.execute(u"update 现金管理 set 已结=1 where 当班人='1001' and 已结=0"_qs), -1);
    // The same statement the gate was refused succeeds for finance, so the refusal above came from
    // the gate operator's rights.
    EXPECT_EQ(finance.execute(u"update 现金管理 set 已结=1 where 当班人='1001' and 已结=0"_qs), 1);

    // Everybody writes the operation log.
    for (const auto& [operatorCode, desk] : desks) {
        // desks holds the administrator too, so all four operators write and then close their log
        // entry.
        SCOPED_TRACE(operatorCode.toStdString());
        // Each insert and the update after it must reach exactly one row, the entry of this
        // operator.
        EXPECT_EQ(as(operatorCode)
                      .execute(u"insert into  操作记录 (操作员代号,操作模块,操作机器,进入时间,退出时间) "
                               u"values("_qs +
                               sqlText(operatorCode) +
                               u",'售票系统','DESK1','05-07,08:30.15','05-07,正操作中...')"_qs),
                  1);
        EXPECT_EQ(as(operatorCode)
                      .execute(u"update 操作记录 set 退出时间='05-07,17:30.00' where 操作员代号="_qs +
                               sqlText(operatorCode)),
                  1);
    }
}

// Rights are what they were at login: a right granted later counts from the next login, and so
// does one taken away.
TEST_F(AuthorisationTest, RightsCountFromTheNextLogin) {
    WireClient& admin = as(ServerFixture::kAdminCode);
    const QString addBus = QStringLiteral("insert into 客车 (客车编号) values('X2')");
    // The seller gets a right on 客车信息 while the seller's session, opened in SetUp, stays as it
    // was.
    EXPECT_EQ(admin.execute(u"insert into 操作权限 (操作员代号,模块名称,新增权,修改权,删除权,查找权,打印权) "
                            u"values('1001','客车信息',1,1,1,1,1)"_qs),
              1);
    // Refused, because the running session still holds the rights it had at login.
    EXPECT_EQ(as(kSeller).execute(addBus), -1);
    // Logging in again reads the rights anew, and the same insert now succeeds.
    ASSERT_TRUE(logIn(as(kSeller), kSeller, kDemoPassword));
    EXPECT_EQ(as(kSeller).execute(addBus), 1);

    // Once the right is removed, the current session still keeps it, so deleting X2 still
    // succeeds.
    EXPECT_EQ(admin.execute(u"delete from 操作权限 where 操作员代号+模块名称='1001客车信息'"_qs), 1);
    EXPECT_EQ(as(kSeller).execute(u"delete from 客车 where 客车编号='X2'"_qs), 1);
    ASSERT_TRUE(logIn(as(kSeller), kSeller, kDemoPassword));
    // After a fresh login the right is gone, and a delete on 客车 is refused.
    EXPECT_EQ(as(kSeller).execute(u"delete from 客车 where 客车编号='X1'"_qs), -1);
}

// ticketd needs no superuser and takes none silently: on a database of the cluster's own role it
// refuses to start, unless told that it may.
TEST(ServerRole, ASuperuserIsRefusedUnlessAllowed) {
    // Runs only when the tests use PostgreSQL and a PostgreSQL server is set up for them;
    // otherwise it is skipped.
    if (!testsRunOnPostgres() || postgresForTests().isEmpty())
        GTEST_SKIP() << "runs with the PostgreSQL tests";
    // The scratch database belongs to the cluster's own role, a superuser, which is the situation
    // under test.
    PostgresScratchDatabase database;
    ASSERT_TRUE(database.failure().isEmpty()) << database.failure().toStdString();
    // Starts ticketd on the scratch database with --day-change and --quiet plus any extra flags,
    // waits up to 60 s, and returns its exit code and standard error.
    const auto run = [&](const QStringList& extra) {
        QProcess ticketd;
        ticketd.start(serverProgram(),
                      QStringList{QStringLiteral("--pg"), database.conninfo(), QStringLiteral("--day-change"),
                                  QStringLiteral("--quiet")} +
                          extra);
        EXPECT_TRUE(ticketd.waitForFinished(60000));
        return std::make_pair(ticketd.exitCode(), QString::fromUtf8(ticketd.readAllStandardError()));
    };
    // Without the flag the server exits with 1 and names both the superuser and the
    // --allow-superuser flag.
    const auto [refused, complaint] = run({});
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(complaint.contains(u"is a superuser") && complaint.contains(u"--allow-superuser"))
        << complaint.toStdString();
    // With --allow-superuser the same run exits with 0; its log is printed if it does not.
    const auto [allowed, log] = run({QStringLiteral("--allow-superuser")});
    EXPECT_EQ(allowed, 0) << log.toStdString();
}

}  // namespace
