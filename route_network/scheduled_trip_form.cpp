/*
 * Builds the modal trip form over the timetable's current row. Each edit, list or check is bound
 * to a timetable field, and the route, bus and bay lists are filled from those datasets when the
 * form is built, so those datasets must already be open. Choosing a route or a bus of the day
 * copies the route name or the driver into the row, and leaving the code edit checks the code
 * against the trip-code rules. Saving goes through SaveTrip; on success the stored defaults are
 * written back into the row and other views are told to refresh. The extra buttons edit the rule,
 * cancel the card, sort, filter and show a sale summary, and all of them except filtering run
 * inside guarded.
 */
#include "route_network/scheduled_trip_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

#include "route_network/fare_class.h"
#include "route_network/open_stop_rule_dialog.h"
#include "route_network/trip_card.h"
#include "route_network/trip_code.h"
#include "route_network/trip_sale_summary.h"
#include "route_network/trip_save.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/dataset_model.h"
#include "server_access/schema_names.h"
#include "shell/card_reporting.h"
#include "shell/desk_context.h"
#include "shell/grid_dialogs.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/station_datasets.h"

namespace {

// The code edit takes digits and letters only, letters turned to upper case as they are typed.
class TripCodeValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    // Each character goes through AcceptedTripCodeKey and is replaced in place, so "a1" becomes
    // "A1" and is Acceptable. Backspace, Tab and Enter pass that filter but are refused here
    // because they are not letters or digits. More than four characters is Invalid, and an empty
    // edit is Acceptable.
    State validate(QString& input, int&) const override {
        for (QChar& typed : input) {
            const std::optional<QChar> accepted = AcceptedTripCodeKey(typed);
            if (!accepted || !accepted->isLetterOrNumber())
                return Invalid;
            typed = *accepted;
        }
        return input.size() <= 4 ? Acceptable : Invalid;
    }
};

// Collects the field from every row in dataset order for a drop-down list; an empty dataset gives
// an empty list.
QStringList keysOf(ClientDataSet& rows, const QString& field) {
    QStringList keys;
    for (int position = 0; position < rows.recordCount(); ++position)
        keys.append(rows.rowAt(position).text(field));
    return keys;
}

// Gives one column name for each fare class, in the order of kFareClasses; these names are the
// items of the 票价类型 list.
QStringList fareClassColumns() {
    QStringList columns;
    for (FareClass fareClass : kFareClasses)
        columns.append(FareClassColumn(fareClass));
    return columns;
}

// The sort field is taken by the position in sortChoice: 0 is 发车时间, 1 is 车次 and 2 is 线路名称. The
// order must match the items added to sortChoice.
const QStringList& sortFields() {
    static const QStringList fields{QStringLiteral("发车时间"), QStringLiteral("车次"),
                                    QStringLiteral("线路名称")};
    return fields;
}

}  // namespace

ScheduledTripForm::ScheduledTripForm(DeskContext& desk, QWidget* parent)
    : RecordEditForm(QStringLiteral("设定班次、分配行车线路、发车时间等  即报班和调度"),
                     desk.datasets().timetable, desk.recordEditState(), desk.session().module.addMode,
                     desk.prompter(), parent),
      desk_(desk) {
    setColumns(2);
    // In each addEdit, addChoice and addCheck call the first text is the label and the second is
    // the timetable field it writes.
    QLineEdit* code = addEdit(
        QStringLiteral("车次"), QStringLiteral("车次"),
        QStringLiteral("全为数字如1001,1002等表示有座班次;字母开头后两位为00为无座班次,如A100,AB00等。"));
    // The validator has the edit as its parent, so it is deleted with the edit.
    code->setValidator(new TripCodeValidator(code));
    connect(code, &QLineEdit::editingFinished, this, &ScheduledTripForm::codeLeft);
    QLineEdit* time =
        addEdit(QStringLiteral("发车时间"), QStringLiteral("发车时间"),
                QStringLiteral("发车时间，指本班次从本车站开出的时间，如“13:05”“08:02”，共5位,请注意格式。"),
                EditKind::Text, 5);
    // Only digits and colons are allowed here; their layout is not checked.
    const QRegularExpression clockCharacters(QStringLiteral("[0-9:]*"));
    time->setValidator(new QRegularExpressionValidator(clockCharacters, time));
    QComboBox* route = addChoice(QStringLiteral("行车线路"), QStringLiteral("行车线路"),
                                 QStringLiteral("行车线路，指安排本车次的行驶路线，请从下拉框选择。"),
                                 keysOf(desk.datasets().routes, QStringLiteral("线路编号")));
    // activated fires only on the user's choice, so a loaded row does not copy the route name
    // again.
    connect(route, &QComboBox::activated, this, &ScheduledTripForm::routeChosen);
    addEdit(QStringLiteral("线路名称"), QStringLiteral("线路名称"), QString(), EditKind::ReadOnly);
    addChoice(QStringLiteral("车次类型"), QStringLiteral("类型"),
              QStringLiteral("车次类型,指本车次的类型,如“普通”或“直达”,请从下拉框选择。"),
              {QStringLiteral("普通"), QStringLiteral("直达")});
    addChoice(QStringLiteral("票价类型"), QStringLiteral("票价类型"),
              QStringLiteral("设定本车次的票价类型,由高到低共六类票价方案供选择,请从下拉框选择."),
              fareClassColumns());
    // The 今日客车 list writes the field 进站客车, which busOfTheDayChosen reads to find the driver.
    QComboBox* busOfTheDay = addChoice(
        QStringLiteral("今日客车"), QStringLiteral("进站客车"),
        QStringLiteral("今日客车，指当天承运本班(车)次的客车编号，请从下拉框选择。它也就是报班功能。"),
        keysOf(desk.datasets().buses, QStringLiteral("客车编号")));
    connect(busOfTheDay, &QComboBox::activated, this, &ScheduledTripForm::busOfTheDayChosen);
    // 预约客车 is bound to the field 默认客车 and offers the same bus numbers as the bus of the day.
    addChoice(
        QStringLiteral("预约客车"), QStringLiteral("默认客车"),
        QStringLiteral("指在没有报班的情况下,售票时可以售出座位数的客车方案，如果不固定一般用虚拟客车。"),
        keysOf(desk.datasets().buses, QStringLiteral("客车编号")));
    addChoice(QStringLiteral("停靠站台"), QStringLiteral("停靠站台"),
              QStringLiteral("停靠站台，指安排本车次停在本车站的位置(卡位),请从下拉框选择。"),
              keysOf(desk.datasets().bays, QStringLiteral("站台卡位")));
    addEdit(QStringLiteral("检票口"), QStringLiteral("检票口"),
            QStringLiteral("检票口，指本班次车所在的检票口位置。如：1，2，3，A，B，C等。"), EditKind::Text,
            6);
    addEdit(QStringLiteral("驾驶员"), QStringLiteral("司机"),
            QStringLiteral("司机，安排开本班次车的司机姓名。"), EditKind::Text, 20);
    addEdit(QStringLiteral("助手"), QStringLiteral("跟车员"),
            QStringLiteral("跟车员，指安排跟随本趟客车的客车服务人员。"), EditKind::Text, 10);
    addChoice(QStringLiteral("中途站票"), QStringLiteral("中途"),
              QStringLiteral("指是否可以售卖本车次所途经的各站票,如设为'不售'则只能售卖终点站票。"),
              {QStringLiteral("可售"), QStringLiteral("不售")});
    addChoice(QStringLiteral("今日开停"), QStringLiteral("状态"),
              QStringLiteral("今日状态,指“开\\停”,若今日有变动时请及时调整。"),
              {QStringLiteral("开"), QStringLiteral("停")});
    addEdit(QStringLiteral("起始座号"), QStringLiteral("起始座号"),
            QStringLiteral("本站首发的车请设为1.过路车则应设为大于1的号如5,系统会自动逆号售票。"),
            EditKind::Number, 4);
    QLineEdit* extra =
        addEdit(QStringLiteral("今日补票      分钟"), QStringLiteral("加售分钟"),
                QStringLiteral("今日补票分钟数，指需要增加售票的时间，仅对当天有效，第二天自动归零。"),
                EditKind::Number, 4);
    extra->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), extra));
    addChoice(QStringLiteral("运行计划"), QStringLiteral("运行计划"), QString(),
              {QStringLiteral("单程"), QStringLiteral("双程")});
    addEdit(QStringLiteral("路单有效期     天"), QStringLiteral("路单有效期"), QString(), EditKind::Number,
            4);
    const QString lastBusHelp = QStringLiteral("钩选了“末班车”项，将会自动延长本班次的售票时间");
    addCheck(QStringLiteral("末班车"), QStringLiteral("末班车"), lastBusHelp);
    // Both checks show the same help text. showRowExtras finds this check by the name 停刷.
    addCheck(QStringLiteral("暂停刷卡"), QStringLiteral("停刷"), lastBusHelp);
    // The card number cannot be typed; it only arrives through takeCardNumber or is cleared by
    // cancelCard.
    addEdit(
        QStringLiteral("IC卡号（一卡一班）"), QStringLiteral("IC卡号"),
        QStringLiteral("本卡号不可手工录入，必须由IC卡刷入。如要更改卡号，请先“取消卡号”，然后再刷入新卡。"),
        EditKind::ReadOnly);

    ruleButton = new QPushButton(QStringLiteral("自动开停设置..."), this);
    ruleLabel = new QLabel(this);
    auto* rule = new QWidget(this);
    auto* ruleRow = new QHBoxLayout(rule);
    ruleRow->setContentsMargins(0, 0, 0, 0);
    ruleRow->addWidget(ruleButton);
    ruleRow->addWidget(ruleLabel, 1);
    addRow(QStringLiteral("开停条件"), rule);
    cancelCardButton = new QPushButton(QStringLiteral("取消卡号"), this);
    addRow(QString(), cancelCardButton);
    sortChoice = new QComboBox(this);
    sortChoice->addItems(
        {QStringLiteral("按发车时间"), QStringLiteral("按车次编号"), QStringLiteral("按线路名称")});
    addRow(QStringLiteral("排序(&X)"), sortChoice);
    filterButton = new QPushButton(QStringLiteral("按条件筛选车次"), this);
    summaryButton = new QPushButton(QStringLiteral("查看售票及检票情况"), this);
    auto* tools = new QWidget(this);
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->addWidget(filterButton);
    toolRow->addWidget(summaryButton);
    addRow(QString(), tools);
    saveButton->setText(QStringLiteral("确认"));

    // With autoDefault off, these buttons do not become the dialog's default button, so Enter does
    // not press them.
    for (QPushButton* button : {ruleButton, cancelCardButton, filterButton, summaryButton})
        button->setAutoDefault(false);
    connect(ruleButton, &QPushButton::clicked, this, [this] { guarded([this] { editRule(); }); });
    connect(cancelCardButton, &QPushButton::clicked, this, [this] { guarded([this] { cancelCard(); }); });
    connect(sortChoice, &QComboBox::activated, this,
            [this](int choice) { guarded([this, choice] { sortBy(choice); }); });
    // Filtering is connected directly and does not run inside guarded.
    connect(filterButton, &QPushButton::clicked, this, &ScheduledTripForm::filterTrips);
    connect(summaryButton, &QPushButton::clicked, this, [this] { guarded([this] { showSaleSummary(); }); });
    // The form calls saveTrip to save the row and showRowExtras each time a row is shown.
    setSave([this] { return saveTrip(); });
    setRowShown([this] { showRowExtras(); });
    loadRow();
    setMinimumWidth(760);
}

// Only a new trip has its code typed; the card can be paused or taken away only when there is one.
void ScheduledTripForm::showRowExtras() {
    // The code edit is writable only while a new row is pending.
    edit(QStringLiteral("车次"))->setReadOnly(!editSession().state().appendPending);
    const bool hasCard = !editSession().rows().text(QStringLiteral("IC卡号")).isEmpty();
    cancelCardButton->setEnabled(hasCard);
    // Without a card, 停刷 cannot be ticked.
    findChild<QCheckBox*>(QStringLiteral("停刷"))->setEnabled(hasCard);
    ruleLabel->setText(editSession().rows().text(QStringLiteral("开停条件")));
}

bool ScheduledTripForm::saveTrip() {
    const TripRecord trip = TripRecordFromRow(editSession().rows().current());
    const bool isNew = editSession().state().appendPending;
    const TripSaveResult result = SaveTrip(desk_.server(), trip, isNew);
    // On a refusal the message is shown, focus goes to the field named by the result, and false
    // keeps the form on the row.
    if (result.refusal) {
        desk_.prompter().information(*result.refusal);
        // The new trip stays pending with the placeholder code, so another code can be typed.
        if (result.codeTaken)
            editSession().setField(QStringLiteral("车次"), kRefusedTripCode);
        focusField(result.field);
        return false;
    }
    // The row keeps what was stored, the defaults of the edits left empty included.
    const TripRecord stored = TripAsStored(trip);
    editSession().setFieldText(QStringLiteral("加售分钟"), QString::number(*stored.extraMinutes));
    editSession().setFieldText(QStringLiteral("起始座号"), QString::number(*stored.firstSeat));
    editSession().setFieldText(QStringLiteral("路单有效期"), QString::number(*stored.routeSheetDays));
    editSession().setField(QStringLiteral("开停条件"), stored.openStopRule);
    // The row is no longer a pending new row, so the code edit turns read-only. keyBeforeEdit now
    // holds the saved code.
    editSession().state().appendPending = false;
    editSession().state().keyBeforeEdit = trip.code;
    editSession().keepSavedRow();
    desk_.broadcastRefresh(kTimetableRefreshNotice);
    return true;
}

void ScheduledTripForm::codeLeft() {
    QLineEdit* code = edit(QStringLiteral("车次"));
    // A read-only edit means an existing trip, whose code is not checked again.
    if (code->isReadOnly())
        return;
    // For example, "1A00" gets the letter-first message, the edit is set to kRefusedTripCode, and
    // loadRow shows the change.
    const std::optional<QString> refusal = TripCodeRefusalOnLeave(code->text());
    if (!refusal)
        return;
    desk_.prompter().information(*refusal);
    editSession().setField(QStringLiteral("车次"), kRefusedTripCode);
    loadRow();
}

void ScheduledTripForm::routeChosen() {
    ClientDataSet& routes = desk_.datasets().routes;
    const QString routeCode = editSession().rows().text(QStringLiteral("行车线路"));
    // A route code not found among the routes leaves the row unchanged. findRecord moves the
    // routes dataset to the found route, which the next reads use.
    if (!routes.findRecord(QStringLiteral("线路编号"), true, routeCode))
        return;
    editSession().setField(QStringLiteral("线路名称"), routes.text(QStringLiteral("线路名称")));
    loadRow();
    // The help panel then lists the route's stops.
    helpPanel->setText(routes.text(QStringLiteral("沿途停靠站")));
}

void ScheduledTripForm::busOfTheDayChosen() {
    ClientDataSet& buses = desk_.datasets().buses;
    if (!buses.findRecord(QStringLiteral("客车编号"), true,
                          editSession().rows().text(QStringLiteral("进站客车"))))
        return;
    // The bus's 驾驶员 overwrites whatever is in 司机.
    editSession().setField(QStringLiteral("司机"), buses.text(QStringLiteral("驾驶员")));
    loadRow();
}

void ScheduledTripForm::editRule() {
    // Nothing happens when the timetable has no rows and no new row is pending.
    if (editSession().rows().isEmpty() && !editSession().state().appendPending)
        return;
    OpenStopRuleDialog dialog(editSession().rows().text(QStringLiteral("开停条件")), desk_.prompter(), this);
    if (dialog.exec() == QDialog::Accepted)
        editSession().setField(QStringLiteral("开停条件"), dialog.ruleText());
}

void ScheduledTripForm::cancelCard() {
    // The code is read before the question, so it stays tied to the row shown when the button was
    // pressed.
    const QString tripCode = editSession().rows().text(QStringLiteral("车次"));
    // Nothing happens when the trip has no card or the question is declined.
    if (editSession().rows().text(QStringLiteral("IC卡号")).isEmpty() ||
        !desk_.prompter().question(kCancelTripCardQuestion)) {
        return;
    }
    // The statement runs on the server at once; it does not wait for the trip to be saved.
    desk_.server().execute(CancelTripCard(tripCode));
    // The cleared card and 停刷 go into the row as already written, matching what the statement
    // stored.
    editSession().keepWrittenFields({{QStringLiteral("IC卡号"), QString()}, {QStringLiteral("停刷"), false}});
    desk_.cardReporting().speak(QStringLiteral("此卡已取消！"));
}

bool ScheduledTripForm::goToTrip(const QString& code) {
    bool moved = false;
    // moved stays false unless moveToKey runs inside guarded and succeeds.
    guarded([&] { moved = editSession().moveToKey(code); });
    return moved;
}

void ScheduledTripForm::takeCardNumber(const QString& card) {
    // The number is only in the row until the trip is saved; loadRow makes the read-only edit show
    // it.
    editSession().setField(QStringLiteral("IC卡号"), card);
    loadRow();
}

void ScheduledTripForm::sortBy(int choice) {
    // The form moves to the first row before and after sorting, so it ends on the first row of the
    // new order.
    editSession().first();
    // value gives an empty field name for a position outside the three sort fields.
    editSession().rows().sortBy(sortFields().value(choice));
    editSession().first();
}

void ScheduledTripForm::filterTrips() {
    FilterDialog(editSession().rows(), this).exec();
    // The grid's count and the form are updated to the filtered rows after the dialog closes.
    desk_.showRecordCount(editSession().rows().recordCount());
    loadRow();
}

// 详细情况: how far today's sale and boarding of the trip have come, and its tickets from today on.
void ScheduledTripForm::showSaleSummary() {
    AppServer& server = desk_.server();
    const QString tripCode = editSession().rows().text(QStringLiteral("车次"));
    // The summary and the ticket list use the same date, so they describe the same day.
    const QDate today = QDate::currentDate();
    const TripSaleSummary summary = ReadTripSaleSummary(server, today, tripCode);
    // tickets, model and details are declared in that order, so they are destroyed in reverse: the
    // dialog and its grid go first, then the model, then the dataset it reads.
    ClientDataSet tickets(provider::Query);
    tickets.setCommandText(TripTicketsFromQuery(today, tripCode));
    tickets.open(server);
    DataSetModel model(tickets);
    QDialog details(this);
    details.setObjectName(QStringLiteral("tripSaleDetails"));
    details.setWindowTitle(QStringLiteral("详细情况"));
    auto* layout = new QVBoxLayout(&details);
    layout->addWidget(new QLabel(summary.line(), &details));
    auto* grid = new QTableView(&details);
    grid->setModel(&model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    layout->addWidget(grid);
    details.resize(760, 420);
    // exec is modal, so tickets and model stay alive for as long as the grid shows them.
    details.exec();
}

void ScheduledTripForm::keyPressEvent(QKeyEvent* event) {
    // F11 locks the screen and is not passed on to the form.
    if (event->key() == Qt::Key_F11) {
        desk_.lockScreen();
        return;
    }
    RecordEditForm::keyPressEvent(event);
}
