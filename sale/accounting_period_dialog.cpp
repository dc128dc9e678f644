/*
 * Lets the person pick the span of an accounting period, starting from the proposal for the given
 * day. 生成期间数据 corrects the span, shows the corrected dates in the edits and writes the period. The
 * dialog closes accepted only when rows were written; a declined question or a server error leaves
 * it open.
 */
#include "sale/accounting_period_dialog.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "sale/accounting_period.h"

namespace {

QDateEdit* dateEdit(const QDate& date, QWidget* parent) {
    auto* edit = new QDateEdit(date, parent);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

AccountingPeriodDialog::AccountingPeriodDialog(AppServer& server, Prompter& prompter, QDate today,
                                               QWidget* parent)
    : QDialog(parent), server_(server), prompter_(prompter), today_(today) {
    setWindowTitle(QStringLiteral("生成财务期间票款结算数据"));
    const PeriodSpan proposed = ProposedPeriodSpan(today);
    startEdit_ = dateEdit(proposed.start, this);
    endEdit_ = dateEdit(proposed.end, this);
    generateButton_ = new QPushButton(QStringLiteral("生成期间数据-》"), this);
    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("起始日期"), startEdit_);
    dates->addRow(QStringLiteral("终止日期"), endEdit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(new QLabel(QStringLiteral("注：财期间一般为上月\r\n  的26日到本月的25日"), this));
    layout->addWidget(generateButton_);
    connect(generateButton_, &QPushButton::clicked, this, &AccountingPeriodDialog::generate);
}

// Dates outside what may be summed are brought back first, so the person sees the span summed.
void AccountingPeriodDialog::generate() {
    const PeriodSpan span = CorrectedPeriodSpan({startEdit_->date(), endEdit_->date()}, today_);
    startEdit_->setDate(span.start);
    endEdit_->setDate(span.end);
    // Accepts only on true. On false the dialog stays open, so the dates can be changed and tried
    // again.
    if (GenerateAccountingPeriod(server_, prompter_, span))
        accept();
}
