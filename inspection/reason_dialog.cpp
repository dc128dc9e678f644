/*
 * Shows a fixed-size dialog holding a memo and a button that accepts it. edit loads the memo, puts
 * the cursor at its end, runs the dialog modally and returns whatever the memo holds once the
 * dialog closes.
 */
#include "inspection/reason_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

ReasonDialog::ReasonDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("reasonDialog"));
    setWindowTitle(QStringLiteral("检验不合格原因"));
    memo = new QPlainTextEdit(this);
    memo->setFixedSize(537, 99);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setFixedWidth(48);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(memo);
    layout->addWidget(okButton, 0, Qt::AlignBottom);
    setFixedSize(599, 110);
}

QString ReasonDialog::edit(const QString& reasons) {
    memo->setPlainText(reasons);
    memo->moveCursor(QTextCursor::End);
    memo->setFocus();
    exec();
    return memo->toPlainText();
}

// Empty, so Esc and any other reject request leave the dialog open.
void ReasonDialog::reject() {}
