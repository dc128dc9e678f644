#include <QFile>

#include <gtest/gtest.h>

#include "appserver/authorisation.h"
#include "appserver/dialect/translator.h"

namespace {

const QString kSentFrom = QStringLiteral("-- sent from: ");

struct SentStatement {
    QString module;  // or the administrator's role
    QString text;
};

QList<SentStatement> sentStatements() {
    QFile file(QStringLiteral(WORKSTATION_STATEMENTS));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << WORKSTATION_STATEMENTS;
    QList<SentStatement> statements;
    QString module;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(kSentFrom))
            module = line.mid(kSentFrom.size()).trimmed();
        else if (!line.trimmed().isEmpty() && !line.startsWith(u"--"))
            statements.append({module, line});
    }
    return statements;
}

// Every statement that a desk sends is one that the server lets that desk send: the
// administrator's as the administrator, each module's by an operator with the right to that
// module and to nothing else.
TEST(WorkstationStatements, EachIsAllowedToTheDeskThatSendsIt) {
    const QList<SentStatement> statements = sentStatements();
    ASSERT_GT(statements.size(), 0);
    dialect::Translator translator(dialect::Target::Sqlite);
    for (const SentStatement& sent : statements) {
        SCOPED_TRACE(sent.text.toStdString());
        ASSERT_FALSE(sent.module.isEmpty()) << "the file names no sender before this statement";
        operator_accounts::Identity sender{
            QStringLiteral("0101"), QStringLiteral("张三"), QStringLiteral("售票员"), {sent.module}};
        if (sent.module == operator_accounts::kAdministratorRole)
            sender = {
                QStringLiteral("0000"), QStringLiteral("管理员"), operator_accounts::kAdministratorRole, {}};
        EXPECT_EQ(authorisation::refusal(sender, translator.translate(sent.text)).toStdString(), "")
            << "sent from " << sent.module.toStdString();
    }
}

}  // namespace
