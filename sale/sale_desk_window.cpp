#include "sale/sale_desk_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "common/format_stamp.h"
#include "sale/seat_map_panel.h"
#include "sale/seat_menu.h"
#include "sale/seat_number_dialog.h"
#include "sale/ticket_printing.h"
#include "server_access/dataset_model.h"
#include "shell/desk_context.h"
#include "shell/desk_printing.h"
#include "shell/module_menu.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/station_datasets.h"
#include "shell/system_parameters.h"

namespace {

constexpr int kResultShownMillis = 6000;
// The tickets print just after the sale has been shown, so the desk answers first.
constexpr int kPrintDelay = 10;
constexpr int kMostTickets = SeatMap::kSeats;

const QString kNoRefundRight = QStringLiteral("对不起，你无退票权限！");
const QString kNoSaleRight = QStringLiteral("对不起，你无售票权限，或没有进行售票登记！");
const QString kToday = QStringLiteral("(当天)");
const QString kInsuranceOn = QStringLiteral("√");
const QString kInsuranceOff = QStringLiteral("×");

const QString kDateHint = QStringLiteral("请指定所售票的乘车日期，按“+ 或 -”可设为其他日期。快捷键“*”。");
const QString kStopHint =
    QStringLiteral("请输入站点代号，按“+ 或 -”可选择其他站点。空格键可打开选择窗口。快捷键“·”。");
const QString kTripHint = QStringLiteral("请输入车次代号，按“+ 或 -”可选择其他车次。空格键可打开选择窗口。");
const QString kFullCountHint = QStringLiteral("输入乘客要购买的全票数，如果指定座位售票，本值最大为1。");
const QString kHalfCountHint = QStringLiteral("输入乘客要购买的半票数，如果指定座位售票，本值最大为1。");
const QString kReceivedHint =
    QStringLiteral("收到的购票款不能小于“总计票款”，按“确定”后，显示找回余额数。“-”键往前删。");
const QString kTicketGridHint =
    QStringLiteral("本栏为最近的已售车票。在指定行上双击鼠标左键，可重新打印车票。");
const QString kSellHint = QStringLiteral("按“Enter”键，确认售票。");
const QString kContinueHint = QStringLiteral("按“Enter”键，继续下一售票工作。");
const QString kVoidHint = QStringLiteral("如出现打印机卡票，造成废票的，请及时“废票处理”以增加废票数。");
const QString kInsuranceHint = QStringLiteral("注：×表示不打印保险，√表是打印保险单。按任意键可以切换状态。");
const QString kLocalModeHint = QStringLiteral(
    "本地模式，适用内网，可以减轻服务器负荷，提高整体效率。远程模式，适用外网，可以减轻网络负担，加快远程售票"
    "速度。");
const QString kRemoteModeHint = QStringLiteral(
    "远程模式，适用外网，可以减轻网络负担，加快远程售票速度。本地模式，适用内网，可以减轻服务器负荷，提高整体"
    "效率。");

// The trip list as the grid shows it: the grid's own titles, the first seat and the plate hidden
// by the view, and a trip without seats left in red.
class TripGridModel : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const QVariant title = QIdentityProxyModel::headerData(section, orientation, role);
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return title;
        if (title.toString() == u"时间")
            return QStringLiteral("发车时间");
        if (title.toString() == u"客车名称")
            return QStringLiteral("客车名称(类型)");
        return title;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ForegroundRole && seatsLeft(index.row()) == 0)
            return QColor(Qt::red);
        return QIdentityProxyModel::data(index, role);
    }

    int columnOf(const QString& field) const {
        for (int column = 0; column < columnCount(); ++column) {
            if (QIdentityProxyModel::headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == field)
                return column;
        }
        return -1;
    }

  private:
    int seatsLeft(int row) const {
        const int column = columnOf(QStringLiteral("剩余"));
        return column < 0 ? -1 : index(row, column).data().toInt();
    }
};

QLineEdit* readOnlyEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QPushButton* plainButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

SaleDeskWindow::SaleDeskWindow(DeskContext& desk, const QString& shiftNumber, const Clock& clock,
                               QWidget* parent)
    : QDialog(parent),
      context_(desk),
      server_(desk.session()),
      desk_(server_, desk.session(), desk.systemParameters(), clock, desk.prompter(), desk.programFolder(),
            shiftNumber) {
    setObjectName(QStringLiteral("saleDeskWindow"));
    setWindowTitle(SaleDeskCaption(shiftNumber));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    buildWindow();
    watchControls();
    seatNumberDialog_ = new SeatNumberDialog(this);
    clockTimer_.setInterval(1000);
    connect(&clockTimer_, &QTimer::timeout, this,
            [this] { clockLabel->setText(QTime::currentTime().toString(QStringLiteral("hh:mm.ss"))); });
    resultTimer_.setSingleShot(true);
    resultTimer_.setInterval(kResultShownMillis);
    connect(&resultTimer_, &QTimer::timeout, resultPanel, &QWidget::hide);
    resize(1180, 780);
}

SaleDeskWindow::~SaleDeskWindow() {
    context_.listenToDeskReports({});
}

void SaleDeskWindow::buildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(6);
    auto* upper = new QHBoxLayout;
    upper->setSpacing(8);

    auto* left = new QVBoxLayout;
    left->addWidget(buildChoicePanel());
    seatArea_ = new QStackedWidget(this);
    seatMap = new SeatMapPanel(seatArea_);
    tripGrid = new QTableView(seatArea_);
    tripGrid->setObjectName(QStringLiteral("tripGrid"));
    tripGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    tripGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    tripGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tripGrid->setFocusPolicy(Qt::ClickFocus);
    tripGrid->verticalHeader()->hide();
    tripGrid->horizontalHeader()->setStretchLastSection(true);
    seatArea_->addWidget(seatMap);
    seatArea_->addWidget(tripGrid);
    left->addWidget(seatArea_, 1);
    upper->addLayout(left, 1);
    upper->addWidget(buildSalePanel());
    layout->addLayout(upper, 1);

    auto* recent = new QGroupBox(QStringLiteral("上一笔售出的车票"), this);
    auto* recentLayout = new QVBoxLayout(recent);
    recentLayout->setContentsMargins(4, 4, 4, 4);
    ticketGrid = new QTableView(recent);
    ticketGrid->setObjectName(QStringLiteral("ticketGrid"));
    ticketGrid->setToolTip(QStringLiteral("上一笔售出的车票"));
    ticketGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ticketGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ticketGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ticketGrid->setFocusPolicy(Qt::ClickFocus);
    ticketGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    ticketGrid->verticalHeader()->setDefaultSectionSize(22);
    ticketGrid->setMinimumHeight(120);
    ticketGrid->setMaximumHeight(140);
    recentLayout->addWidget(ticketGrid);
    layout->addWidget(recent);

    hintStrip = new QLabel(this);
    hintStrip->setObjectName(QStringLiteral("hintStrip"));
    hintStrip->setFrameShape(QFrame::Panel);
    hintStrip->setFrameShadow(QFrame::Sunken);
    hintStrip->setMinimumHeight(24);
    layout->addWidget(hintStrip);

    ticketModel_ = std::make_unique<DataSetModel>(desk_.pendingTickets().rows());
    ticketGrid->setModel(ticketModel_.get());
    tripModel_ = std::make_unique<DataSetModel>(desk_.tripList().rows());
    auto* tripView = new TripGridModel(this);
    tripView->setSourceModel(tripModel_.get());
    tripGrid->setModel(tripView);
    for (const QString& hidden : {QStringLiteral("起始座号"), QStringLiteral("客车牌号")})
        tripGrid->setColumnHidden(tripView->columnOf(hidden), true);
    connect(tripModel_.get(), &QAbstractItemModel::modelReset, this, [this, tripView] {
        for (const QString& hidden : {QStringLiteral("起始座号"), QStringLiteral("客车牌号")})
            tripGrid->setColumnHidden(tripView->columnOf(hidden), true);
    });
    connect(tripGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    desk_.tripList().rows().setRecNo(current.row() + 1);
            });
    connect(ticketGrid, &QTableView::doubleClicked, this, &SaleDeskWindow::notInstalled);
    connect(ticketGrid, &QWidget::customContextMenuRequested, this, &SaleDeskWindow::showTicketMenu);
}

QWidget* SaleDeskWindow::buildChoicePanel() {
    auto* panel = new QGroupBox(this);
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(8);

    travelDateEdit = new QDateEdit(panel);
    travelDateEdit->setObjectName(QStringLiteral("travelDateEdit"));
    travelDateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    travelDateEdit->setCalendarPopup(true);
    travelDateEdit->setToolTip(QStringLiteral("选择乘车日期"));
    saleKindLabel = new QLabel(panel);
    saleKindLabel->setObjectName(QStringLiteral("saleKindLabel"));
    calendarLabel = new QLabel(panel);
    calendarLabel->setObjectName(QStringLiteral("calendarLabel"));
    clockLabel = new QLabel(panel);
    clockLabel->setObjectName(QStringLiteral("clockLabel"));
    clockLabel->setFrameShape(QFrame::Panel);
    clockLabel->setFrameShadow(QFrame::Sunken);
    clockLabel->setMinimumWidth(90);
    clockLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("乘车日期(*)"), panel), 0, 0);
    grid->addWidget(travelDateEdit, 0, 1);
    grid->addWidget(saleKindLabel, 0, 2);
    grid->addWidget(calendarLabel, 0, 3, 1, 3);
    grid->addWidget(clockLabel, 0, 6, 1, 2, Qt::AlignRight);

    stopChoice = new QComboBox(panel);
    stopChoice->setObjectName(QStringLiteral("stopChoice"));
    stopChoice->setMinimumWidth(150);
    allTripsButton = new QRadioButton(QStringLiteral("全部"), panel);
    expressTripsButton = new QRadioButton(QStringLiteral("直达"), panel);
    ordinaryTripsButton = new QRadioButton(QStringLiteral("普通"), panel);
    tripFilterGroup_ = new QButtonGroup(panel);
    auto* filters = new QHBoxLayout;
    for (QRadioButton* filter : {allTripsButton, expressTripsButton, ordinaryTripsButton}) {
        filter->setFocusPolicy(Qt::NoFocus);
        tripFilterGroup_->addButton(filter);
        filters->addWidget(filter);
    }
    allTripsButton->setChecked(true);
    tripCodeEdit = new QLineEdit(panel);
    tripCodeEdit->setObjectName(QStringLiteral("tripCodeEdit"));
    tripCodeEdit->setMaxLength(5);
    tripCodeEdit->setMaximumWidth(80);
    grid->addWidget(new QLabel(QStringLiteral("到站(.)"), panel), 1, 0);
    grid->addWidget(stopChoice, 1, 1);
    grid->addLayout(filters, 1, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("车次(空格)"), panel), 1, 4);
    grid->addWidget(tripCodeEdit, 1, 5);

    stopNameEdit = readOnlyEdit(panel, QStringLiteral("stopNameEdit"));
    departureEdit = readOnlyEdit(panel, QStringLiteral("departureEdit"));
    distanceEdit = readOnlyEdit(panel, QStringLiteral("distanceEdit"));
    fareClassEdit = readOnlyEdit(panel, QStringLiteral("fareClassEdit"));
    routeEdit = readOnlyEdit(panel, QStringLiteral("routeEdit"));
    busEdit = readOnlyEdit(panel, QStringLiteral("busEdit"));
    grid->addWidget(new QLabel(QStringLiteral("站名"), panel), 2, 0);
    grid->addWidget(stopNameEdit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("发车时间"), panel), 2, 2);
    grid->addWidget(departureEdit, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("里程"), panel), 2, 4);
    grid->addWidget(distanceEdit, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("票价类型"), panel), 2, 6);
    grid->addWidget(fareClassEdit, 2, 7);
    grid->addWidget(new QLabel(QStringLiteral("线路"), panel), 3, 0);
    grid->addWidget(routeEdit, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("客车"), panel), 3, 4);
    grid->addWidget(busEdit, 3, 5, 1, 3);
    return panel;
}

QWidget* SaleDeskWindow::buildSalePanel() {
    auto* panel = new QWidget(this);
    panel->setMinimumWidth(320);
    panel->setMaximumWidth(360);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* fares = new QGroupBox(QStringLiteral("票价"), panel);
    auto* fareForm = new QFormLayout(fares);
    fullFareEdit = readOnlyEdit(fares, QStringLiteral("fullFareEdit"));
    halfFareEdit = readOnlyEdit(fares, QStringLiteral("halfFareEdit"));
    fareFloatEdit = readOnlyEdit(fares, QStringLiteral("fareFloatEdit"));
    subtotalEdit = readOnlyEdit(fares, QStringLiteral("subtotalEdit"));
    fullCountSpin = new QSpinBox(fares);
    fullCountSpin->setObjectName(QStringLiteral("fullCountSpin"));
    halfCountSpin = new QSpinBox(fares);
    halfCountSpin->setObjectName(QStringLiteral("halfCountSpin"));
    for (QSpinBox* count : {fullCountSpin, halfCountSpin})
        count->setRange(0, kMostTickets);
    insuranceSwitch = new QPushButton(fares);
    insuranceSwitch->setObjectName(QStringLiteral("insuranceSwitch"));
    insuranceSwitch->setAutoDefault(false);
    insuranceSwitch->setMaximumWidth(60);
    receivedEdit = new QLineEdit(fares);
    receivedEdit->setObjectName(QStringLiteral("receivedEdit"));
    receivedEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), receivedEdit));
    runningTotalEdit = readOnlyEdit(fares, QStringLiteral("runningTotalEdit"));
    fareForm->addRow(QStringLiteral("全票价"), fullFareEdit);
    fareForm->addRow(QStringLiteral("半票价"), halfFareEdit);
    fareForm->addRow(QStringLiteral("浮动%"), fareFloatEdit);
    fareForm->addRow(QStringLiteral("全票数(N)"), fullCountSpin);
    fareForm->addRow(QStringLiteral("半票数"), halfCountSpin);
    fareForm->addRow(QStringLiteral("小计"), subtotalEdit);
    fareForm->addRow(QStringLiteral("保险(B)"), insuranceSwitch);
    fareForm->addRow(QStringLiteral("实收(S)"), receivedEdit);
    fareForm->addRow(QStringLiteral("总计票款(Z)"), runningTotalEdit);
    column->addWidget(fares);

    auto* buttons = new QGridLayout;
    sellButton = new QPushButton(QStringLiteral("售出"), panel);
    sellButton->setObjectName(QStringLiteral("sellButton"));
    continueButton = new QPushButton(QStringLiteral("继续"), panel);
    continueButton->setObjectName(QStringLiteral("continueButton"));
    for (QPushButton* button : {sellButton, continueButton}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(34);
    }
    holdButton = plainButton(QStringLiteral("留位(L)"), QStringLiteral("holdButton"), panel);
    holdButton->setToolTip(QStringLiteral("给特殊人员留票"));
    refundButton = plainButton(QStringLiteral("退票(T)"), QStringLiteral("refundButton"), panel);
    voidTicketsButton = plainButton(QStringLiteral("废票处理"), QStringLiteral("voidTicketsButton"), panel);
    voidTicketsButton->setToolTip(QStringLiteral("增加废票数"));
    buttons->addWidget(sellButton, 0, 0);
    buttons->addWidget(continueButton, 0, 1);
    buttons->addWidget(holdButton, 1, 0);
    buttons->addWidget(refundButton, 1, 1);
    buttons->addWidget(voidTicketsButton, 2, 0);
    column->addLayout(buttons);

    auto* mode = new QGroupBox(QStringLiteral("售票模式"), panel);
    auto* modeRow = new QHBoxLayout(mode);
    localModeButton = new QRadioButton(QStringLiteral("本地"), mode);
    remoteModeButton = new QRadioButton(QStringLiteral("远程"), mode);
    for (QRadioButton* choice : {localModeButton, remoteModeButton}) {
        choice->setFocusPolicy(Qt::NoFocus);
        modeRow->addWidget(choice);
    }
    column->addWidget(mode);

    resultPanel = new QFrame(panel);
    resultPanel->setObjectName(QStringLiteral("resultPanel"));
    resultPanel->setFrameShape(QFrame::Box);
    resultPanel->setAutoFillBackground(true);
    QPalette resultColours = resultPanel->palette();
    resultColours.setColor(QPalette::Window, QColor(0xff, 0xfb, 0xe6));
    resultPanel->setPalette(resultColours);
    auto* resultLines = new QVBoxLayout(resultPanel);
    resultLine = new QLabel(resultPanel);
    timeTakenLine = new QLabel(resultPanel);
    changeDueLine = new QLabel(resultPanel);
    printLine = new QLabel(resultPanel);
    QFont large = resultLine->font();
    large.setPointSize(large.pointSize() + 3);
    large.setBold(true);
    for (QLabel* line : {resultLine, timeTakenLine, changeDueLine, printLine}) {
        line->setFont(large);
        resultLines->addWidget(line);
    }
    printLine->setFont(font());
    printLine->setWordWrap(true);
    column->addWidget(resultPanel);
    column->addStretch(1);
    // The panel comes and goes without moving the controls around it.
    QSizePolicy keepPlace = resultPanel->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    resultPanel->setSizePolicy(keepPlace);
    resultPanel->hide();

    connect(sellButton, &QPushButton::clicked, this, &SaleDeskWindow::sellByCount);
    connect(continueButton, &QPushButton::clicked, this, &SaleDeskWindow::continueSelling);
    connect(holdButton, &QPushButton::clicked, this, &SaleDeskWindow::notInstalled);
    connect(voidTicketsButton, &QPushButton::clicked, this, &SaleDeskWindow::notInstalled);
    connect(refundButton, &QPushButton::clicked, this, &SaleDeskWindow::refund);
    connect(insuranceSwitch, &QPushButton::clicked, this, &SaleDeskWindow::toggleInsurance);
    return panel;
}

void SaleDeskWindow::watchControls() {
    setTabOrder(travelDateEdit, stopChoice);
    setTabOrder(stopChoice, tripCodeEdit);
    setTabOrder(tripCodeEdit, fullCountSpin);
    setTabOrder(fullCountSpin, halfCountSpin);
    setTabOrder(halfCountSpin, insuranceSwitch);
    setTabOrder(insuranceSwitch, receivedEdit);
    setTabOrder(receivedEdit, sellButton);
    setTabOrder(sellButton, continueButton);
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
    connect(travelDateEdit, &QDateEdit::dateChanged, this, &SaleDeskWindow::travelDateChosen);
    connect(stopChoice, &QComboBox::currentIndexChanged, this, &SaleDeskWindow::stopChosen);
    connect(tripFilterGroup_, &QButtonGroup::buttonClicked, this, [this] { stopChoice->setFocus(); });
    connect(fullCountSpin, &QSpinBox::valueChanged, this, &SaleDeskWindow::countsChanged);
    connect(halfCountSpin, &QSpinBox::valueChanged, this, &SaleDeskWindow::countsChanged);
    connect(localModeButton, &QRadioButton::clicked, this, [this] { hintStrip->setText(kLocalModeHint); });
    connect(remoteModeButton, &QRadioButton::clicked, this, [this] { hintStrip->setText(kRemoteModeHint); });
    connect(seatMap, &SeatMapPanel::seatPressed, this, &SaleDeskWindow::seatPressed);
    connect(seatMap, &SeatMapPanel::seatDoubleClicked, this, &SaleDeskWindow::sellSeat);
    connect(seatMap, &SeatMapPanel::seatMenuRequested, this, &SaleDeskWindow::showSeatMenu);
}

bool SaleDeskWindow::openDesk() {
    DeskOpening opening;
    try {
        opening = desk_.open();
        fillStops();
    } catch (const ServerError& error) {
        reportServerError(error);
        return false;
    }
    setWindowTitle(opening.caption);
    insuranceSwitch->setText(opening.insuranceAvailable ? kInsuranceOn : kInsuranceOff);
    insuranceSwitch->setEnabled(opening.insuranceAvailable);
    fareFloatEdit->setText(opening.fareFloatText);
    const SaleMode mode = SaleModeForHost(context_.session().connection.host);
    (mode == SaleMode::Remote ? remoteModeButton : localModeButton)->setChecked(true);
    runningTotalEdit->setText(TwoDecimals(desk_.runningTotal()));
    setSaleButtons(false);
    for (QLineEdit* fare : {fullFareEdit, halfFareEdit, subtotalEdit})
        fare->clear();
    {
        const QSignalBlocker quiet(travelDateEdit);
        travelDateEdit->setDate(desk_.travelDate().date);
    }
    showTravelDate(desk_.travelDate());
    seatMap->paint(desk_.seatMap());
    // The newest tickets are at the bottom; the grid can scroll there once it is laid out.
    QTimer::singleShot(0, ticketGrid, &QTableView::scrollToBottom);
    clockLabel->setText(QTime::currentTime().toString(QStringLiteral("hh:mm.ss")));
    clockTimer_.start();
    context_.listenToDeskReports([this](const QString&) { otherDeskSold(); });
    travelDateEdit->setFocus();
    hintStrip->setText(kDateHint);
    return true;
}

void SaleDeskWindow::done(int result) {
    clockTimer_.stop();
    resultTimer_.stop();
    context_.listenToDeskReports({});
    desk_.close();
    QDialog::done(result);
}

void SaleDeskWindow::fillStops() {
    ClientDataSet& stops = context_.datasets().fares;
    if (!stops.isActive())
        stops.open(context_.server());
    const QSignalBlocker quiet(stopChoice);
    stopChoice->clear();
    for (int row = 0; row < stops.recordCount(); ++row) {
        const RecordView stop = stops.rowAt(row);
        stopChoice->addItem(stop.text(QStringLiteral("站点编号")) + QStringLiteral("  ") +
                            stop.text(QStringLiteral("站点名称")));
    }
    stopChoice->setCurrentIndex(stops.isEmpty() ? -1 : stops.recNo() - 1);
}

void SaleDeskWindow::stopChosen(int index) {
    if (index >= 0)
        context_.datasets().fares.setRecNo(index + 1);
    tripCodeEdit->clear();
    setSaleButtons(false);
}

// Focus arriving from a window switch or a closing pop-up is no entering of the control.
bool SaleDeskWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr || (control != this && control->window() != this))
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && handleKey(control, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        if (control == travelDateEdit)
            enterDate();
        else if (control == stopChoice)
            enterStop();
        else if (control == tripCodeEdit)
            enterTrip();
        else if (control == fullCountSpin)
            enterFullCount();
        else if (control == halfCountSpin)
            enterHalfCount();
        else if (control == receivedEdit)
            enterReceived();
        else
            showHint(control);
    } else if (event->type() == QEvent::FocusOut && control == tripGrid) {
        leaveTripGrid();
    }
    return QDialog::eventFilter(watched, event);
}

void SaleDeskWindow::showHint(QWidget* focused) {
    if (focused == ticketGrid)
        hintStrip->setText(kTicketGridHint);
    else if (focused == sellButton)
        hintStrip->setText(kSellHint);
    else if (focused == continueButton)
        hintStrip->setText(kContinueHint);
    else if (focused == voidTicketsButton)
        hintStrip->setText(kVoidHint);
    else if (focused == insuranceSwitch)
        hintStrip->setText(kInsuranceHint);
}

void SaleDeskWindow::enterDate() {
    tripCodeEdit->clear();
    setSaleButtons(false);
    hintStrip->setText(kDateHint);
}

void SaleDeskWindow::travelDateChosen(QDate date) {
    const TravelDate travel = desk_.chooseTravelDate(date);
    if (travel.date != date) {
        const QSignalBlocker quiet(travelDateEdit);
        travelDateEdit->setDate(travel.date);
    }
    showTravelDate(travel);
}

void SaleDeskWindow::showTravelDate(const TravelDate& travel) {
    saleKindLabel->setText(travel.saleKind);
    calendarLabel->setText(travel.calendarLabel);
}

// A lost server is left for the next one at once: the seller's next try goes there.
void SaleDeskWindow::reportServerError(const ServerError& error) {
    context_.prompter().serverError(error);
    if (!error.isConnectionFailure())
        return;
    try {
        context_.switchServer();
    } catch (const ServerError&) {
        // Nobody answered on the next registration either; the message poll keeps trying.
    }
}

void SaleDeskWindow::enterStop() {
    ClientDataSet& stops = context_.datasets().fares;
    try {
        if (!stops.isActive())
            fillStops();
    } catch (const ServerError& error) {
        reportServerError(error);
    }
    tripCodeEdit->clear();
    travelDateChosen(travelDateEdit->date());
    hintStrip->setText(kStopHint);
    resultPanel->hide();
    setSaleButtons(false);
}

void SaleDeskWindow::enterTrip() {
    holdButton->setEnabled(false);
    resultPanel->hide();
    receivedEdit->setEnabled(true);
    {
        const QSignalBlocker quietFull(fullCountSpin);
        const QSignalBlocker quietHalf(halfCountSpin);
        fullCountSpin->setValue(1);
        halfCountSpin->setValue(0);
    }
    subtotalEdit->setText(TwoDecimals(desk_.subtotal({1, 0})));
    hintStrip->setText(kTripHint);
    ClientDataSet& stops = context_.datasets().fares;
    if (stops.isEmpty()) {
        continueButton->setFocus();
        return;
    }
    TripListing listing;
    try {
        listing = desk_.listTrips(stops.text(QStringLiteral("站点编号")),
                                  stops.text(QStringLiteral("站点名称")), tripFilter());
    } catch (const ServerError& error) {
        reportServerError(error);
        travelDateEdit->setFocus();
        return;
    }
    setSaleButtons(false);
    tripGrid->resizeColumnsToContents();
    if (listing.count == 0) {
        context_.prompter().information(listing.message);
        stopChoice->setFocus();
        return;
    }
    seatArea_->setCurrentWidget(tripGrid);
    tripGrid->selectRow(desk_.tripList().rows().recNo() - 1);
    tripGrid->setFocus();
}

void SaleDeskWindow::leaveTripGrid() {
    seatArea_->setCurrentWidget(seatMap);
}

void SaleDeskWindow::enterFullCount() {
    hintStrip->setText(kFullCountHint);
    const TripSetUp setUp = desk_.setUpTrip();
    if (setUp.failure)
        reportServerError(*setUp.failure);
    else if (!setUp.message.isEmpty())
        context_.prompter().information(setUp.message);
    seatMap->paint(desk_.seatMap());
    showTripDetails();
    setSaleButtons(setUp.sellable);
    switch (setUp.focus) {
        case TripSetUp::Focus::Stop:
            stopChoice->setFocus();
            return;
        case TripSetUp::Focus::Date:
            travelDateEdit->setFocus();
            return;
        case TripSetUp::Focus::Trip:
            tripCodeEdit->setFocus();
            return;
        case TripSetUp::Focus::FullCount:
            break;
    }
    receivedEdit->clear();
    countsChanged();
    fullCountSpin->selectAll();
}

void SaleDeskWindow::showTripDetails() {
    const std::optional<SaleTrip>& trip = desk_.trip();
    if (!trip)
        return;
    const std::optional<TripFares>& fares = desk_.fares();
    tripCodeEdit->setText(trip->trip());
    stopNameEdit->setText(trip->stopName);
    departureEdit->setText(trip->listed.departure);
    distanceEdit->setText(context_.datasets().fares.text(QStringLiteral("路程")));
    fareClassEdit->setText(trip->listed.fareClass);
    routeEdit->setText(trip->listed.route);
    busEdit->setText(trip->busText());
    fullFareEdit->setText(fares ? TwoDecimals(fares->full) : QString());
    halfFareEdit->setText(fares ? TwoDecimals(fares->half) : QString());
    fullCountSpin->setMaximum(std::min(trip->seatCount(), kMostTickets));
    halfCountSpin->setMaximum(std::min(trip->seatCount(), kMostTickets));
}

void SaleDeskWindow::enterHalfCount() {
    hintStrip->setText(kHalfCountHint);
}

void SaleDeskWindow::enterReceived() {
    countsChanged();
    hintStrip->setText(kReceivedHint);
}

void SaleDeskWindow::countsChanged() {
    const TicketCounts counts = desk_.limitCounts({fullCountSpin->value(), halfCountSpin->value()});
    {
        const QSignalBlocker quietFull(fullCountSpin);
        const QSignalBlocker quietHalf(halfCountSpin);
        fullCountSpin->setValue(counts.full);
        halfCountSpin->setValue(counts.half);
    }
    subtotalEdit->setText(TwoDecimals(desk_.subtotal(counts)));
}

TripFilter SaleDeskWindow::tripFilter() const {
    if (expressTripsButton->isChecked())
        return TripFilter::Express;
    if (ordinaryTripsButton->isChecked())
        return TripFilter::Ordinary;
    return TripFilter::All;
}

// The keyboard map: the window sees every key first. Letters work in either case and are
// swallowed; after the map only digits, Tab, Backspace and Enter are typed into the controls.
bool SaleDeskWindow::handleKey(QWidget* target, QKeyEvent* event) {
    const int key = event->key();
    const QString letter = event->text().toUpper();
    if (key == Qt::Key_F11) {
        context_.lockScreen();
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (isEnter(key))
        return pressEnter(target);
    if (letter == u"Z") {
        clearRunningTotal();
    } else if (letter == u"B") {
        toggleInsurance();
    } else if (letter == u"D") {
        chooseSeatToSell();
    } else if (letter == u"H") {
        if (context_.session().module.rights.canEdit) {
            resultPanel->hide();
            notInstalled();
        }
    } else if (letter == u"P") {
        notInstalled();
    } else if (letter == u"T") {
        refund();
    } else if (letter == u"L") {
        if (holdButton->isEnabled())
            holdButton->click();
    } else if (letter == u"N") {
        resultPanel->hide();
        if (fullCountSpin->isEnabled())
            fullCountSpin->setFocus(Qt::TabFocusReason);
    } else if (letter == u"S") {
        if (receivedEdit->isEnabled())
            receivedEdit->setFocus(Qt::TabFocusReason);
    } else if (letter == u" ") {
        if (stopChoice->currentIndex() >= 0 && tripCodeEdit->isEnabled())
            tripCodeEdit->setFocus(Qt::TabFocusReason);
    } else if (letter == u".") {
        stopChoice->setFocus(Qt::TabFocusReason);
    } else if (letter == u"*") {
        travelDateEdit->setFocus(Qt::TabFocusReason);
    } else if (letter == u"-" || letter == u"+") {
        step(target, letter == u"+" ? 1 : -1);
    } else if (target == insuranceSwitch && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        toggleInsurance();
    } else {
        // Keys without a character (arrows, Tab, Backspace) keep their usual meaning; of the
        // characters only digits are typed.
        return !letter.isEmpty() && !(letter.size() == 1 && letter.at(0).isDigit()) &&
               key != Qt::Key_Backspace && key != Qt::Key_Tab;
    }
    return true;
}

bool SaleDeskWindow::pressEnter(QWidget* target) {
    if (target == ticketGrid) {
        notInstalled();
        return true;
    }
    if (auto* button = qobject_cast<QPushButton*>(target); button != nullptr && button != insuranceSwitch) {
        button->click();
        return true;
    }
    if (target == tripCodeEdit && desk_.tripList().current()) {
        tripCodeEdit->setText(desk_.tripList().current()->trip);
    }
    if (target == tripGrid) {
        fullCountSpin->setFocus(Qt::TabFocusReason);
        return true;
    }
    focusNextChild();
    return true;
}

void SaleDeskWindow::step(QWidget* target, int by) {
    if (target == fullCountSpin || target == halfCountSpin) {
        static_cast<QSpinBox*>(target)->stepBy(by);
    } else if (target == stopChoice) {
        const int index = stopChoice->currentIndex() + by;
        if (index >= 0 && index < stopChoice->count())
            stopChoice->setCurrentIndex(index);
    } else if (target == tripGrid || target == tripCodeEdit) {
        moveTripRow(by);
    } else if (target == travelDateEdit) {
        travelDateEdit->setDate(travelDateEdit->date().addDays(by));
    } else if (target == receivedEdit) {
        if (by < 0)
            receivedEdit->backspace();
        else
            fullCountSpin->setFocus(Qt::TabFocusReason);
    } else if (target == insuranceSwitch) {
        toggleInsurance();
    }
}

void SaleDeskWindow::moveTripRow(int by) {
    ClientDataSet& trips = desk_.tripList().rows();
    if (trips.isEmpty())
        return;
    trips.setRecNo(std::clamp(trips.recNo() + by, 1, trips.recordCount()));
    tripGrid->selectRow(trips.recNo() - 1);
    if (tripCodeEdit->hasFocus())
        tripCodeEdit->setText(trips.text(QStringLiteral("车次")));
}

SaleRequest SaleDeskWindow::request() const {
    SaleRequest asked;
    asked.counts = {fullCountSpin->value(), halfCountSpin->value()};
    asked.insurance = insuranceSwitch->isEnabled() && insuranceSwitch->text() == kInsuranceOn;
    asked.received = Money::fromYuan(receivedEdit->text().toLongLong());
    asked.mode = remoteModeButton->isChecked() ? SaleMode::Remote : SaleMode::Local;
    return asked;
}

void SaleDeskWindow::sellByCount() {
    if (desk_.shift().isOpen())
        setSaleButtons(false);
    showSaleResult(desk_.sellByCount(request()));
}

// After a sale the seller goes on with "继续" before the next one: a stray double click on the map
// does not sell again.
void SaleDeskWindow::sellSeat(int seat) {
    if (desk_.shift().isOpen() && !sellButton->isEnabled()) {
        context_.prompter().information(kChooseTripFirst);
        return;
    }
    showSaleResult(desk_.sellSeat(seat, request()));
    continueButton->setFocus(Qt::TabFocusReason);
}

void SaleDeskWindow::chooseSeatToSell() {
    resultPanel->hide();
    if (!sellButton->isEnabled())
        return;
    const std::optional<int> seat = seatNumberDialog_->ask(QStringLiteral("指定座号   售票"));
    if (seat && *seat >= 1 && *seat <= SeatMap::kSeats)
        sellSeat(*seat);
}

void SaleDeskWindow::showSaleResult(const SaleResult& result) {
    if (result.failure)
        reportServerError(*result.failure);
    if (!result.message.isEmpty())
        context_.prompter().information(result.message);
    seatMap->paint(desk_.seatMap());
    if (result.resultLine.isEmpty())
        return;
    resultLine->setText(result.resultLine);
    timeTakenLine->setText(result.timeTaken);
    changeDueLine->setText(result.changeDue);
    printLine->clear();
    if (result.anyWritten()) {
        const bool insuranceSlips =
            context_.systemParameters().insuranceFee != Money() && request().insurance;
        QTimer::singleShot(kPrintDelay, this, [this, insuranceSlips] { printTickets(insuranceSlips); });
    }
    runningTotalEdit->setText(TwoDecimals(desk_.runningTotal()));
    resultPanel->show();
    resultTimer_.start();
    ticketGrid->scrollToBottom();
    if (!result.notice.isEmpty())
        context_.prompter().information(result.notice);
    if (result.anyWritten())
        continueButton->setFocus(Qt::TabFocusReason);
}

void SaleDeskWindow::printTickets(bool insuranceSlips) {
    DeskPrinting& printing = context_.printing();
    printLine->setText(PrintSaleTickets(printing.ticketKit(), printing.insuranceKit(), insuranceSlips));
}

void SaleDeskWindow::seatPressed(int seat) {
    pressedSeat_ = seat;
    resultPanel->hide();
}

void SaleDeskWindow::showSeatMenu(int seat, const QPoint& position) {
    const Session& session = context_.session();
    const SeatMenuEntries entries =
        SeatMenuFor({desk_.seatMap().state(seat), sellButton->isEnabled(), !tripCodeEdit->text().isEmpty(),
                     desk_.shift().isOpen(), session.user.isAdministrator()});
    QMenu menu(this);
    QAction* sell = menu.addAction(QStringLiteral("&1.售出"));
    sell->setEnabled(entries.sell);
    connect(sell, &QAction::triggered, this, [this, seat] {
        if (context_.session().module.rights.canAdd)
            sellSeat(seat);
        else
            context_.prompter().information(kNoSaleRight);
    });
    const std::pair<QString, bool> laterEntries[] = {
        {QStringLiteral("&2.留位"), entries.hold},        {QStringLiteral("&3.售留位"), entries.sellHold},
        {QStringLiteral("&4.退票"), entries.refund},      {QStringLiteral("&5.删除"), entries.remove},
        {QStringLiteral("&6.信息"), entries.information},
    };
    for (const auto& [caption, enabled] : laterEntries) {
        QAction* entry = menu.addAction(caption);
        entry->setEnabled(enabled);
        connect(entry, &QAction::triggered, this, &SaleDeskWindow::notInstalled);
    }
    menu.exec(position);
}

void SaleDeskWindow::showTicketMenu(const QPoint& position) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("&1.重打车票")), &QAction::triggered, this,
            &SaleDeskWindow::notInstalled);
    QAction* insurance = menu.addAction(QStringLiteral("&2.重打保险"));
    insurance->setEnabled(context_.systemParameters().insuranceFee != Money());
    connect(insurance, &QAction::triggered, this, &SaleDeskWindow::notInstalled);
    menu.exec(ticketGrid->viewport()->mapToGlobal(position));
}

void SaleDeskWindow::continueSelling() {
    if (saleKindLabel->text() != kToday)
        travelDateEdit->setFocus(Qt::TabFocusReason);
    else
        tripCodeEdit->setFocus(Qt::TabFocusReason);
}

void SaleDeskWindow::refund() {
    if (!context_.session().module.rights.canDelete)
        context_.prompter().error(kNoRefundRight);
    else
        notInstalled();
}

void SaleDeskWindow::toggleInsurance() {
    if (insuranceSwitch->isEnabled())
        insuranceSwitch->setText(insuranceSwitch->text() == kInsuranceOn ? kInsuranceOff : kInsuranceOn);
}

void SaleDeskWindow::clearRunningTotal() {
    desk_.clearRunningTotal();
    runningTotalEdit->setText(TwoDecimals(desk_.runningTotal()));
}

// Another desk sold or held seats: the chosen trip's map is read again, unless a sale of this desk
// is under way.
void SaleDeskWindow::otherDeskSold() {
    if (context_.session().relay.lockGranted || !desk_.trip())
        return;
    try {
        desk_.reloadSeatMap();
        seatMap->paint(desk_.seatMap());
    } catch (const ServerError& error) {
        hintStrip->setText(QStringLiteral("座位图未能刷新：") + error.message());
    }
}

void SaleDeskWindow::notInstalled() {
    context_.prompter().information(kModuleNotInstalled);
}

void SaleDeskWindow::setSaleButtons(bool enabled) {
    sellButton->setEnabled(enabled);
    holdButton->setEnabled(enabled);
}
