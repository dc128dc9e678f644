#pragma once

#include <functional>

#include "route_network/master_record_save.h"
#include "shell/record_edit_form.h"

class AppServer;

// The edit form of one master table: its edits, and a save that checks and writes the row, carries
// a changed key into the tables that hold it, and announces the change to every workstation.
class MasterRecordForm : public RecordEditForm {
    Q_OBJECT
  public:
    using Broadcast = std::function<void(const QString& notice)>;

    struct Context {
        AppServer& server;
        ClientDataSet& rows;
        RecordEditState& state;
        bool addMode;
        Prompter& prompter;
        Broadcast broadcast;
    };

    MasterRecordForm(const QString& caption, const MasterTable& table, const Context& context,
                     QWidget* parent);

  private:
    bool saveRow();

    const MasterTable& table_;
    AppServer& server_;
    Prompter& prompter_;
    Broadcast broadcast_;
};

// 行车线路信息
class RouteForm final : public MasterRecordForm {
    Q_OBJECT
  public:
    RouteForm(const Context& context, QWidget* parent = nullptr);
};

// 站点及票价信息设定. The focus starts in the highest fare class.
class StopFareForm final : public MasterRecordForm {
    Q_OBJECT
  public:
    StopFareForm(const Context& context, QWidget* parent = nullptr);
};

// 站台/卡位信息设定
class BayForm final : public MasterRecordForm {
    Q_OBJECT
  public:
    BayForm(const Context& context, QWidget* parent = nullptr);
};

// 客车基本信息. The card number is set by a card swipe, never typed here.
class BusForm final : public MasterRecordForm {
    Q_OBJECT
  public:
    BusForm(const Context& context, QWidget* parent = nullptr);
};
