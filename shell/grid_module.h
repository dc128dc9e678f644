#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "shell/period_picker.h"
#include "shell/tool_actions.h"

class ClientDataSet;

// A module that shows its table in the main window's shared grid. The main window checks the
// rights of a tool button first, then hands the action to the open module; what a module does not
// take over keeps the main window's generic behaviour.
class GridModule {
  public:
    virtual ~GridModule() = default;

    virtual QString title() const = 0;
    virtual ToolbarMode toolbarMode() const = 0;
    virtual ClientDataSet& dataSet() = 0;
    // Fetches the rows; called when the module opens and again after each change of its picker.
    virtual void open() = 0;
    // The title strip's parameter control the module reads; it is shown while the module is open.
    virtual PeriodPicker picker() const { return PeriodPicker::None; }
    // The date the date picker shows when the module opens.
    virtual QDate initialDate() const { return QDate::currentDate(); }
    // The values of the controls: before the first open() and before each re-run.
    virtual void pick(const PickedPeriod& /*period*/) {}
    // The hint of a tool button while the module is open; "" keeps the default. A hinted button is
    // enabled whatever the toolbar mode (the chart button only ever this way).
    virtual QString hint(ToolAction) const { return {}; }
    // The text of the information strip above the grid.
    virtual QString information() const { return {}; }
    // Whether the grid shows money with two decimals rather than in its shortest form.
    virtual bool moneyInTwoDecimals() const { return false; }
    // The grid's columns in the order they are shown; empty keeps the order of the rows' fields.
    virtual QStringList columnOrder() const { return {}; }
    // A letter key of the module's own while its grid is shown; false when it has none.
    virtual bool runKey(const QString& /*letter*/) { return false; }
    // The broadcast that tells the other workstations the module's table changed, sent after a
    // deletion; "" when other desks keep no copy of it.
    virtual QString refreshNotice() const { return {}; }
    // Runs the module's own version of the action; false when the module has none.
    virtual bool run(ToolAction) { return false; }
    // Whether the administrator corrects this module's rows one field at a time ("修改").
    virtual bool hasFieldEditor() const { return false; }
    // Why the field editor cannot store `value` in `field`, beyond what the column's type refuses;
    // nothing when it can.
    virtual std::optional<QString> fieldRefusal(const QString& /*field*/, const QString& /*value*/) const {
        return std::nullopt;
    }
    // Writes one field of the current row to the server and shows the row as stored.
    virtual void writeField(const QString& /*field*/, const QString& /*value*/) {}
};
