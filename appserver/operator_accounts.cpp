/*
 * Keeps operator passwords as hashes in a separate table keyed by operator code, out of the
 * operator table. install creates that table and a set of triggers, one form for SQLite and one
 * for PostgreSQL. The triggers move a hash when an operator's code changes and drop it when the
 * last operator row with that code is deleted. install then hashes any clear passwords left in the
 * operator table and clears them there. A password matches only when both a hash and the operator
 * row exist.
 */
#include "appserver/operator_accounts.h"

#include "appserver/password_hash.h"

namespace operator_accounts {

namespace {

// A renamed operator keeps the password, a deleted one takes it along.
const char* const kSqliteInstallStatements[] = {
    "CREATE TABLE IF NOT EXISTS ticketd_operator_secrets (code TEXT PRIMARY KEY, hash TEXT NOT NULL)",
    // Older databases moved a password that a statement wrote into the operator table over here.
    "DROP TRIGGER IF EXISTS ticketd_password_on_insert",
    "DROP TRIGGER IF EXISTS ticketd_password_on_update",
    "CREATE TRIGGER IF NOT EXISTS ticketd_password_follows_code AFTER UPDATE OF 操作员代号 ON 操作员 "
    "WHEN NEW.操作员代号 IS NOT OLD.操作员代号 BEGIN "
    "INSERT OR IGNORE INTO ticketd_operator_secrets (code, hash) "
    "SELECT NEW.操作员代号, hash FROM ticketd_operator_secrets WHERE code = OLD.操作员代号; "
    "DELETE FROM ticketd_operator_secrets WHERE code = OLD.操作员代号; END",
    "CREATE TRIGGER IF NOT EXISTS ticketd_password_leaves_with_operator AFTER DELETE ON 操作员 "
    "WHEN NOT EXISTS (SELECT 1 FROM 操作员 WHERE 操作员代号 = OLD.操作员代号) BEGIN "
    "DELETE FROM ticketd_operator_secrets WHERE code = OLD.操作员代号; END",
};

// PostgreSQL forms of the same objects: ON CONFLICT DO NOTHING keeps a hash already stored for the
// new code, as INSERT OR IGNORE does in SQLite, and the functions return NULL, which AFTER row
// triggers ignore.
const char* const kPostgresInstallStatements[] = {
    "CREATE TABLE IF NOT EXISTS ticketd_operator_secrets (code TEXT PRIMARY KEY, hash TEXT NOT NULL)",
    "DROP TRIGGER IF EXISTS ticketd_password_taken ON 操作员",
    "DROP FUNCTION IF EXISTS ticketd_password_taken()",
    "CREATE OR REPLACE FUNCTION ticketd_password_follows_code() RETURNS trigger LANGUAGE plpgsql AS $$ "
    "BEGIN "
    "IF NEW.操作员代号 IS DISTINCT FROM OLD.操作员代号 THEN "
    "INSERT INTO ticketd_operator_secrets (code, hash) "
    "SELECT NEW.操作员代号, hash FROM ticketd_operator_secrets WHERE code = OLD.操作员代号 "
    "ON CONFLICT DO NOTHING; "
    "DELETE FROM ticketd_operator_secrets WHERE code = OLD.操作员代号; "
    "END IF; "
    "RETURN NULL; "
    "END $$",
    "CREATE OR REPLACE TRIGGER ticketd_password_follows_code AFTER UPDATE OF 操作员代号 ON 操作员 "
    "FOR EACH ROW EXECUTE FUNCTION ticketd_password_follows_code()",
    "CREATE OR REPLACE FUNCTION ticketd_password_leaves_with_operator() RETURNS trigger "
    "LANGUAGE plpgsql AS $$ "
    "BEGIN "
    "IF NOT EXISTS (SELECT 1 FROM 操作员 WHERE 操作员代号 = OLD.操作员代号) THEN "
    "DELETE FROM ticketd_operator_secrets WHERE code = OLD.操作员代号; "
    "END IF; "
    "RETURN NULL; "
    "END $$",
    "CREATE OR REPLACE TRIGGER ticketd_password_leaves_with_operator AFTER DELETE ON 操作员 "
    "FOR EACH ROW EXECUTE FUNCTION ticketd_password_leaves_with_operator()",
};

bool onPostgres(const engine::Connection& db) {
    return db.kind() == engine::Connection::Kind::Postgres;
}

// No row means the operator has no password and cannot log in, since checkPassword needs a hash.
std::optional<QString> storedHash(engine::Connection& db, const QString& code) {
    const engine::Result result =
        db.execute(QStringLiteral("SELECT hash FROM ticketd_operator_secrets WHERE code = ?"), {code});
    if (result.rows.isEmpty())
        return std::nullopt;
    return result.rows.first().first().toString();
}

void storeHash(engine::Connection& db, const QString& code, const QString& hash) {
    // An upsert: a second call for the same code replaces the hash; SQLite and PostgreSQL both
    // accept this form.
    db.execute(QStringLiteral("INSERT INTO ticketd_operator_secrets (code, hash) VALUES (?, ?) "
                              "ON CONFLICT (code) DO UPDATE SET hash = excluded.hash"),
               {code, hash});
}

}  // namespace

void install(engine::Connection& db) {
    // Every statement uses IF EXISTS, IF NOT EXISTS or OR REPLACE, so a second run leaves the same
    // objects.
    if (onPostgres(db)) {
        for (const char* statement : kPostgresInstallStatements)
            db.execute(QString::fromUtf8(statement));
    } else {
        for (const char* statement : kSqliteInstallStatements)
            db.execute(QString::fromUtf8(statement));
    }
    // Passwords stored in clear by an older database move to the private table.
    const engine::Result clear =
        db.execute(QStringLiteral("SELECT 操作员代号, 操作员密码 FROM 操作员 WHERE 操作员密码 IS NOT NULL"));
    // Each clear password is hashed and stored, replacing any hash already kept for that code.
    for (const auto& row : clear.rows)
        storeHash(db, row.at(0).toString(), password_hash::make(row.at(1).toString()));
    // Runs after every clear password has been hashed, so none is lost before it is stored.
    db.execute(QStringLiteral("UPDATE 操作员 SET 操作员密码 = NULL WHERE 操作员密码 IS NOT NULL"));
}

std::optional<Identity> find(engine::Connection& db, const QString& code) {
    const engine::Result result = db.execute(
        QStringLiteral("SELECT 操作员代号, 操作员姓名, 操作员职务 FROM 操作员 WHERE 操作员代号 = ? LIMIT 1"),
        {code});
    if (result.rows.isEmpty())
        return std::nullopt;
    const auto& row = result.rows.first();
    // Only the first row counts if several share a code; module rights start empty and are filled
    // by rightsOf at login.
    return Identity{row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), {}};
}

QSet<QString> rightsOf(engine::Connection& db, const QString& code) {
    QSet<QString> modules;
    const engine::Result result =
        db.execute(QStringLiteral("SELECT 模块名称 FROM 操作权限 WHERE 操作员代号 = ?"), {code});
    for (const auto& row : result.rows)
        modules.insert(row.at(0).toString());
    return modules;
}

bool checkPassword(engine::Connection& db, const QString& code, const QString& password) {
    const std::optional<QString> hash = storedHash(db, code);
    // The hash is looked up first; a hash whose operator row is gone still fails.
    return hash && find(db, code) && password_hash::matches(*hash, password);
}

bool setPassword(engine::Connection& db, const QString& code, const QString& password) {
    // An unknown code stores nothing and returns false.
    if (!find(db, code))
        return false;
    storeHash(db, code, password_hash::make(password));
    return true;
}

void createOrUpdate(engine::Connection& db, const Identity& identity, const QString& password) {
    // The hash is computed before any write; an existing operator gets a new name and role, a new
    // one is inserted, and in both cases the hash is stored or replaced.
    const QString hash = password_hash::make(password);
    if (find(db, identity.code)) {
        db.execute(QStringLiteral("UPDATE 操作员 SET 操作员姓名 = ?, 操作员职务 = ? WHERE 操作员代号 = ?"),
                   {identity.name, identity.role, identity.code});
    } else {
        db.execute(QStringLiteral("INSERT INTO 操作员 (操作员代号, 操作员姓名, 操作员职务) VALUES (?, ?, ?)"),
                   {identity.code, identity.name, identity.role});
    }
    storeHash(db, identity.code, hash);
}

bool anyOperator(engine::Connection& db) {
    return !db.execute(QStringLiteral("SELECT 1 FROM 操作员 LIMIT 1")).rows.isEmpty();
}

}  // namespace operator_accounts
