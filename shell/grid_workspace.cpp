/*
 * Builds and runs the grid workspace: a title strip of tool buttons, a title label and period
 * pickers, an information strip, the record grid and its context menu. open() takes ownership of a
 * GridModule and reads its rows. It then wraps the module's data set in a DataSetModel and keeps
 * the grid selection and the data set cursor in step in both directions. Buttons, menu entries,
 * double-clicks and most keys end in runToolAction. It checks the button and the session's rights,
 * lets the module act, and falls back to runGenericAction. close() drops the model and the module,
 * so later calls guard against a null module_.
 */
#include "shell/grid_workspace.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "server_access/client_dataset.h"
#include "server_access/dataset_model.h"
#include "server_access/record_view.h"
#include "server_access/server_error.h"
#include "shell/desk_area.h"
#include "shell/desk_context.h"
#include "shell/desk_printing.h"
#include "shell/grid_dialogs.h"
#include "shell/grid_module.h"
#include "shell/grid_search.h"
#include "shell/prompter.h"
#include "shell/record_deletion.h"
#include "shell/row_step_keys.h"
#include "shell/session.h"

namespace {

constexpr int kTitleStripHeight = 33;
constexpr int kToolButtonWidth = 31;
constexpr int kParameterControlsFromRight = 110;
constexpr int kRowHeight = 22;
constexpr int kColumnPadding = 16;
// The year box offers this many years, newest first: for year Y, the items run from Y down to Y-6.
constexpr int kYearsOffered = 7;

}  // namespace

GridWorkspace::GridWorkspace(DeskContext& desk, DeskArea& deskArea, QWidget* titleStripParent)
    : QObject(titleStripParent), desk_(desk) {
    buildTitleStrip(titleStripParent);
    buildGrid(deskArea);
    // Must come after buildGrid: the menu is parented to grid_ and listens to its context-menu
    // signal.
    buildGridMenu();
}

// Defined here, where DataSetModel and GridModule are complete types, so the unique_ptr members
// can delete them.
GridWorkspace::~GridWorkspace() = default;

void GridWorkspace::buildTitleStrip(QWidget* parent) {
    titleStrip_ = new QWidget(parent);
    titleStrip_->setObjectName(QStringLiteral("titleStrip"));
    titleStrip_->setFixedHeight(kTitleStripHeight);
    titleStrip_->setAttribute(Qt::WA_StyledBackground);
    titleStrip_->setStyleSheet(QStringLiteral(
        "#titleStrip { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f7fb, stop:1 #d9e2ee);"
        " border-bottom: 1px solid #9fb0c8; }"
        "QToolButton { font-weight: bold; color: #1d3b66; border: 1px solid transparent; border-radius: 3px; "
        "}"
        "QToolButton:hover { border-color: #7f9cc4; background: #fff3d0; }"
        "QToolButton:disabled { color: #a9b3c0; }"));
    auto* strip = new QHBoxLayout(titleStrip_);
    strip->setContentsMargins(2, 1, kParameterControlsFromRight, 1);
    strip->setSpacing(1);
    // One button per ToolAction, in enum order. Its caption is the 1-based number that handleKey
    // maps from the digit keys.
    for (int i = 0; i < kToolActionCount; ++i) {
        auto* button = new QToolButton(titleStrip_);
        button->setObjectName(QStringLiteral("toolButton%1").arg(i + 1));
        button->setText(QString::number(i + 1));
        button->setFixedSize(kToolButtonWidth, kTitleStripHeight - 4);
        button->setFocusPolicy(Qt::NoFocus);
        const auto action = static_cast<ToolAction>(i);
        connect(button, &QToolButton::clicked, this, [this, action] { runToolAction(action); });
        toolButtons_[static_cast<size_t>(i)] = button;
        strip->addWidget(button);
    }
    titleLabel_ = new QLabel(titleStrip_);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setStyleSheet(
        QStringLiteral("QLabel { font-size: 16px; font-weight: bold; color: #12305a; }"));
    strip->addWidget(titleLabel_, 1);
    datePicker_ = new QDateEdit(QDate::currentDate(), titleStrip_);
    datePicker_->setCalendarPopup(true);
    datePicker_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // A typed date counts once it is complete, not at every digit.
    datePicker_->setKeyboardTracking(false);
    // Stays hidden until showPicker finds a module that reads a date.
    datePicker_->hide();
    strip->addWidget(datePicker_);
    connect(datePicker_, &QDateEdit::dateChanged, this, [this] { rerunForPicker(PeriodPicker::Date); });
    yearMonthBar_ = new QWidget(titleStrip_);
    auto* yearMonth = new QHBoxLayout(yearMonthBar_);
    yearMonth->setContentsMargins(0, 0, 0, 0);
    yearChoice_ = new QComboBox(yearMonthBar_);
    const int year = QDate::currentDate().year();
    for (int y = year; y > year - kYearsOffered; --y)
        yearChoice_->addItem(QString::number(y));
    monthChoice_ = new QComboBox(yearMonthBar_);
    for (int m = 1; m <= 12; ++m)
        monthChoice_->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    monthChoice_->setCurrentIndex(QDate::currentDate().month() - 1);
    yearMonth->addWidget(yearChoice_);
    yearMonth->addWidget(monthChoice_);
    yearMonthBar_->hide();
    strip->addWidget(yearMonthBar_);
    // The year box serves both the Year and the YearMonth pickers. rerunForPicker ignores
    // whichever one the open module does not use, so at most one rereads.
    connect(yearChoice_, &QComboBox::currentIndexChanged, this, [this] {
        rerunForPicker(PeriodPicker::Year);
        rerunForPicker(PeriodPicker::YearMonth);
    });
    connect(monthChoice_, &QComboBox::currentIndexChanged, this,
            [this] { rerunForPicker(PeriodPicker::YearMonth); });

    // Parented to the outer widget rather than the strip; setToolbarMode shows it only while the
    // grid is shown.
    infoStrip_ = new QLabel(parent);
    infoStrip_->setObjectName(QStringLiteral("infoStrip"));
    infoStrip_->setStyleSheet(
        QStringLiteral("QLabel { background: #fffbe6; color: #7a4a00; padding: 2px 6px;"
                       " border-top: 1px solid #d8c890; }"));
    infoStrip_->hide();
}

void GridWorkspace::buildGrid(DeskArea& deskArea) {
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("recordGrid"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->horizontalHeader()->setStretchLastSection(true);
    deskArea.setGrid(grid_);
    grid_->hide();
    // Goes through runToolAction, so a double-click obeys the Edit button's state and the rights
    // check.
    connect(grid_, &QTableView::doubleClicked, this, [this] { runToolAction(ToolAction::Edit); });
}

void GridWorkspace::buildGridMenu() {
    gridMenu_ = new QMenu(grid_);
    // Each entry takes its enabled state from its tool button every time the menu is about to
    // open. The menu therefore never offers an action whose button is disabled.
    const auto add = [this](QMenu* menu, const QString& caption, ToolAction action) {
        QAction* entry = menu->addAction(caption);
        connect(entry, &QAction::triggered, this, [this, action] { runToolAction(action); });
        connect(gridMenu_, &QMenu::aboutToShow, entry,
                [this, entry, action] { entry->setEnabled(toolButton(action)->isEnabled()); });
    };
    // The key names in the captions are text only; no shortcut is set on these actions here.
    add(gridMenu_, QStringLiteral("&1.新增       Ctrl+N"), ToolAction::Add);
    add(gridMenu_, QStringLiteral("&2.修改       Ctrl+M"), ToolAction::Edit);
    add(gridMenu_, QStringLiteral("&3.删除       Delete"), ToolAction::Delete);
    QMenu* find = gridMenu_->addMenu(QStringLiteral("&4.查找"));
    add(find, QStringLiteral("&1.查找首个       Ctrl+F"), ToolAction::Find);
    // Find-next has no button of its own. It is enabled along with the Find button and calls
    // findNext directly.
    QAction* findNextEntry = find->addAction(QStringLiteral("&2.查找下一个     F3"));
    connect(findNextEntry, &QAction::triggered, this, &GridWorkspace::findNext);
    connect(gridMenu_, &QMenu::aboutToShow, findNextEntry,
            [this, findNextEntry] { findNextEntry->setEnabled(toolButton(ToolAction::Find)->isEnabled()); });
    add(gridMenu_, QStringLiteral("&5.筛选       Ctrl+X"), ToolAction::Filter);
    add(gridMenu_, QStringLiteral("&6.打印       Ctrl+P"), ToolAction::Print);
    add(gridMenu_, QStringLiteral("&7.关闭       Ctrl+S"), ToolAction::Close);
    // For a scroll area this signal gives the position in viewport coordinates, so the viewport
    // maps it to the screen.
    connect(grid_, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu_->popup(grid_->viewport()->mapToGlobal(at)); });
}

QString GridWorkspace::title() const {
    return titleLabel_->text();
}

void GridWorkspace::setTitle(const QString& title) {
    titleLabel_->setText(title);
}

bool GridWorkspace::isShown() const {
    // isHidden reflects only an explicit hide of the grid, so this stays true even while an
    // ancestor is hidden.
    return !grid_->isHidden();
}

// Tooltips return to their defaults here; open() then lays the module's own hints over them.
void GridWorkspace::setToolbarMode(ToolbarMode mode) {
    const auto enabled = ToolButtonsEnabled(mode);
    for (size_t i = 0; i < toolButtons_.size(); ++i) {
        toolButtons_[i]->setToolTip(DefaultToolHint(static_cast<ToolAction>(i)));
        toolButtons_[i]->setEnabled(enabled[i]);
    }
    grid_->setVisible(mode != ToolbarMode::Closed);
    infoStrip_->setVisible(isShown());
}

void GridWorkspace::close(const QString& title) {
    // Hides the grid and, through isShown, the information strip.
    setToolbarMode(ToolbarMode::Closed);
    datePicker_->hide();
    yearMonthBar_->hide();
    infoStrip_->clear();
    titleLabel_->setText(title);
    // The view lets go of the model before model_ deletes it. The model goes before module_
    // because it wraps the module's data set.
    grid_->setModel(nullptr);
    model_.reset();
    module_.reset();
    lastSearchField_.clear();
    lastSearchText_.clear();
    // module_ is now null, so the count sent is 0.
    showRecordCount();
}

PickedPeriod GridWorkspace::pickedPeriod() const {
    return {datePicker_->date(), yearChoice_->currentText(), monthChoice_->currentText()};
}

void GridWorkspace::showPicker(const GridModule& module) {
    const PeriodPicker picker = module.picker();
    if (picker == PeriodPicker::Date) {
        // Keeps dateChanged from firing while the initial date is set. At this point module_ is
        // still the previous module or null, and it must not reread.
        const QSignalBlocker quiet(datePicker_);
        datePicker_->setDate(module.initialDate());
    }
    datePicker_->setVisible(picker == PeriodPicker::Date);
    yearMonthBar_->setVisible(picker == PeriodPicker::Year || picker == PeriodPicker::YearMonth);
    monthChoice_->setVisible(picker == PeriodPicker::YearMonth);
}

// A changed parameter control reads the open module's rows again when the module reads that
// control; the title and the information strip follow the new rows.
void GridWorkspace::rerunForPicker(PeriodPicker changed) {
    // Nothing is read when no module is open or when the module reads a different control.
    if (!module_ || module_->picker() != changed)
        return;
    module_->pick(pickedPeriod());
    try {
        // Unlike open(), a failure here leaves the workspace open; the title, the strip and the
        // count are still refreshed.
        module_->open();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
    }
    titleLabel_->setText(module_->title());
    infoStrip_->setText(module_->information());
    grid_->resizeColumnsToContents();
    showRecordCount();
}

void GridWorkspace::open(std::unique_ptr<GridModule> module) {
    // The picker is shown and the period handed over before open(), so the module reads rows for
    // the period on screen.
    showPicker(*module);
    module->pick(pickedPeriod());
    try {
        module->open();
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
        // The new module is dropped when the function returns; module_ and the grid keep their
        // previous state.
        emit closeRequested();
        return;
    }
    setToolbarMode(module->toolbarMode());
    titleLabel_->setText(module->title());
    infoStrip_->setText(module->information());
    // A non-empty hint enables its button even when the toolbar mode left it disabled.
    for (int i = 0; i < kToolActionCount; ++i) {
        const QString hint = module->hint(static_cast<ToolAction>(i));
        if (hint.isEmpty())
            continue;
        toolButtons_[static_cast<size_t>(i)]->setToolTip(hint);
        toolButtons_[static_cast<size_t>(i)]->setEnabled(true);
    }
    module_ = std::move(module);
    model_ = std::make_unique<DataSetModel>(module_->dataSet());
    model_->setMoneyInTwoDecimals(module_->moneyInTwoDecimals());
    grid_->setModel(model_.get());
    showColumnsInOrder();
    // Grid to data set: a new current row moves the data set cursor. Data set to grid: a cursor
    // move selects the row. The check that the row is not already current stops the two from
    // echoing each other.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, model_.get(),
            [this](const QModelIndex& current) { model_->moveCursorTo(current); });
    connect(model_.get(), &DataSetModel::cursorRowChanged, grid_, [this](int row) {
        if (row >= 0 && grid_->currentIndex().row() != row)
            grid_->selectRow(row);
    });
    grid_->resizeColumnsToContents();
    // Every column but the last gets padding; the last stretches. For example, a column sized to
    // 80 becomes 96.
    for (int column = 0; column + 1 < model_->columnCount(); ++column)
        grid_->setColumnWidth(column, grid_->columnWidth(column) + kColumnPadding);
    if (model_->cursorRow() >= 0)
        grid_->selectRow(model_->cursorRow());
    grid_->setFocus();
    showRecordCount();
}

// Moves the fields named by the module to the first visual positions, in order, and skips names
// not found. visualIndex is looked up each time because earlier moves shift the positions. With
// fields A,B,C and order [C,A], C moves to 0 (C,A,B), and A is already at 1.
void GridWorkspace::showColumnsInOrder() {
    QHeaderView* header = grid_->horizontalHeader();
    const QStringList order = module_->columnOrder();
    const QList<wire::Field>& fields = module_->dataSet().fields();
    for (int position = 0; position < order.size(); ++position) {
        const int column = RecordView::indexOf(fields, order[position]);
        if (column >= 0)
            header->moveSection(header->visualIndex(column), position);
    }
}

int GridWorkspace::recordCount() const {
    return module_ ? module_->dataSet().recordCount() : 0;
}

void GridWorkspace::showRecordCount() {
    emit recordCountChanged(recordCount());
}

void GridWorkspace::selectCurrentRow() {
    // recNo counts from 1, and 0 means there is no current record; the grid row is recNo-1.
    if (module_ && module_->dataSet().recNo() > 0)
        grid_->selectRow(module_->dataSet().recNo() - 1);
}

void GridWorkspace::runToolAction(ToolAction action) {
    // Every way in (menu, keys, double-click) is stopped here when the button is disabled.
    if (!toolButton(action)->isEnabled())
        return;
    Session& session = desk_.session();
    const QString refusal = ToolRefusal(action, session.module.rights);
    if (!refusal.isEmpty()) {
        desk_.prompter().error(refusal);
        return;
    }
    // Close is handled before the module check, so it works with no module open.
    if (action == ToolAction::Close) {
        emit closeRequested();
        return;
    }
    // The session's add mode is set before the module runs, so the module can read it.
    if (action == ToolAction::Add)
        session.module.addMode = true;
    if (action == ToolAction::Edit)
        session.module.addMode = false;
    if (!module_)
        return;
    try {
        // run() returns false for an action the module leaves to the workspace.
        if (!module_->run(action))
            runGenericAction(action);
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
    }
    // A module may have closed the workspace while it ran.
    if (module_)
        infoStrip_->setText(module_->information());
    selectCurrentRow();
    showRecordCount();
}

void GridWorkspace::runGenericAction(ToolAction action) {
    switch (action) {
        case ToolAction::Edit:
            editCurrentField();
            break;
        case ToolAction::Delete:
            deleteCurrentRow();
            break;
        case ToolAction::Find:
            findFirst();
            break;
        case ToolAction::Filter:
            FilterDialog(module_->dataSet(), desk_.dialogParent()).exec();
            break;
        case ToolAction::Print:
            desk_.printing().previewForm(grid(), desk_.prompter(), desk_.dialogParent());
            break;
        case ToolAction::Add:
        // These have no generic behaviour.
        case ToolAction::Chart:
        case ToolAction::Close:
            break;
    }
}

// The administrator corrects a module's rows one field at a time where the module allows it.
void GridWorkspace::editCurrentField() {
    // Only reached with a module open. Editing needs a module with a field editor, an
    // administrator and at least one row.
    ClientDataSet& rows = module_->dataSet();
    if (!module_->hasFieldEditor() || !desk_.session().user.isAdministrator() || rows.isEmpty())
        return;
    FieldEditorDialog editor(
        rows, desk_.prompter(),
        [this](const QString& field, const QString& value) { return module_->fieldRefusal(field, value); },
        desk_.dialogParent());
    if (editor.exec() != QDialog::Accepted)
        return;
    module_->writeField(editor.field(), editor.value());
    // After the write, the module's refresh notice, if any, is broadcast to the desk.
    if (!module_->refreshNotice().isEmpty())
        desk_.broadcastRefresh(module_->refreshNotice());
}

void GridWorkspace::findFirst() {
    FindDialog dialog(module_->dataSet(), desk_.dialogParent());
    dialog.exec();
    // The field and text are kept however the dialog ends, so find-next repeats whatever was last
    // in its boxes.
    lastSearchField_ = dialog.fieldChoice->currentText();
    lastSearchText_ = dialog.textEdit->text();
}

// Repeats the last search from the row after the current one; without one, opens the find dialog.
void GridWorkspace::findNext() {
    if (!module_ || lastSearchText_.isEmpty()) {
        // Goes through runToolAction, so the Find button's state and the rights check still apply.
        runToolAction(ToolAction::Find);
        return;
    }
    // There is no wrap-around: past the last match, nothing is found and the selection stays.
    if (FindContaining(module_->dataSet(), lastSearchField_, lastSearchText_, false))
        selectCurrentRow();
}

void GridWorkspace::deleteCurrentRow() {
    Session& session = desk_.session();
    try {
        const bool deleted = RecordDeletion(desk_.server(), session, desk_.prompter())
                                 .deleteCurrent(module_->dataSet(), session.module.name);
        // The broadcast happens only when a row was really deleted.
        if (deleted && !module_->refreshNotice().isEmpty())
            desk_.broadcastRefresh(module_->refreshNotice());
    } catch (const ServerError& error) {
        // The row stays where it was; the person is told why the server kept it.
        desk_.prompter().serverError(error, QStringLiteral("本笔资料没有删除：\n"));
    }
}

void GridWorkspace::handleKey(int key, const QString& text) {
    if (key == Qt::Key_Escape) {
        runToolAction(ToolAction::Close);
    } else if (key >= Qt::Key_1 && key <= Qt::Key_8) {
        // The key is mapped to an action by its offset from Key_1, in enum order; for example,
        // Key_3 gives action index 2.
        runToolAction(static_cast<ToolAction>(key - Qt::Key_1));
    } else if (key == Qt::Key_Period) {
        runToolAction(ToolAction::Delete);
    } else if (stepRowByKey(*grid_, key)) {
        return;
    } else if (module_ && module_->runKey(text.toUpper())) {
        showRecordCount();
    } else {
        runToolAction(ToolAction::Edit);
    }
}
