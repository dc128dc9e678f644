/*
 * A three-pane rights window: an operator grid over operators_, a list of grantable modules, and a
 * rights grid over rights_ shown as check boxes. The rights work is done by the
 * RightsAdministration member, which follows the operator under the cursor; grid selections move
 * the dataset cursors it reads. Buttons and menu entries go through run, which shows any
 * ServerError through the Prompter. Adding and editing operators open an OperatorEditDialog over a
 * fresh OperatorEditor that shares the same datasets. done detaches both models before the
 * datasets close.
 */
#include "shell/operator_rights_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "server_access/client_dataset.h"
#include "server_access/dataset_model.h"
#include "server_access/server_error.h"
#include "shell/menu_map.h"
#include "shell/operator_edit_dialog.h"
#include "shell/operator_editor.h"
#include "shell/prompter.h"
#include "shell/session.h"

namespace {

// These three hints replace one another in the same label as focus moves between the panes.
const QString kOperatorHint = QStringLiteral("说明：右键可弹出编辑菜单（但第一条记录不能删除）");
const QString kModuleHint =
    QStringLiteral("说明：在对应模块项目上双击鼠标即可被选，若是“系统管理员”其已拥有全权（选择无效）。");
const QString kRightsHint =
    QStringLiteral("说明：打√表示有权，空白表示无权。双击鼠标左键可更改操作权限，右键可弹出更改菜单。");

// Rights show as check marks in the grid: ticked for a right held.
class RightsCheckModel : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Columns 0 and 1 pass through as text; from column 2 on, display text "1" becomes a ticked
    // box and anything else, such as "0" or empty, an unticked one.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() < 2)
            return QIdentityProxyModel::data(index, role);
        if (role == Qt::CheckStateRole)
            return QIdentityProxyModel::data(index, Qt::DisplayRole).toString() == u"1" ? Qt::Checked
                                                                                        : Qt::Unchecked;
        // The display text of a right is dropped so only the box shows.
        return role == Qt::DisplayRole ? QVariant() : QIdentityProxyModel::data(index, role);
    }
};

// Shared grid setup: no in-place editing, so cells change only through the handlers, and a custom
// context menu per grid.
QTableView* makeGrid(QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

}  // namespace

OperatorRightsDialog::OperatorRightsDialog(AppServer& server, Session& session, Prompter& prompter,
                                           ClientDataSet& operators, ClientDataSet& rights,
                                           std::function<QStringList()> onlineList,
                                           std::function<void(const QString&)> relay, QWidget* parent)
    : QDialog(parent),
      server_(server),
      session_(session),
      prompter_(prompter),
      operators_(operators),
      rights_(rights),
      onlineList_(std::move(onlineList)),
      relay_(std::move(relay)),
      admin_(server, session, prompter, operators, rights) {
    setObjectName(QStringLiteral("operatorRightsDialog"));
    setWindowTitle(QStringLiteral("操作员使用权限设置"));
    resize(980, 560);
    // Opened before any model is built over operators_ or rights_.
    admin_.open();

    operatorGrid = makeGrid(this);
    operatorGrid->setObjectName(QStringLiteral("operatorGrid"));
    operatorModel_ = std::make_unique<DataSetModel>(operators_);
    operatorGrid->setModel(operatorModel_.get());
    // The server never sends passwords: the column stays hidden for everybody.
    const int passwordColumn = RecordView::indexOf(operators_.fields(), QStringLiteral("操作员密码"));
    if (passwordColumn >= 0)
        operatorGrid->setColumnHidden(passwordColumn, true);
    // This first selection happens before the connection below exists, so it does not call
    // followOperator.
    operatorGrid->selectRow(0);
    connect(operatorGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                operatorModel_->moveCursorTo(now);
                admin_.followOperator();
            });
    connect(operatorGrid, &QTableView::doubleClicked, this, &OperatorRightsDialog::editOperator);

    moduleList = new QListWidget(this);
    moduleList->setObjectName(QStringLiteral("moduleList"));
    moduleList->addItems(GrantableModules());
    moduleList->setCurrentRow(0);
    // A double click on a module does the same as the 选一 button.
    connect(moduleList, &QListWidget::itemDoubleClicked, this, [this] { grantOneButton->click(); });

    rightsGrid = makeGrid(this);
    rightsGrid->setObjectName(QStringLiteral("rightsGrid"));
    // The rights grid selects single cells instead of the shared row selection.
    rightsGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    rightsModel_ = std::make_unique<DataSetModel>(rights_);
    auto* shown = new RightsCheckModel(this);
    shown->setSourceModel(rightsModel_.get());
    rightsGrid->setModel(shown);
    // Column 0 is hidden here and again by rightsReloaded after each operator change.
    rightsGrid->setColumnHidden(0, true);
    connect(rightsGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid())
                    rights_.setRecNo(now.row() + 1);
            });
    connect(rightsGrid, &QTableView::clicked, this, [this](const QModelIndex& cell) {
        // A cell click leaves column mode; a header click enters it through chooseColumn.
        columnMode_ = false;
        selectedColumn_ = cell.column();
    });
    connect(rightsGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &OperatorRightsDialog::chooseColumn);
    // A double click on a title flips that whole column.
    connect(rightsGrid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
        chooseColumn(column);
        toggleChosenRights();
    });
    connect(rightsGrid, &QTableView::doubleClicked, this, &OperatorRightsDialog::toggleChosenRights);

    grantOneButton = new QPushButton(QStringLiteral("选一"), this);
    grantOneButton->setToolTip(QStringLiteral("选中一项"));
    grantAllButton = new QPushButton(QStringLiteral("全选"), this);
    grantAllButton->setToolTip(QStringLiteral("全部选中"));
    removeOneButton = new QPushButton(QStringLiteral("移除一项"), this);
    removeOneButton->setToolTip(QStringLiteral("移除一项"));
    removeAllButton = new QPushButton(QStringLiteral("全部移除"), this);
    removeAllButton->setToolTip(QStringLiteral("全部移除"));
    closeButton = new QPushButton(QStringLiteral("关 闭"), this);
    connect(grantOneButton, &QPushButton::clicked, this, [this] {
        // Nothing happens when no module is current.
        if (moduleList->currentItem() != nullptr)
            run([this] { admin_.grant(moduleList->currentItem()->text()); });
    });
    connect(grantAllButton, &QPushButton::clicked, this,
            [this] { run([this] { admin_.grantAll(GrantableModules()); }); });
    connect(removeOneButton, &QPushButton::clicked, this, [this] { run([this] { admin_.removeOne(); }); });
    connect(removeAllButton, &QPushButton::clicked, this, [this] { run([this] { admin_.removeAll(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    hintLabel = new QLabel(kOperatorHint, this);
    hintLabel->setStyleSheet(QStringLiteral("QLabel { color: #7a4a00; background: #fffbe6; padding: 3px; }"));

    auto* layout = new QGridLayout(this);
    const auto title = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: #12305a; }"));
        return label;
    };
    layout->addWidget(title(QStringLiteral("操作员")), 0, 0);
    layout->addWidget(title(QStringLiteral("功能模块")), 0, 1);
    layout->addWidget(title(QStringLiteral("已有权限")), 0, 3);
    layout->addWidget(operatorGrid, 1, 0);
    layout->addWidget(moduleList, 1, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* button : {grantOneButton, grantAllButton, removeOneButton, removeAllButton})
        middle->addWidget(button);
    middle->addStretch();
    layout->addLayout(middle, 1, 2);
    layout->addWidget(rightsGrid, 1, 3);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    layout->setColumnStretch(3, 4);
    // The hint spans the first three columns; the close button takes the last.
    layout->addWidget(hintLabel, 2, 0, 1, 3);
    layout->addWidget(closeButton, 2, 3, Qt::AlignRight);

    operatorGrid->installEventFilter(this);
    moduleList->installEventFilter(this);
    rightsGrid->installEventFilter(this);
    buildOperatorMenu();
    buildRightsMenu();
}

OperatorRightsDialog::~OperatorRightsDialog() = default;

void OperatorRightsDialog::run(const std::function<void()>& action) {
    try {
        action();
    } catch (const ServerError& error) {
        prompter_.serverError(error);
    }
}

void OperatorRightsDialog::buildOperatorMenu() {
    operatorMenu_ = new QMenu(this);
    QAction* add =
        operatorMenu_->addAction(QStringLiteral("&1.新增"), this, &OperatorRightsDialog::addOperator);
    add->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    QAction* edit =
        operatorMenu_->addAction(QStringLiteral("&2.修改"), this, &OperatorRightsDialog::editOperator);
    edit->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    QAction* remove =
        operatorMenu_->addAction(QStringLiteral("&3.删除"), this, &OperatorRightsDialog::deleteOperator);
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    // Widget shortcuts work only while the operator grid has focus.
    for (QAction* entry : {add, edit, remove})
        entry->setShortcutContext(Qt::WidgetShortcut);
    operatorGrid->addActions({add, edit, remove});
    // Enabling is refreshed only when the menu opens; the add and edit handlers check the rights
    // themselves.
    connect(operatorMenu_, &QMenu::aboutToShow, this, [this, add, edit, remove] {
        add->setEnabled(session_.module.rights.canAdd);
        edit->setEnabled(session_.module.rights.canEdit && !operators_.isEmpty());
        // Deleting needs at least two rows, so the last operator always stays.
        remove->setEnabled(session_.module.rights.canDelete && operators_.recordCount() > 1);
    });
    connect(operatorGrid, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { operatorMenu_->popup(operatorGrid->viewport()->mapToGlobal(at)); });
}

void OperatorRightsDialog::buildRightsMenu() {
    rightsMenu_ = new QMenu(this);
    const auto entry = [this](const QString& caption, std::function<void()> action) {
        // Every rights entry runs through run, so a ServerError is shown instead of escaping.
        rightsMenu_->addAction(caption, this, [this, action = std::move(action)] { run(action); });
    };
    entry(QStringLiteral("本项设为:有权"), [this] { admin_.setCell(selectedRightColumn(), true); });
    entry(QStringLiteral("整行设为:有权"), [this] { admin_.setRow(true); });
    entry(QStringLiteral("整列设为:有权"), [this] { admin_.setColumn(selectedRightColumn(), true); });
    rightsMenu_->addSeparator();
    entry(QStringLiteral("本项设为:无权"), [this] { admin_.setCell(selectedRightColumn(), false); });
    entry(QStringLiteral("整行设为:无权"), [this] { admin_.setRow(false); });
    entry(QStringLiteral("整列设为:无权"), [this] { admin_.setColumn(selectedRightColumn(), false); });
    connect(rightsGrid, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex cell = rightsGrid->indexAt(at);
        // A right click on a cell makes it the current one; a click outside any cell keeps the
        // previous choice.
        if (cell.isValid()) {
            selectedColumn_ = cell.column();
            rights_.setRecNo(cell.row() + 1);
        }
        rightsMenu_->popup(rightsGrid->viewport()->mapToGlobal(at));
    });
}

QString OperatorRightsDialog::selectedRightColumn() const {
    // The proxy keeps the source columns, so the view column is the field index; anything out of
    // range gives an empty name.
    if (selectedColumn_ < 0 || selectedColumn_ >= static_cast<int>(rights_.fields().size()))
        return QString();
    return rights_.fields()[selectedColumn_].name;
}

void OperatorRightsDialog::chooseColumn(int column) {
    columnMode_ = true;
    // Columns 0 and 1 hold no rights, so they become column 2: a click on the 模块名称 title chooses
    // the first right column.
    selectedColumn_ = column < 2 ? 2 : column;
    rightsGrid->selectColumn(selectedColumn_);
}

void OperatorRightsDialog::toggleChosenRights() {
    // With no rights rows a double click does nothing.
    if (rights_.isEmpty())
        return;
    const QString column = selectedRightColumn();
    run([this, column] {
        if (columnMode_) {
            // The whole column gets the opposite of the current row's value: a ticked current row
            // clears the column.
            admin_.setColumn(column, !rights_.boolean(column));
        } else if (column == u"模块名称") {
            // A double click on the module name flips the row, judged by the current row's 新增权.
            admin_.setRow(!rights_.boolean(QStringLiteral("新增权")));
        } else if (session_.module.rights.canEdit) {
            admin_.toggleCell(column);
        }
    });
}

void OperatorRightsDialog::rightsReloaded() {
    rightsGrid->setColumnHidden(0, true);
}

void OperatorRightsDialog::addOperator() {
    if (!session_.module.rights.canAdd)
        return;
    // A fresh editor per action, sharing the window's datasets and relay.
    OperatorEditor editor(server_, session_, prompter_, operators_, rights_, relay_);
    if (!editor.mayAdd())
        return;
    OperatorEditDialog window(editor, prompter_, true, this);
    window.exec();
    // Runs whether the window was accepted or not.
    admin_.followOperator();
    rightsReloaded();
}

void OperatorRightsDialog::editOperator() {
    // mayEditOperator is given the list of operators online at this moment.
    if (!session_.module.rights.canEdit || operators_.isEmpty() || !admin_.mayEditOperator(onlineList_()))
        return;
    OperatorEditor editor(server_, session_, prompter_, operators_, rights_, relay_);
    OperatorEditDialog window(editor, prompter_, false, this);
    window.exec();
    // Rights are reloaded after every edit, through run so a failure is only shown.
    run([this] { admin_.reloadRights(); });
    rightsReloaded();
}

void OperatorRightsDialog::deleteOperator() {
    run([this] { admin_.deleteOperator(onlineList_()); });
    // recNo counts from 1 and rows from 0, so this selects the current record's row: recNo 3
    // selects row 2; the clamp covers a recNo of 0.
    operatorGrid->selectRow(std::max(0, operators_.recNo() - 1));
    rightsReloaded();
}

bool OperatorRightsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == operatorGrid)
            hintLabel->setText(kOperatorHint);
        if (watched == moduleList)
            hintLabel->setText(kModuleHint);
        if (watched == rightsGrid)
            hintLabel->setText(kRightsHint);
    }
    return QDialog::eventFilter(watched, event);
}

// The models are taken off the grids before the datasets close, so the views stop reading them
// first; the rights filter is cleared before closing as well.
void OperatorRightsDialog::done(int result) {
    closeButton->setEnabled(false);
    rightsGrid->setModel(nullptr);
    operatorGrid->setModel(nullptr);
    rights_.clearFilter();
    operators_.close();
    rights_.close();
    QDialog::done(result);
}
