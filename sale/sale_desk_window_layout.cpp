/*
 * Builds every widget of the sale desk window and connects them to the window's slots. buildWindow
 * lays out the page. It calls buildChoicePanel for the date, stop and trip controls and
 * buildSalePanel for the fares, counts, money and buttons. It puts the seat map and the trip grid
 * as two pages of one stacked area and adds the recent-ticket grid and the hint strip below. The
 * trip grid reads the desk's trip list through SaleTripGridModel, and picking a row there moves
 * the desk's current trip record. watchControls uses the widget pointers that buildWindow stores,
 * so it only has something to act on after buildWindow has run.
 */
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
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/station_datasets.h"
#include "shell/system_parameters.h"

// How the sale desk window is laid out: the choice of date, stop and trip on top, the trip list
// and the seat map below it, the fares, counts, money and buttons on the right, the last tickets
// at the bottom.

namespace {

// watchControls puts this text into the hint strip when 本地 is clicked. The remote text below
// carries the same two sentences, with the remote one first.
const QString kLocalModeHint = QStringLiteral(
    "本地模式，适用内网，可以减轻服务器负荷，提高整体效率。远程模式，适用外网，可以减轻网络负担，加快远程售票"
    "速度。");
const QString kRemoteModeHint = QStringLiteral(
    "远程模式，适用外网，可以减轻网络负担，加快远程售票速度。本地模式，适用内网，可以减轻服务器负荷，提高整体"
    "效率。");

// The trip list as the grid shows it: the grid's own titles, the first seat and the plate hidden
// by the view, and a trip without seats left in red.
class SaleTripGridModel : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only horizontal display titles are changed. The match is on the dataset's own title, so
    // columnOf, which reads the base titles, still finds 时间 rather than 发车时间.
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

    // Every cell of a row turns red, not just the seat count. Toolbar colour for other rows and
    // every other role passes through from the source. When there is no 剩余 column, seatsLeft gives
    // -1 and no row is red.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ForegroundRole && seatsLeft(index.row()) == 0)
            return QColor(Qt::red);
        return QIdentityProxyModel::data(index, role);
    }

    // Linear search over the unrenamed source titles, so callers pass dataset field names. Returns
    // -1 when no title matches, for example before the model has any columns.
    int columnOf(const QString& field) const {
        for (int column = 0; column < columnCount(); ++column) {
            if (QIdentityProxyModel::headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == field)
                return column;
        }
        return -1;
    }

  private:
    // The column is looked up again on every call, so each foreground query scans the headers. An
    // empty or non-numeric cell converts to 0 and so also paints the row red.
    int seatsLeft(int row) const {
        const int column = columnOf(QStringLiteral("剩余"));
        return column < 0 ? -1 : index(row, column).data().toInt();
    }
};

// A display-only field. With no focus policy it is skipped by Tab and clicks, so keyboard flow
// moves only through the input controls set in watchControls.
QLineEdit* readOnlyEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// Kept out of focus and not auto-default, so Tab never lands on it and Enter pressed elsewhere
// does not fire it. It is reached by clicking or from code.
QPushButton* plainButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The outer column has two parts: a stretching upper row (the left column with the stacked area,
// and the fixed-width sale panel), then the recent tickets and the hint strip at their own
// heights.
void SaleDeskWindow::buildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(6);
    auto* upper = new QHBoxLayout;
    upper->setSpacing(8);

    auto* left = new QVBoxLayout;
    left->addWidget(buildChoicePanel());
    // Pages are added in order, seat map first, so the stacked area shows the seat map until
    // something switches it to the trip grid.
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
    // Rows 22 pixels high in a grid held between 120 and 140 pixels tall, so only a few recent
    // tickets show without scrolling.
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

    // The window owns both models through unique_ptr and the views only point at them, so the
    // models must outlive the grids. Each model wraps the desk's row set: pending tickets for the
    // lower grid, the trip list for the upper one.
    ticketModel_ = std::make_unique<DataSetModel>(desk_.pendingTickets().rows());
    ticketGrid->setModel(ticketModel_.get());
    tripModel_ = std::make_unique<DataSetModel>(desk_.tripList().rows());
    // Parented to the window, so Qt deletes the proxy with it. The grid sees renamed titles and
    // red rows through it, while the dataset stays unchanged.
    auto* tripView = new SaleTripGridModel(this);
    tripView->setSourceModel(tripModel_.get());
    tripGrid->setModel(tripView);
    // Columns are hidden by their title, not their position, because the dataset decides the
    // column order.
    for (const QString& hidden : {QStringLiteral("起始座号"), QStringLiteral("客车牌号")})
        tripGrid->setColumnHidden(tripView->columnOf(hidden), true);
    // After every reset the positions of the two hidden columns are found again from their titles
    // and hidden once more, so a reloaded trip list does not show them.
    connect(tripModel_.get(), &QAbstractItemModel::modelReset, this, [this, tripView] {
        for (const QString& hidden : {QStringLiteral("起始座号"), QStringLiteral("客车牌号")})
            tripGrid->setColumnHidden(tripView->columnOf(hidden), true);
    });
    // View rows count from 0 and the dataset's record number counts from 1. Selecting the third
    // row (row 2) sets record 3. An invalid current index, such as after the selection is cleared,
    // leaves the record where it was.
    connect(tripGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    desk_.tripList().rows().setRecNo(current.row() + 1);
            });
    // A double click reprints the current ticket. A right click opens showTicketMenu at the click
    // position, which CustomContextMenu hands over.
    connect(ticketGrid, &QTableView::doubleClicked, this, &SaleDeskWindow::reprintTicket);
    connect(ticketGrid, &QWidget::customContextMenuRequested, this, &SaleDeskWindow::showTicketMenu);
}

// A grid of four rows and up to eight columns. Row 0 holds the date, sale kind, calendar text and
// clock. Row 1 holds the stop, the trip filter and the trip code. Rows 2 and 3 hold read-only
// details of the chosen trip.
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
    // A sunken panel at least 90 pixels wide, centred and pushed to the right edge across two
    // columns, so changing time text does not shift the row.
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
    // The three filters share one exclusive group with 全部 checked at the start. watchControls
    // sends focus back to stopChoice whenever any filter is clicked.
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
    // A trip code holds at most five characters.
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

// The right-hand column, kept between 320 and 360 pixels wide so the left side takes the rest of
// the width.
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
    // Each count on its own runs from 0 to SeatMap::kSeats.
    for (QSpinBox* count : {fullCountSpin, halfCountSpin})
        count->setRange(0, SeatMap::kSeats);
    // Created without a caption, so whatever sets its text elsewhere decides what it shows.
    insuranceSwitch = new QPushButton(fares);
    insuranceSwitch->setObjectName(QStringLiteral("insuranceSwitch"));
    insuranceSwitch->setAutoDefault(false);
    insuranceSwitch->setMaximumWidth(60);
    receivedEdit = new QLineEdit(fares);
    receivedEdit->setObjectName(QStringLiteral("receivedEdit"));
    // The validator matches the whole text, so the received amount is empty or up to six digits.
    // Entries like 100 are accepted, while 12.5 or -3 are not.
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
    // Unlike plainButton, these two keep their focus, so they can sit at the end of the tab chain.
    // They are still not auto-default.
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

    // autoFillBackground is needed for the palette's Window colour to actually paint the frame
    // pale yellow.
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
    // All four lines get the enlarged bold font first. printLine is then set back to the window's
    // normal font and wraps, so longer print text stays inside the panel's width.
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
    // Starts hidden. Because its size is kept when hidden, the stretch below does not move when
    // the panel appears.
    resultPanel->hide();

    connect(sellButton, &QPushButton::clicked, this, &SaleDeskWindow::sellByCount);
    connect(continueButton, &QPushButton::clicked, this, &SaleDeskWindow::continueSelling);
    connect(holdButton, &QPushButton::clicked, this, &SaleDeskWindow::holdByCount);
    connect(voidTicketsButton, &QPushButton::clicked, this, &SaleDeskWindow::addVoidTickets);
    connect(refundButton, &QPushButton::clicked, this, &SaleDeskWindow::refund);
    connect(insuranceSwitch, &QPushButton::clicked, this, &SaleDeskWindow::toggleInsurance);
    return panel;
}

// The tab chain runs from the date through the counts, insurance and received amount to sellButton
// and continueButton. Controls outside the chain are reached by clicking.
void SaleDeskWindow::watchControls() {
    setTabOrder(travelDateEdit, stopChoice);
    setTabOrder(stopChoice, tripCodeEdit);
    setTabOrder(tripCodeEdit, fullCountSpin);
    setTabOrder(fullCountSpin, halfCountSpin);
    setTabOrder(halfCountSpin, insuranceSwitch);
    setTabOrder(insuranceSwitch, receivedEdit);
    setTabOrder(receivedEdit, sellButton);
    setTabOrder(sellButton, continueButton);
    // findChildren returns only the widgets that exist now, including grids and read-only fields.
    // Any widget created later does not pass through the window's event filter.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
    connect(travelDateEdit, &QDateEdit::dateChanged, this, &SaleDeskWindow::travelDateChosen);
    // currentIndexChanged also fires when code changes or refills the combo box, not only when a
    // person picks a stop.
    connect(stopChoice, &QComboBox::currentIndexChanged, this, &SaleDeskWindow::stopChosen);
    connect(tripFilterGroup_, &QButtonGroup::buttonClicked, this, [this] { stopChoice->setFocus(); });
    // Both counts feed one slot, which gets the value of whichever spin changed.
    connect(fullCountSpin, &QSpinBox::valueChanged, this, &SaleDeskWindow::countsChanged);
    connect(halfCountSpin, &QSpinBox::valueChanged, this, &SaleDeskWindow::countsChanged);
    connect(localModeButton, &QRadioButton::clicked, this, [this] { hintStrip->setText(kLocalModeHint); });
    connect(remoteModeButton, &QRadioButton::clicked, this, [this] { hintStrip->setText(kRemoteModeHint); });
    connect(seatMap, &SeatMapPanel::seatPressed, this, &SaleDeskWindow::seatPressed);
    connect(seatMap, &SeatMapPanel::seatDoubleClicked, this, &SaleDeskWindow::sellSeat);
    connect(seatMap, &SeatMapPanel::seatMenuRequested, this, &SaleDeskWindow::showSeatMenu);
}
