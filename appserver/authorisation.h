#pragma once

#include <QString>
#include <QStringList>

#include "appserver/dialect/translator.h"
#include "appserver/operator_accounts.h"

// What each logged-in operator may do with the station's tables, decided from the identity that
// the server recorded at login, never from anything a desk sends.
namespace authorisation {

// Who may write a table.
struct TableWriters {
    enum class Kind {
        Everyone,       // every logged-in desk writes it (the operation log)
        Modules,        // an operator with a right to one of `modules`
        Administrator,  // the administrator alone
    };
    Kind kind = Kind::Administrator;
    QStringList modules;
};
TableWriters writersOf(const QString& table);

// Why the operator may not send the statement; empty when they may.
QString refusal(const operator_accounts::Identity& who, const dialect::Translated& statement);

// Why the operator may not write these columns of the table (rows written back through a
// provider); no columns for rows deleted. Empty when they may.
QString writeRefusal(const operator_accounts::Identity& who, const QString& table,
                     const QStringList& columns);

// The sale module, as the rights table names it.
inline const QString kSaleModule = QStringLiteral("售票系统");

// Why the operator may not sell through the server (SaleDesk), which writes 已售车票, DeskList and
// 发车表 as the sale desk does: only the administrator and operators with the right to the sale
// module may. Empty when they may.
QString saleRefusal(const operator_accounts::Identity& who);

}  // namespace authorisation
