/*
 * Defines the edit forms of the four master tables on top of RecordEditForm. MasterRecordForm
 * hooks its own save into the base form. SaveMasterRecord checks and writes the row; a refusal is
 * shown with its field focused, and a written row is announced with the table's refresh notice.
 * Each subclass constructor adds its edits in display order and ends with loadRow.
 */
#include "route_network/master_record_forms.h"

#include <QLineEdit>
#include <QTimer>

#include "server_access/client_dataset.h"
#include "shell/prompter.h"

MasterRecordForm::MasterRecordForm(const QString& caption, const MasterTable& table, const Context& context,
                                   QWidget* parent)
    : RecordEditForm(caption, context.rows, context.state, context.addMode, context.prompter, parent),
      table_(table),
      server_(context.server),
      prompter_(context.prompter),
      broadcast_(context.broadcast) {
    // Every save goes through saveRow, so each subclass gets the same check, write and
    // announcement.
    setSave([this] { return saveRow(); });
}

bool MasterRecordForm::saveRow() {
    const MasterSaveResult result = SaveMasterRecord(server_, table_, editSession());
    // Returning false reports the save as not done to the base form, with the focus left on the
    // field the refusal names.
    if (result.refusal) {
        prompter_.information(*result.refusal);
        focusField(result.field);
        return false;
    }
    // A save that wrote nothing and gave no refusal still returns true but sends no notice.
    if (result.written)
        broadcast_(table_.refreshNotice);
    return true;
}

RouteForm::RouteForm(const Context& context, QWidget* parent)
    : MasterRecordForm(QStringLiteral("行车线路信息"), RoutesTable(), context, parent) {
    // Each edit gives a label, the column it edits, a help text, its kind and, for some, a length.
    addEdit(QStringLiteral("线路编号"), QStringLiteral("线路编号"),
            QStringLiteral("编号必填,可编为:1001、GZ01或其它,但不能重复。"), EditKind::Text, 5);
    addEdit(QStringLiteral("线路名称"), QStringLiteral("线路名称"),
            QStringLiteral("设定行车路线的标识,如:广州班、中山班、桂林班。这个名称会打印在车票上。"),
            EditKind::Text, 20);
    // The help text asks for the backslash separator, the same one StopListText writes between
    // stops.
    addEdit(QStringLiteral("沿途停靠站"), QStringLiteral("沿途停靠站"),
            QStringLiteral("沿途可停靠的各站点名称，如:连江\\源潭\\花都\\广州  "
                           "注意:各站点之间用“\\”隔开，且已存在于票价中"),
            EditKind::Text, 200);
    loadRow();
}

StopFareForm::StopFareForm(const Context& context, QWidget* parent)
    : MasterRecordForm(QStringLiteral("站点及票价信息设定"), FaresTable(), context, parent) {
    addEdit(QStringLiteral("站点编号"), QStringLiteral("站点编号"),
            QStringLiteral("例如:中山,区号0760则可编为760,中山的小榄 则为76001 以此类推..."), EditKind::Text,
            6);
    addEdit(QStringLiteral("站点名称"), QStringLiteral("站点名称"),
            QStringLiteral("指各可售票站点的名称,将打印在车票上,如:广州,梧州,长沙。"), EditKind::Text, 12);
    // The label adds the unit; the column stays 路程, the name that the fares grid lists.
    addEdit(QStringLiteral("路程(公里)"), QStringLiteral("路程"),
            QStringLiteral("指从本车站到该站点的距离（公里数）。"), EditKind::Number);
    const QString fareHelp =
        QStringLiteral("从一类到六类,由高至低定价。一类价，一般为直达价。六类价，也可作为最高指导价。");
    // Fare classes are added from six down to one, in the same order as the fares grid's columns.
    for (const QString& fareClass :
         {QStringLiteral("六类价"), QStringLiteral("五类价"), QStringLiteral("四类价"),
          QStringLiteral("三类价"), QStringLiteral("二类价"), QStringLiteral("一类价")}) {
        addEdit(fareClass, fareClass, fareHelp, EditKind::Number);
    }
    loadRow();
    // A zero-delay timer moves the focus once the event loop runs, after exec has shown the form
    // and given it its first focus. With the edit as context, the call is dropped if the edit is
    // destroyed first. qOverload<> picks the setFocus that takes no arguments.
    QTimer::singleShot(0, edit(QStringLiteral("六类价")), qOverload<>(&QWidget::setFocus));
}

BayForm::BayForm(const Context& context, QWidget* parent)
    : MasterRecordForm(QStringLiteral("站台/卡位信息设定"), BaysTable(), context, parent) {
    addEdit(QStringLiteral("站台/卡位/检票口"), QStringLiteral("站台卡位"),
            QStringLiteral("指旅客上车的各站台名称，如：01楼02号卡位。"), EditKind::Text, 16);
    loadRow();
}

BusForm::BusForm(const Context& context, QWidget* parent)
    : MasterRecordForm(QStringLiteral("客车基本信息"), BusesTable(), context, parent) {
    addEdit(QStringLiteral("客车编号(车牌号)"), QStringLiteral("客车编号"),
            QStringLiteral("每辆客车的编号，为方便区分，可设为车牌号的数字部分，编号不能重复。"),
            EditKind::Text, 15);
    addEdit(QStringLiteral("客车名称(类型)"), QStringLiteral("客车名称"),
            QStringLiteral("客车名称，为一标识，如：豪华空调大巴、中型中级等。"), EditKind::Text, 20);
    addEdit(QStringLiteral("完整车牌号码"), QStringLiteral("车牌号码"),
            QStringLiteral("填入交警部门核发的完整车牌号，包括前面字母。"), EditKind::Text, 16);
    addEdit(QStringLiteral("座位数"), QStringLiteral("座位数"),
            QStringLiteral("可为实际座位数，也可以虚拟座位如9000,虚拟座位应用在无座售票场合"),
            EditKind::Number, 4);
    addEdit(QStringLiteral("购买日期"), QStringLiteral("购买日期"),
            QStringLiteral("客车第一手购买时的年月，如2001-10，它反映了车辆的新旧程度。"), EditKind::Text, 7);
    addEdit(QStringLiteral("车主姓名"), QStringLiteral("车主姓名"),
            QStringLiteral("车主的真实姓名，请如实填写。"), EditKind::Text, 10);
    addEdit(QStringLiteral("车主电话"), QStringLiteral("车主电话"),
            QStringLiteral("能与车主联系的电话号码，方便与车主联系。"), EditKind::Text, 14);
    addEdit(QStringLiteral("车属单位"), QStringLiteral("车属单位"),
            QStringLiteral("填写车属单位，它会打印在 每日的 车次日结单上。"), EditKind::Text, 32);
    addEdit(QStringLiteral("驾驶员（可录2人姓名）"), QStringLiteral("驾驶员"),
            QStringLiteral("驾驶员，方便打印路单，可录2个人的姓名，如：张三、李四。"), EditKind::Text, 20);
    // ReadOnly with no length, so the card number is shown on the form but cannot be edited here.
    addEdit(QStringLiteral("IC卡号（支持一卡多班）"), QStringLiteral("IC卡号"),
            QStringLiteral("IC卡号，支持刷卡报班"), EditKind::ReadOnly);
    loadRow();
}
