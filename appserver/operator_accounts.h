#pragma once

#include <QSet>
#include <QString>

#include <optional>

#include "appserver/engine/engine.h"

// Operators as the server checks them. The operator table keeps code, name and role; the password
// hashes live in a table of their own that no workstation statement may name, and passwords reach
// it only through the server's methods, never inside a statement.
namespace operator_accounts {

inline const QString kAdministratorRole = QStringLiteral("系统管理员");
inline const QString kOperatorTable = QStringLiteral("操作员");
// Kept empty: a workstation reads it as an empty text.
inline const QString kPasswordColumn = QStringLiteral("操作员密码");

struct Identity {
    QString code;
    QString name;
    QString role;
    QSet<QString> modules;  // the modules the rights table grants, as they were at login

    bool isAdministrator() const { return role == kAdministratorRole; }
};

// The hash table and the triggers that keep it in step with the operator table; run once per
// database at start, after the operator table exists.
void install(engine::Connection& db);

// Code, name and role; the modules are left for rightsOf.
std::optional<Identity> find(engine::Connection& db, const QString& code);
QSet<QString> rightsOf(engine::Connection& db, const QString& code);
bool checkPassword(engine::Connection& db, const QString& code, const QString& password);
// False when no such operator exists.
bool setPassword(engine::Connection& db, const QString& code, const QString& password);
// Adds the operator, or updates name and role of an existing one, and sets the password.
void createOrUpdate(engine::Connection& db, const Identity& identity, const QString& password);
bool anyOperator(engine::Connection& db);

}  // namespace operator_accounts
