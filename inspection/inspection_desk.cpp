/*
 * Runs the inspection window's state: it reads the settings, loads a bus's open inspection on a
 * pick, toggles item marks, and saves by inserting a new inspection or updating the loaded one.
 * mode_ and recordNumber_ are set by loadOpenInspection and by storeNew, and they decide which
 * path save takes. Changes other than the reason setters call disablePrinting, so the print flags
 * reflect the last save. Server errors are caught and passed to prompter_ rather than thrown to
 * the window.
 */
#include "inspection/inspection_desk.h"

#include <optional>

#include "common/clock.h"
#include "common/format_stamp.h"
#include "common/sql.h"
#include "inspection/inspection_settings_row.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "server_access/server_lock.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/system_parameters.h"

namespace {

// This key names the server lock taken while a new inspection is stored.
const QString kLockKey = QStringLiteral("AJLock");
// This 离站时间 value marks an inspection as open, that is, its bus has not left.
const QString kOpenDeparture = QStringLiteral("88:88");
const QString kAttendantPlaceholder = QStringLiteral("跟车员");
const QString kNumberCaption = QStringLiteral("编号：");
// On pre-printed notices the caption is on the paper; blanks keep the number where it belongs.
const QString kPreprintedCaption = QString(6, u' ');

// The inspection number as the notice shows it: the station's prefix and ten digits.
QString numberText(const QString& caption, const QString& prefix, const QString& number) {
    // Twelve zeros are prepended and the right ten characters kept: number "42" gives
    // "0000000042".
    return caption + prefix + (QStringLiteral("000000000000") + number).right(10);
}

QString flag(bool passed) {
    return sqlBool(passed);
}

}  // namespace

InspectionDesk::InspectionDesk(AppServer& server, const Session& session, const SystemParameters& parameters,
                               ClientDataSet& buses, const Clock& clock, Prompter& prompter)
    : server_(server),
      session_(session),
      parameters_(parameters),
      buses_(buses),
      clock_(clock),
      prompter_(prompter) {}

bool InspectionDesk::open() {
    // Printing stays off until a save enables it.
    disablePrinting();
    unitLine_ = QStringLiteral("例检单位名称：") + parameters_.inspectingUnit;
    return loadCheckItems();
}

bool InspectionDesk::loadCheckItems() {
    std::optional<InspectionSettings> stored;
    try {
        // A read error is reported and counts as true, so only a missing row returns false.
        // settings_ is unchanged in both cases.
        stored = InspectionSettingsRow(server_).read();
    } catch (const ServerError& error) {
        prompter_.serverError(error);
        return true;
    }
    if (!stored)
        return false;
    settings_ = *stored;
    return true;
}

void InspectionDesk::pickBus(const QString& busText) {
    // The typed text stays when the register has no match; a match replaces it with the register's
    // own code.
    boxes_.bus = busText;
    if (buses_.findRecord(QStringLiteral("客车编号"), true, busText))
        boxes_.bus = buses_.text(QStringLiteral("客车编号"));
    try {
        loadOpenInspection();
    } catch (const ServerError& error) {
        prompter_.serverError(error);
    }
    // Any pick, successful or not, turns printing off.
    disablePrinting();
}

void InspectionDesk::loadOpenInspection() {
    // Resetting first means an empty or failing query leaves the desk on a new inspection.
    mode_ = Mode::New;
    recordNumber_ = 0;
    const wire::DataSet open =
        server_.open(provider::Query0, QStringLiteral("select * from 客车安检 where 客车编号=") +
                                           sqlText(boxes_.bus) + QStringLiteral(" and 离站时间=") +
                                           sqlText(kOpenDeparture) + QStringLiteral(" order by 安检单号"));
    // No open inspection: blank results, driver from the register, placeholder attendant. notice_
    // keeps its old texts.
    if (open.rows.isEmpty()) {
        results_ = InspectionResults();
        boxes_.driver = buses_.text(QStringLiteral("驾驶员"));
        boxes_.attendant = kAttendantPlaceholder;
        return;
    }
    // Rows are ordered by 安检单号, so the lowest-numbered open inspection is loaded.
    const RecordView inspection(open.fields, open.rows.first());
    notice_.inspector = inspection.text(QStringLiteral("检验员"));
    notice_.bus = inspection.text(QStringLiteral("客车编号"));
    boxes_.bus = notice_.bus;
    boxes_.driver = inspection.text(QStringLiteral("驾驶员"));
    boxes_.attendant = inspection.text(QStringLiteral("跟车员"));
    showInspectionTime(inspection.text(QStringLiteral("检验日期")));
    // Loaded numbers use blanks for the caption when notices are pre-printed.
    notice_.number =
        numberText(parameters_.inspectionOnPreprintedForms ? kPreprintedCaption : kNumberCaption,
                   parameters_.inspectionNumberPrefix, inspection.text(QStringLiteral("安检单号")));
    mode_ = Mode::Editing;
    // 明细表号 is the ID of the inspection's item row in 客车安检表.
    recordNumber_ = inspection.integer(QStringLiteral("明细表号"));

    const wire::DataSet items = server_.open(
        provider::Query0, QStringLiteral("select * from 客车安检表 where ID=") + sqlInt(recordNumber_));
    // Without an item row the results are blank, but the mode stays Editing.
    if (items.rows.isEmpty()) {
        results_ = InspectionResults();
        return;
    }
    const RecordView row(items.fields, items.rows.first());
    std::array<bool, InspectionResults::kItems> passed{};
    // Fields OK1 to OK10 fill passed[0] to passed[9].
    for (int n = 1; n <= InspectionResults::kItems; ++n)
        passed[n - 1] = row.boolean(QStringLiteral("OK%1").arg(n));
    results_ =
        InspectionResults(row.boolean(QStringLiteral("AllOK")), passed, row.text(QStringLiteral("ZJGStr")));
}

void InspectionDesk::toggleMark(int n) {
    // n runs from 1 to 10, so its requirement is at n - 1.
    results_.toggle(n, settings_.requirements[n - 1]);
    disablePrinting();
}

AfterSave InspectionDesk::save() {
    // The box must equal the register's current code; a typed bus the lookup did not find fails
    // here.
    if (boxes_.bus != buses_.text(QStringLiteral("客车编号")) || boxes_.bus.isEmpty()) {
        boxes_.bus.clear();
        prompter_.error(QStringLiteral("没有选择班车号，请选定一个车号！"));
        return AfterSave::FocusBus;
    }
    const bool passed = results_.passed();
    QStringList itemFlags;
    for (int n = 1; n <= InspectionResults::kItems; ++n)
        itemFlags.append(flag(results_.itemPassed(n)));
    unitLine_ = QStringLiteral("例检单位名称：") + parameters_.inspectingUnit;
    notice_.title1 = parameters_.inspectionTitle1;
    notice_.title2 = parameters_.inspectionTitle2;
    notice_.inspector = session_.user.name;

    bool stored = true;
    try {
        // Only storeNew can report nothing stored (no lock); updateOpen signals failure by
        // throwing.
        if (mode_ == Mode::New)
            stored = storeNew(itemFlags, passed);
        else
            updateOpen(itemFlags, passed);
    } catch (const ServerError& error) {
        disablePrinting();
        prompter_.serverError(error);
        return AfterSave::Nothing;
    }

    // The failed inspection is already stored here; it just prints nothing until saved with its
    // reasons.
    if (!passed && results_.reasonsMissing()) {
        disablePrinting();
        return prompter_.question(QStringLiteral("需要录入检验不合格的原因！\r\r现在就录入吗？"))
                   ? AfterSave::OpenReasonDialog
                   : AfterSave::Nothing;
    }
    // The record sheet prints after any stored save, the notice only after a passed one.
    recordSheetPrintable_ = stored;
    noticePrintable_ = stored && passed;
    return AfterSave::Nothing;
}

bool InspectionDesk::storeNew(const QStringList& itemFlags, bool passed) {
    notice_.bus = boxes_.bus;
    // A new inspection takes its driver from the register's 车主姓名.
    boxes_.driver = buses_.text(QStringLiteral("车主姓名"));
    boxes_.attendant = kAttendantPlaceholder;
    showInspectionTime(FormatStamp(stamp::ChineseDateHourMinute, clock_.now()));

    // Any lockMode other than 1 is passed as 0.
    const int lockMode = parameters_.lockMode == 1 ? 1 : 0;
    std::optional<ServerLock> lock;
    try {
        lock.emplace(server_, lockMode, kLockKey);
    } catch (const ServerError&) {
        // A lock that cannot be asked for stores nothing, like one refused; the print buttons stay
        // off so the inspector sees that and saves again.
        return false;
    }
    if (!lock->granted())
        return false;
    // Once the lock is granted every statement belongs to its group: a failing one throws, the
    // lock's end rolls the group back and nothing half-stored remains.
    server_.execute(
        QStringLiteral("insert into 客车安检表 (AllOK,OK1,OK2,OK3,OK4,OK5,OK6,OK7,OK8,OK9,OK10,ZJGStr) "
                       "values(") +
        flag(passed) + QStringLiteral(",") + itemFlags.join(u',') + QStringLiteral(",") +
        sqlText(results_.reasonLine()) + QStringLiteral(")"));
    // The largest ID is read while the lock is held, so it is the item row just inserted.
    const qint64 id = largest(QStringLiteral("select max(ID) from 客车安检表"));
    server_.execute(
        QStringLiteral("insert into 客车安检 "
                       "(客车编号,检验日期,检验员,驾驶员,跟车员,检验结果,离站时间,明细表号) values(") +
        sqlText(boxes_.bus) + QStringLiteral(",") + sqlText(notice_.time) + QStringLiteral(",") +
        sqlText(session_.user.name) + QStringLiteral(",") + sqlText(boxes_.driver) + QStringLiteral(",") +
        sqlText(boxes_.attendant) + QStringLiteral(",") + flag(passed) + QStringLiteral(",") +
        sqlText(kOpenDeparture) + QStringLiteral(",") + sqlInt(id) + QStringLiteral(")"));
    const qint64 number = largest(QStringLiteral("select max(安检单号) from 客车安检"));
    // The lock is released only after both numbers are read back.
    lock->release();

    // A new number always carries its caption, pre-printed notices or not.
    notice_.number = numberText(kNumberCaption, parameters_.inspectionNumberPrefix, QString::number(number));
    // From now on a save updates this inspection instead of inserting another.
    mode_ = Mode::Editing;
    recordNumber_ = id;
    return true;
}

void InspectionDesk::updateOpen(const QStringList& itemFlags, bool passed) {
    // This builds "AllOK=x,OK1=y,...,OK10=z" for the item row.
    QString items = QStringLiteral("AllOK=") + flag(passed);
    for (int n = 1; n <= InspectionResults::kItems; ++n)
        items += QStringLiteral(",OK%1=").arg(n) + itemFlags.at(n - 1);
    // Both updates run as one group. The first matches every open inspection of the bus, the
    // second only the loaded item row.
    server_.executeGroup({
        QStringLiteral("update 客车安检 set 驾驶员=") + sqlText(boxes_.driver) + QStringLiteral(",跟车员=") +
            sqlText(boxes_.attendant) + QStringLiteral(",检验结果=") + flag(passed) +
            QStringLiteral(" where 客车编号=") + sqlText(boxes_.bus) + QStringLiteral(" and 离站时间=") +
            sqlText(kOpenDeparture),
        QStringLiteral("update 客车安检表 set ") + items + QStringLiteral(",ZJGStr=") +
            sqlText(results_.reasonLine()) + QStringLiteral(" where ID=") + sqlInt(recordNumber_),
    });
}

// Reads the first cell of a single-value query; no row or no field gives 0.
qint64 InspectionDesk::largest(const QString& query) {
    const wire::DataSet found = server_.open(provider::Query3, query);
    if (found.rows.isEmpty() || found.fields.isEmpty())
        return 0;
    return RecordView::cellInteger(found.fields.first().type, found.rows.first().first());
}

void InspectionDesk::showInspectionTime(const QString& time) {
    notice_.time = time;
    // timeLine_ is the caption plus the time, kept in step with notice_.time.
    timeLine_ = QStringLiteral("检验时间：") + time;
}

bool InspectionDesk::mayPrint() {
    // Permission comes from the module rights; without it the operator is told and false returned.
    if (session_.module.rights.canPrint)
        return true;
    prompter_.error(QStringLiteral("对不起，您无“打印”操作权限!!"));
    return false;
}

void InspectionDesk::disablePrinting() {
    recordSheetPrintable_ = false;
    noticePrintable_ = false;
}
