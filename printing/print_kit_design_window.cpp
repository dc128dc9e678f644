/*
 * A modal design dialog for one print kit. It keeps its own copy of the kit's layout and edits it
 * through the settings widgets, the item fields, the item table's context menu, the arrow buttons
 * and drags in the preview. After each change it hands the copy back to the kit and redraws the
 * preview by having the kit compose the current ticket at preview scale. Changes are only possible
 * after the edit button turns editing on; saving sorts the items, writes the layout file and turns
 * editing off. On closing or destruction the kit lets go of its held layout and its data path
 * returns to the default, so unsaved edits are dropped.
 */
#include "printing/print_kit_design_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "printing/kit_page.h"
#include "printing/kit_preview_view.h"
#include "printing/print_engine.h"
#include "printing/print_kit.h"
#include "printing/ticket_record.h"

namespace {

const QStringList kCommands{QStringLiteral("STR"), QStringLiteral("S90"), QStringLiteral("S90F"),
                            QStringLiteral("BAR"), QStringLiteral("BOX"), QStringLiteral("ELL")};
constexpr int kNumberLength = 5;

QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

int numberIn(const QLineEdit* edit) {
    return edit->text().toInt();
}

// Each field is followed by "|", so a ticket of n fields shows n separators, including a trailing
// one.
QString ticketLineText(const QStringList& fields) {
    QString line;
    for (const QString& field : fields)
        line += field + u'|';
    return line;
}

}  // namespace

PrintKitDesignWindow::PrintKitDesignWindow(PrintKit& kit, QWidget* parent) : QDialog(parent), kit_(kit) {
    setWindowTitle(kit_.title());
    setModal(true);
    setMinimumSize(960, 640);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildItemList(), 1);
    left->addWidget(buildItemFields());
    middle->addLayout(left, 0);
    middle->addWidget(buildPreview(), 1);

    editButton_ = new QPushButton(QStringLiteral("设定"));
    saveButton_ = new QPushButton(QStringLiteral("保存"));
    printButton_ = new QPushButton(QStringLiteral("打印"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(editButton_);
    buttons->addWidget(saveButton_);
    buttons->addSpacing(16);
    buttons->addWidget(printButton_);
    // Only the ticket kit gets a pin-test button; for the other kit pinTestButton_ stays null,
    // which the later checks allow for.
    if (kit_.kind() == KitKind::Ticket) {
        pinTestButton_ = new QPushButton(QStringLiteral("断针检测"));
        buttons->addWidget(pinTestButton_);
        connect(pinTestButton_, &QPushButton::clicked, this, &PrintKitDesignWindow::testPins);
    }
    statusLabel_ = new QLabel;
    buttons->addSpacing(16);
    buttons->addWidget(statusLabel_, 1);
    buttons->addWidget(closeButton);
    connect(editButton_, &QPushButton::clicked, this, &PrintKitDesignWindow::startEditing);
    connect(saveButton_, &QPushButton::clicked, this, &PrintKitDesignWindow::save);
    connect(printButton_, &QPushButton::clicked, this, &PrintKitDesignWindow::printTickets);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // With auto-default off, Enter in a number edit only moves the focus and does not click one of
    // these buttons.
    for (QPushButton* button : {editButton_, saveButton_, printButton_, closeButton})
        button->setAutoDefault(false);
    if (pinTestButton_)
        pinTestButton_->setAutoDefault(false);

    auto* root = new QVBoxLayout(this);
    root->addWidget(buildSettings());
    root->addLayout(middle, 1);
    root->addLayout(buttons);

    // The layout is loaded after all widgets exist because the fill methods below write into them.
    // An unusable layout is replaced by the shipped one, which is also given to the kit so that
    // printing and composing use what the dialog shows.
    QString problem;
    if (const KitLayout* held = kit_.layout(problem)) {
        layout_ = *held;
    } else {
        // Problems are gathered here and shown by showEvent once the dialog is on screen.
        openingProblems_ << problem + QStringLiteral("\n将从程序自带的打印样式开始。");
        layout_ = kit_.shippedLayout();
        kit_.setLayout(layout_);
    }
    problem.clear();
    const QStringList ticket = kit_.designTicket(problem);
    if (!problem.isEmpty())
        openingProblems_ << problem;
    fillSettings();
    fillItemTable();
    showTicket(ticket);
    // Must come after showTicket, whose redraw fills boxes_; selectItem reads the box of the
    // selected row from it.
    selectItem(0);
    setEditing(false);
}

PrintKitDesignWindow::~PrintKitDesignWindow() {
    releaseKit();
}

// Releasing here as well as in the destructor covers every way the dialog closes; released_ keeps
// it from happening twice.
void PrintKitDesignWindow::done(int result) {
    releaseKit();
    QDialog::done(result);
}

void PrintKitDesignWindow::releaseKit() {
    if (released_)
        return;
    released_ = true;
    kit_.forgetLayout();
    kit_.setDataPath(kit_.defaultDataPath());
}

void PrintKitDesignWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Taking the list leaves it empty, so the opening problems are shown on the first show only.
    const QStringList problems = std::exchange(openingProblems_, {});
    for (const QString& problem : problems)
        tell(problem);
}

QLineEdit* PrintKitDesignWindow::numberEdit(int maxLength) {
    auto* edit = new QLineEdit;
    edit->setMaxLength(maxLength);
    // The pattern accepts an optional minus sign followed by digits; an empty field or a lone "-"
    // reads as 0 through toInt.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edit));
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(64);
    // Enter moves on to the next field, and leaving the field fires editingFinished, which applies
    // the value.
    connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    return edit;
}

QWidget* PrintKitDesignWindow::buildSettings() {
    auto* group = new QGroupBox(QStringLiteral("打印参数"));
    auto* grid = new QGridLayout(group);
    marginEdit_ = numberEdit(kNumberLength);
    feedBeforeEdit_ = numberEdit(kNumberLength);
    feedAfterEdit_ = numberEdit(kNumberLength);
    pageWidthEdit_ = numberEdit(kNumberLength);
    pageHeightEdit_ = numberEdit(kNumberLength);
    unidirectionalBox_ = new QCheckBox(QStringLiteral("单向打印"));
    turnedBox_ = new QCheckBox(QStringLiteral("枞向打印"));
    modeBox_ = new QComboBox;
    // The combo's index is the mode number, because applySettings stores currentIndex.
    for (const KitMode& mode : kit_.modes())
        modeBox_->addItem(mode.name);
    symbologyBox_ = new QComboBox;
    // The index is stored zero-based as the symbology setting; composePage adds one to turn it
    // into a symbology number.
    symbologyBox_->addItems(kSymbologyNames);
    outputBox_ = new QComboBox;
    outputBox_->setEditable(true);
    // Ports are listed first, then installed printers; the box is editable so a file path can be
    // typed in.
    outputBox_->addItems(PrintEngine::portNames() + kit_.engine().installedPrinters());
    outputBox_->setMinimumWidth(140);
    defaultFontBox_ = new QComboBox;
    defaultFontBox_->setEditable(true);
    // The first entry is the same font name the engine starts with, followed by the system's font
    // families.
    defaultFontBox_->addItems(QStringList{QStringLiteral("宋体")} + QFontDatabase::families());
    defaultFontBox_->setMinimumWidth(140);

    grid->addWidget(caption(QStringLiteral("打印左边界：")), 0, 0);
    grid->addWidget(marginEdit_, 0, 1);
    grid->addWidget(caption(QStringLiteral("打印前走纸：")), 0, 2);
    grid->addWidget(feedBeforeEdit_, 0, 3);
    grid->addWidget(caption(QStringLiteral("打印后走纸：")), 0, 4);
    grid->addWidget(feedAfterEdit_, 0, 5);
    grid->addWidget(caption(QStringLiteral("打印方式：")), 0, 6);
    grid->addWidget(modeBox_, 0, 7);
    grid->addWidget(unidirectionalBox_, 0, 8);
    grid->addWidget(caption(QStringLiteral("打印页面宽：")), 1, 0);
    grid->addWidget(pageWidthEdit_, 1, 1);
    grid->addWidget(caption(QStringLiteral("打印区域高：")), 1, 2);
    grid->addWidget(pageHeightEdit_, 1, 3);
    grid->addWidget(caption(QStringLiteral("打印条码：")), 1, 4);
    grid->addWidget(symbologyBox_, 1, 5);
    grid->addWidget(caption(QStringLiteral("打印输出到：")), 1, 6);
    grid->addWidget(outputBox_, 1, 7);
    grid->addWidget(turnedBox_, 1, 8);
    grid->addWidget(caption(QStringLiteral("默认字体：")), 2, 6);
    grid->addWidget(defaultFontBox_, 2, 7);
    grid->addWidget(new QLabel(QStringLiteral("（长度单位：0.1毫米）")), 2, 0, 1, 4);
    grid->setColumnStretch(9, 1);

    // A change in any settings widget reapplies every setting, not just the one that changed.
    for (QLineEdit* edit : {marginEdit_, feedBeforeEdit_, feedAfterEdit_, pageWidthEdit_, pageHeightEdit_})
        connect(edit, &QLineEdit::editingFinished, this, &PrintKitDesignWindow::applySettings);
    for (QCheckBox* box : {unidirectionalBox_, turnedBox_})
        connect(box, &QCheckBox::toggled, this, &PrintKitDesignWindow::applySettings);
    for (QComboBox* box : {modeBox_, symbologyBox_})
        connect(box, &QComboBox::currentIndexChanged, this, &PrintKitDesignWindow::applySettings);
    // In these editable boxes currentTextChanged fires on every keystroke, so each typed character
    // reapplies the settings and redraws.
    for (QComboBox* box : {outputBox_, defaultFontBox_})
        connect(box, &QComboBox::currentTextChanged, this, &PrintKitDesignWindow::applySettings);
    return group;
}

QWidget* PrintKitDesignWindow::buildItemList() {
    itemTable_ = new QTableWidget(0, 3);
    itemTable_->setHorizontalHeaderLabels(
        {QStringLiteral("项目"), QStringLiteral("命令"), QStringLiteral("表达式")});
    itemTable_->verticalHeader()->hide();
    itemTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    itemTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    itemTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itemTable_->horizontalHeader()->setStretchLastSection(true);
    itemTable_->setColumnWidth(0, 48);
    itemTable_->setColumnWidth(1, 56);
    itemTable_->setMinimumWidth(330);
    itemTable_->setContextMenuPolicy(Qt::CustomContextMenu);

    itemMenu_ = new QMenu(this);
    const std::vector<NewItemEntry>& entries = NewItemEntries();
    for (int entry = 0; entry < static_cast<int>(entries.size()); ++entry) {
        QAction* action = itemMenu_->addAction(entries[entry].caption);
        // The entry index is captured so that each action adds its own kind of item.
        connect(action, &QAction::triggered, this, [this, entry] { addItem(entry); });
        addItemActions_.push_back(action);
    }
    itemMenu_->addSeparator();
    deleteItemAction_ = itemMenu_->addAction(kDeleteItemCaption);
    connect(deleteItemAction_, &QAction::triggered, this, &PrintKitDesignWindow::deleteItem);
    connect(itemTable_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { itemMenu_->popup(itemTable_->viewport()->mapToGlobal(at)); });
    // The new row is the first argument. It is ignored while filling_ is set, so row changes made
    // by code do not re-enter selectItem.
    connect(itemTable_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_)
            selectItem(row);
    });
    return itemTable_;
}

QWidget* PrintKitDesignWindow::buildItemFields() {
    auto* group = new QGroupBox(QStringLiteral("项目内容"));
    auto* grid = new QGridLayout(group);
    commandBox_ = new QComboBox;
    commandBox_->setEditable(true);
    commandBox_->addItems(kCommands);
    xLabel_ = caption(QString());
    yLabel_ = caption(QString());
    sizeLabel_ = caption(QString());
    styleLabel_ = caption(QString());
    xEdit_ = numberEdit(kNumberLength);
    yEdit_ = numberEdit(kNumberLength);
    sizeEdit_ = numberEdit(kNumberLength);
    styleEdit_ = numberEdit(kNumberLength);
    expressionButton_ = new QPushButton(QStringLiteral("表达式"));
    expressionButton_->setAutoDefault(false);
    expressionEdit_ = new QLineEdit;
    // The length limit and the validator keep the text storable in one field of the layout file.
    expressionEdit_->setMaxLength(kItemExpressionLength);
    // "|" separates the fields of the layout file.
    expressionEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), this));
    // The filter catches double-clicks on the expression so they open the field list; see
    // eventFilter.
    expressionEdit_->installEventFilter(this);
    fontEdit_ = new QLineEdit;
    fontEdit_->setMaxLength(kItemFontLength);
    fontEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), this));
    fontEdit_->setPlaceholderText(QStringLiteral("（默认字体）"));

    grid->addWidget(caption(QStringLiteral("命令")), 0, 0);
    grid->addWidget(commandBox_, 0, 1);
    grid->addWidget(xLabel_, 1, 0);
    grid->addWidget(xEdit_, 1, 1);
    grid->addWidget(yLabel_, 1, 2);
    grid->addWidget(yEdit_, 1, 3);
    grid->addWidget(sizeLabel_, 2, 0);
    grid->addWidget(sizeEdit_, 2, 1);
    grid->addWidget(styleLabel_, 2, 2);
    grid->addWidget(styleEdit_, 2, 3);
    grid->addWidget(expressionButton_, 3, 0);
    grid->addWidget(expressionEdit_, 3, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("特殊字体")), 4, 0);
    grid->addWidget(fontEdit_, 4, 1, 1, 3);

    auto* arrows = new QHBoxLayout;
    arrows->addWidget(new QLabel(QStringLiteral("微调位置：")));
    const std::pair<NudgeDirection, Qt::ArrowType> directions[] = {{NudgeDirection::Left, Qt::LeftArrow},
                                                                   {NudgeDirection::Right, Qt::RightArrow},
                                                                   {NudgeDirection::Up, Qt::UpArrow},
                                                                   {NudgeDirection::Down, Qt::DownArrow}};
    for (const auto& [direction, arrow] : directions) {
        auto* button = new QToolButton;
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        // Auto-repeat means holding an arrow down nudges the selected item again and again.
        connect(button, &QToolButton::clicked, this, [this, direction] {
            moveSelected([direction](KitItem& item) { NudgeKitItem(item, direction); });
        });
        arrows->addWidget(button);
        arrowButtons_.push_back(button);
    }
    arrows->addStretch(1);
    grid->addLayout(arrows, 5, 0, 1, 4);

    for (QLineEdit* edit : {xEdit_, yEdit_, sizeEdit_, styleEdit_, expressionEdit_, fontEdit_})
        connect(edit, &QLineEdit::editingFinished, this, &PrintKitDesignWindow::applyItemFields);
    connect(commandBox_, &QComboBox::currentTextChanged, this, &PrintKitDesignWindow::applyItemFields);
    connect(expressionButton_, &QPushButton::clicked, this, &PrintKitDesignWindow::showFieldList);
    return group;
}

QWidget* PrintKitDesignWindow::buildPreview() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral("打印预览（50%）"));
    auto* inside = new QVBoxLayout(group);
    preview_ = new KitPreviewView;
    inside->addWidget(preview_, 1);
    auto* ticketRow = new QHBoxLayout;
    ticketLine_ = new QLineEdit;
    ticketLine_->setReadOnly(true);
    dataFileButton_ = new QPushButton(QStringLiteral("打印文件"));
    dataFileButton_->setAutoDefault(false);
    ticketRow->addWidget(new QLabel(QStringLiteral("打印数据：")));
    ticketRow->addWidget(ticketLine_, 1);
    ticketRow->addWidget(dataFileButton_);
    inside->addLayout(ticketRow);
    column->addWidget(group, 1);
    connect(preview_, &KitPreviewView::pagePressed, this, &PrintKitDesignWindow::selectAt);
    // A drag in the preview moves the selected item by handing the movement to DragKitItem; it
    // does nothing outside editing.
    connect(preview_, &KitPreviewView::frameDragged, this, [this](QPoint movement) {
        moveSelected([movement](KitItem& item) { DragKitItem(item, movement.x(), movement.y()); });
    });
    connect(dataFileButton_, &QPushButton::clicked, this, &PrintKitDesignWindow::chooseDataFileFromDialog);
    if (kit_.kind() == KitKind::Ticket) {
        auto* help = new QLabel(kKitParameterHelp);
        help->setWordWrap(true);
        help->setFrameShape(QFrame::StyledPanel);
        help->setMargin(6);
        column->addWidget(help);
    }
    return panel;
}

QToolButton* PrintKitDesignWindow::arrowButton(NudgeDirection direction) const {
    // arrowButtons_ was filled in the order Left, Right, Up, Down, and this lookup relies on that
    // order matching the enumeration's values.
    return arrowButtons_.at(static_cast<size_t>(direction));
}

int PrintKitDesignWindow::currentItem() const {
    const int row = itemTable_->currentRow();
    // A row with no matching layout item counts as no selection, -1, as can happen while the table
    // is being refilled.
    return row >= 0 && row < static_cast<int>(layout_.items.size()) ? row : -1;
}

void PrintKitDesignWindow::selectItem(int row) {
    // filling_ stops the table's currentCellChanged from calling selectItem again.
    filling_ = true;
    itemTable_->setCurrentCell(row, 0);
    filling_ = false;
    fillItemFields();
    // boxes_ holds one box per item in layout order, so a row number indexes it directly.
    preview_->setFrame(currentItem() >= 0 ? boxes_.at(currentItem()) : QRect());
}

void PrintKitDesignWindow::selectAt(QPoint pagePixel) {
    // Searches from the last item to the first so the item drawn on top wins. Each box is widened
    // by 2 pixels on every side so thin lines can still be hit.
    for (int row = static_cast<int>(boxes_.size()) - 1; row >= 0; --row) {
        if (boxes_[row].adjusted(-2, -2, 2, 2).contains(pagePixel)) {
            // Clicking the item that is already selected keeps the selection as it is.
            if (row != currentItem())
                selectItem(row);
            return;
        }
    }
}

void PrintKitDesignWindow::showTicket(const QStringList& fields) {
    ticket_ = fields;
    ticketLine_->setText(ticketLineText(fields));
    ticketLine_->setCursorPosition(0);
    redraw();
}

void PrintKitDesignWindow::fillSettings() {
    // Signals are blocked while the widgets are filled; otherwise each setter would fire
    // applySettings and store values that are only partly filled in.
    const QSignalBlocker blockers[] = {
        QSignalBlocker(marginEdit_),    QSignalBlocker(feedBeforeEdit_), QSignalBlocker(feedAfterEdit_),
        QSignalBlocker(pageWidthEdit_), QSignalBlocker(pageHeightEdit_), QSignalBlocker(unidirectionalBox_),
        QSignalBlocker(turnedBox_),     QSignalBlocker(modeBox_),        QSignalBlocker(symbologyBox_),
        QSignalBlocker(outputBox_),     QSignalBlocker(defaultFontBox_)};
    const KitSettings& s = layout_.settings;
    marginEdit_->setText(QString::number(s.leftMargin));
    feedBeforeEdit_->setText(QString::number(s.feedBefore));
    feedAfterEdit_->setText(QString::number(s.feedAfter));
    pageWidthEdit_->setText(QString::number(s.pageWidth));
    pageHeightEdit_->setText(QString::number(s.pageHeight));
    unidirectionalBox_->setChecked(s.unidirectional);
    turnedBox_->setChecked(s.turned);
    modeBox_->setCurrentIndex(s.mode);
    symbologyBox_->setCurrentIndex(s.symbology);
    outputBox_->setCurrentText(s.outputTarget);
    defaultFontBox_->setCurrentText(s.defaultFont);
}

void PrintKitDesignWindow::applySettings() {
    KitSettings& s = layout_.settings;
    s.leftMargin = numberIn(marginEdit_);
    s.feedBefore = numberIn(feedBeforeEdit_);
    s.feedAfter = numberIn(feedAfterEdit_);
    s.pageWidth = numberIn(pageWidthEdit_);
    s.pageHeight = numberIn(pageHeightEdit_);
    s.unidirectional = unidirectionalBox_->isChecked();
    s.turned = turnedBox_->isChecked();
    s.mode = modeBox_->currentIndex();
    s.symbology = symbologyBox_->currentIndex();
    s.outputTarget = outputBox_->currentText().trimmed();
    s.defaultFont = defaultFontBox_->currentText().trimmed();
    // The kit gets the copy after every change, so printing and composing use edits that are not
    // saved yet.
    kit_.setLayout(layout_);
    redraw();
}

void PrintKitDesignWindow::fillItemTable() {
    filling_ = true;
    // The selection stays on the same row number, clamped to the new last row. For example, row 5
    // of a table that now has 3 rows becomes row 2, and an empty table gets row -1.
    const int row = itemTable_->currentRow();
    itemTable_->setRowCount(static_cast<int>(layout_.items.size()));
    for (int at = 0; at < itemTable_->rowCount(); ++at) {
        const KitItem& item = layout_.items[at];
        const QString cells[] = {item.number, item.command, item.expression};
        for (int column = 0; column < 3; ++column)
            itemTable_->setItem(at, column, new QTableWidgetItem(cells[column]));
    }
    itemTable_->setCurrentCell(std::min(row, itemTable_->rowCount() - 1), 0);
    filling_ = false;
}

void PrintKitDesignWindow::fillItemFields() {
    const int row = currentItem();
    // With nothing selected, the fields show the captions and values of an empty item.
    const KitItem item = row >= 0 ? layout_.items[row] : KitItem{};
    const ItemFieldCaptions captions = FieldCaptionsFor(item.command);
    xLabel_->setText(captions.x);
    yLabel_->setText(captions.y);
    sizeLabel_->setText(captions.size);
    styleLabel_->setText(captions.style);
    const QSignalBlocker blockers[] = {QSignalBlocker(commandBox_), QSignalBlocker(xEdit_),
                                       QSignalBlocker(yEdit_),      QSignalBlocker(sizeEdit_),
                                       QSignalBlocker(styleEdit_),  QSignalBlocker(expressionEdit_),
                                       QSignalBlocker(fontEdit_)};
    commandBox_->setCurrentText(item.command);
    xEdit_->setText(QString::number(item.x));
    yEdit_->setText(QString::number(item.y));
    sizeEdit_->setText(QString::number(item.size));
    styleEdit_->setText(QString::number(item.style));
    expressionEdit_->setText(item.expression);
    fontEdit_->setText(item.font);
    // Reapplies the enabled states, because the new item's command decides which fields it uses.
    setEditing(editing_);
}

void PrintKitDesignWindow::applyItemFields() {
    const int row = currentItem();
    // Does nothing outside editing or without a selection; save calls this while editing is still
    // on, so pending text is kept.
    if (!editing_ || row < 0)
        return;
    KitItem& item = layout_.items[row];
    const KitItem before = item;
    // Commands are trimmed and upper-cased, so "str " is stored as STR.
    item.command = commandBox_->currentText().trimmed().toUpper();
    item.x = numberIn(xEdit_);
    item.y = numberIn(yEdit_);
    item.size = numberIn(sizeEdit_);
    item.style = numberIn(styleEdit_);
    item.expression = expressionEdit_->text().trimmed();
    item.font = fontEdit_->text().trimmed();
    // editingFinished also fires when focus leaves a field without any change; returning here
    // avoids a table rebuild and a redraw.
    if (item == before)
        return;
    kit_.setLayout(layout_);
    fillItemTable();
    // A new command changes the captions and which fields are enabled, so the fields are filled
    // again.
    if (item.command != before.command)
        fillItemFields();
    redraw();
}

void PrintKitDesignWindow::setEditing(bool on) {
    editing_ = on;
    // The settings widgets are enabled only while editing; applySettings itself does not check
    // editing_.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             marginEdit_, feedBeforeEdit_, feedAfterEdit_, pageWidthEdit_, pageHeightEdit_,
             unidirectionalBox_, turnedBox_, modeBox_, symbologyBox_, outputBox_, defaultFontBox_}) {
        widget->setEnabled(on);
    }
    const bool itemChosen = currentItem() >= 0;
    const ItemFieldCaptions captions =
        FieldCaptionsFor(itemChosen ? layout_.items[currentItem()].command : QString());
    for (QWidget* widget :
         std::initializer_list<QWidget*>{commandBox_, xEdit_, yEdit_, sizeEdit_, styleEdit_})
        widget->setEnabled(on && itemChosen);
    // The expression and font fields also need the command's captions to say the command uses
    // them.
    expressionEdit_->setEnabled(on && itemChosen && captions.usesExpression);
    fontEdit_->setEnabled(on && itemChosen && captions.usesFont);
    for (QToolButton* button : arrowButtons_)
        button->setEnabled(on && itemChosen);
    for (QAction* action : addItemActions_)
        action->setEnabled(on);
    preview_->setDraggable(on);
    editButton_->setEnabled(!on);
    saveButton_->setEnabled(on);
}

void PrintKitDesignWindow::startEditing() {
    setEditing(true);
}

bool PrintKitDesignWindow::saveToFile() {
    const int row = currentItem();
    const KitItem selected = row >= 0 ? layout_.items[row] : KitItem{};
    // Sorting can move the selected item, so it is found again by value. If it is not found, as
    // after a delete, the old row number is clamped to the last item.
    SortKitItems(layout_.items);
    kit_.setLayout(layout_);
    fillItemTable();
    const auto found = std::find(layout_.items.begin(), layout_.items.end(), selected);
    selectItem(found == layout_.items.end() ? std::min(row, static_cast<int>(layout_.items.size()) - 1)
                                            : static_cast<int>(found - layout_.items.begin()));
    QString problem;
    // On failure the message is shown and the status label keeps its previous text.
    if (!kit_.saveLayout(problem)) {
        tell(problem);
        return false;
    }
    statusLabel_->setText(QStringLiteral("已保存到 %1").arg(kit_.layoutFileName()));
    return true;
}

void PrintKitDesignWindow::save() {
    // Pending edits are applied before editing is turned off, because applyItemFields ignores
    // everything once editing_ is false.
    applySettings();
    applyItemFields();
    setEditing(false);
    saveToFile();
    redraw();
}

// Adding and deleting items save the layout file at once and keep the dialog in editing.
void PrintKitDesignWindow::commitAndEdit() {
    saveToFile();
    redraw();
    setEditing(true);
}

void PrintKitDesignWindow::addItem(int entry) {
    if (!editing_)
        return;
    layout_.items.push_back(NewKitItem(NewItemEntries().at(entry), layout_.items));
    const KitItem added = layout_.items.back();
    commitAndEdit();
    // Saving sorts the items, so the new item's row is looked up again; when an identical item
    // already exists, the first match is selected.
    const auto found = std::find(layout_.items.begin(), layout_.items.end(), added);
    selectItem(static_cast<int>(found - layout_.items.begin()));
}

void PrintKitDesignWindow::deleteItem() {
    const int row = currentItem();
    if (row < 0)
        return;
    // Deleting is saved at once. The old selection is then gone, so saveToFile clamps the row; for
    // example, deleting row 3 of 4 items selects row 2.
    layout_.items.erase(layout_.items.begin() + row);
    commitAndEdit();
}

void PrintKitDesignWindow::moveSelected(const std::function<void(KitItem&)>& move) {
    const int row = currentItem();
    if (!editing_ || row < 0)
        return;
    move(layout_.items[row]);
    kit_.setLayout(layout_);
    fillItemFields();
    redraw();
}

void PrintKitDesignWindow::redraw() {
    // Composing replaces the engine's page, so the preview shows the same engine page image that
    // printing uses.
    boxes_ = kit_.composePage(ticket_, kPreviewScale, kBlackColour);
    preview_->setPage(kit_.engine().pageImage());
    preview_->setFrame(currentItem() >= 0 ? boxes_.at(currentItem()) : QRect());
}

void PrintKitDesignWindow::printTickets() {
    // The on-screen values are applied first so the run prints with them.
    applySettings();
    applyItemFields();
    const PrintRunResult result = kit_.printBatch();
    if (!result.printed())
        tell(result.problem);
    else
        statusLabel_->setText(QStringLiteral("已打印 %1 张").arg(result.pagesPrinted));
    // The run may have switched a driver mode without a printer to direct printing.
    QString problem;
    // The settings are read back because choosePrinterAndMode may have reset the mode in the kit's
    // held layout.
    if (const KitLayout* printed = kit_.layout(problem))
        layout_.settings = printed->settings;
    fillSettings();
    const std::optional<QStringList> lines = ReadTicketLines(kit_.dataPath(), problem);
    // After a run the preview shows the data file's first ticket again, or keeps the current
    // ticket when there is none to read.
    showTicket(lines && !lines->isEmpty() ? TicketRecordFields(lines->first()) : ticket_);
}

void PrintKitDesignWindow::chooseDataFileFromDialog() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打印文件"),
                                                      QFileInfo(kit_.dataPath()).absolutePath(),
                                                      QStringLiteral("文本文件 (*.TXT)"));
    if (!path.isEmpty())
        chooseDataFile(path);
}

void PrintKitDesignWindow::chooseDataFile(const QString& path) {
    // The kit's data path changes even when the chosen file then cannot be read.
    kit_.setDataPath(path);
    QString problem;
    const std::optional<QStringList> lines = ReadTicketLines(path, problem);
    if (!lines) {
        tell(problem);
        return;
    }
    // An empty file shows a ticket with no fields.
    showTicket(lines->isEmpty() ? QStringList() : TicketRecordFields(lines->first()));
    printButton_->setEnabled(true);
}

void PrintKitDesignWindow::testPins() {
    applySettings();
    // Settings are applied first so the test uses the output target and mode shown in the dialog.
    if (!kit_.printPinTest())
        tell(QStringLiteral("注意：只有选“直接打印”方式，才可使用此功能。"));
}

void PrintKitDesignWindow::showFieldList() {
    tell(TicketFieldListText(ticket_));
}

bool PrintKitDesignWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == expressionEdit_ && event->type() == QEvent::MouseButtonDblClick) {
        showFieldList();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PrintKitDesignWindow::tell(const QString& text) {
    // When messages_ is set, the text goes to it instead of a message box.
    if (messages_)
        messages_(text);
    else
        QMessageBox::information(this, kit_.title(), text);
}
