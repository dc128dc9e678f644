#pragma once

#include <QDate>
#include <QString>

class AppServer;
class Prompter;

// The span of settlement dates an accounting period sums; a period usually runs from the 26th of
// one month to the 25th of the next.
struct PeriodSpan {
    QDate start;
    QDate end;
    // yyyy-mm of the end date
    QString period() const { return end.toString(QStringLiteral("yyyy-MM")); }
};

// The span first proposed on `today`, and a typed span brought back inside what may be summed: a
// start at or after today − 27 goes back to today − 30, an end of today or later to yesterday.
PeriodSpan ProposedPeriodSpan(const QDate& today);
PeriodSpan CorrectedPeriodSpan(PeriodSpan span, const QDate& today);

// Sums the settled shifts of the span per seller into 财务期间, after asking; a period that exists
// is replaced only when the person says so. True when the rows were written.
bool GenerateAccountingPeriod(AppServer& server, Prompter& prompter, const PeriodSpan& span);
