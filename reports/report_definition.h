#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "common/money.h"
#include "server_access/record_view.h"
#include "shell/period_picker.h"
#include "shell/tool_actions.h"

// A column the totals line sums over the rows shown, or whose rows it counts.
struct ReportSum {
    QString column;
    bool count = false;
};

// What the totals line is written from: the rows shown and each sum column's value, in the order
// of the report's sums (a count as whole yuan).
struct ReportTotals {
    qint64 rows = 0;
    QList<Money> sums;
};

// The grid printer's left and right margins, in its margin units.
struct PrintMargins {
    double left = 3.0;
    double right = 2.0;
};

// One report of the report menus: how it reads its rows and what it writes above them.
struct ReportDefinition {
    // The title strip's caption for the picked values.
    std::function<QString(const PickedPeriod&)> title;
    ToolbarMode administratorMode = ToolbarMode::Full;
    ToolbarMode operatorMode = ToolbarMode::ReadOnly;
    PeriodPicker picker = PeriodPicker::None;
    // The date picker's first date, in days from today.
    int initialDayOffset = 0;
    // The statement for the picked values and the workstation's date.
    std::function<QString(const PickedPeriod&, QDate today)> statement;
    QList<ReportSum> sums;
    std::function<QString(const ReportTotals&)> totalsLine;
    PrintMargins margins;
    // "详细情况" on the edit button: the statement of the current row's details, shown in the detail
    // window with its first columns hidden. No statement leaves the edit button to the grid.
    std::function<QString(const RecordView& row)> detailStatement;
    int detailHiddenColumns = 0;
};
