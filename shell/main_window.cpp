/*
 * Builds the program's main window and routes every desk action through it. Menus come from the
 * menu map, each drop-down entry disabled until onEntry() gives it a handler; picture buttons
 * mirror their entries, and keys go either to the shown grid or to the desk. Opening a module
 * passes through enterModule(), which closes the previous one, asks the rights gate and checks the
 * entry; closeModule() clears the checks, logs the exit and refreshes the status bar. The session,
 * the server link and the datasets are state that most methods share, and server() dereferences
 * the session's connection, so it needs a connected server. Signals from the link drive status-bar
 * updates, dataset closing and reloads.
 */
#include "shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "common/format_stamp.h"
#include "server_access/app_server.h"
#include "server_access/server_error.h"
#include "shell/card_reporting.h"
#include "shell/change_password_dialog.h"
#include "shell/desk_area.h"
#include "shell/desk_printing.h"
#include "shell/grid_module.h"
#include "shell/grid_workspace.h"
#include "shell/lock_screen_dialog.h"
#include "shell/login_dialog.h"
#include "shell/login_logic.h"
#include "shell/menu_map.h"
#include "shell/messaging.h"
#include "shell/messaging_window.h"
#include "shell/module_gate.h"
#include "shell/notice.h"
#include "shell/operation_log.h"
#include "shell/operation_log_view.h"
#include "shell/operator_rights_dialog.h"
#include "shell/organisation_dialog.h"
#include "shell/organisation_record.h"
#include "shell/platform/autostart.h"
#include "shell/platform/machine.h"
#include "shell/product.h"
#include "shell/prompter.h"
#include "shell/server_link.h"
#include "shell/settings.h"
#include "shell/startup_sequence.h"
#include "shell/status_panels.h"
#include "shell/summary_notice.h"
#include "shell/system_parameter_window.h"

namespace {

// Joins the captions with '/', e.g. a menu "A" and entry "B" give "A/B"; a top-level action with
// no drop-down uses an empty entry caption, giving "A/".
QString entryKey(const QString& menuCaption, const QString& entryCaption) {
    return menuCaption + u'/' + entryCaption;
}

// Arrow and page keys keep moving through the grid.
bool isNavigationKey(int key) {
    // These keys are left to the grid by eventFilter; every other key on the grid goes through
    // handleKey.
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
           key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left || key == Qt::Key_Right ||
           key == Qt::Key_Tab;
}

}  // namespace

MainWindow::MainWindow(Settings& settings, Machine& machine, Prompter& prompter, const QString& programFolder,
                       QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      machine_(machine),
      prompter_(prompter),
      programFolder_(programFolder),
      link_(std::make_unique<ServerLink>(session_, settings, machine)),
      printing_(std::make_unique<DeskPrinting>(settings, programFolder,
                                               [this](const QString& text) { reportPrintFailure(text); })),
      cardReporting_(std::make_unique<CardReporting>(settings, programFolder, prompter)),
      messages_(session_, *this) {
    setWindowTitle(kProductTitle);
    setObjectName(QStringLiteral("mainWindow"));
    // The lambda reads parameters_ on each call, so the settings see the deduction loaded at login
    // or reloaded later, not a copy taken now.
    settings_.setDeductionSource([this] { return parameters_.deductionPerTicket; });

    // Sized for the first width here and again in resizeEvent.
    statusPanels_ = new StatusPanels(*statusBar());
    statusPanels_->fitToWindowWidth(width());
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    deskArea_ = new DeskArea(central);
    workspace_ = new GridWorkspace(*this, *deskArea_, central);
    layout->addWidget(workspace_->titleStrip());
    layout->addWidget(deskArea_, 1);
    layout->addWidget(workspace_->infoStrip());
    setCentralWidget(central);
    // Lets this window see key presses aimed at the grid.
    workspace_->grid()->installEventFilter(this);
    connect(workspace_, &GridWorkspace::recordCountChanged, this, &MainWindow::showRecordCount);
    connect(workspace_, &GridWorkspace::closeRequested, this, &MainWindow::closeModule);
    connect(cardReporting_.get(), &CardReporting::statusChanged, workspace_->infoStrip(), &QLabel::setText);
    buildMenus();
    connectMenuEntries();
    connectPictureButtons();
    resize(1024, 700);
    setEnabled(false);

    messagingWindow_ = new MessagingWindow(
        session_, prompter_, [this](const QString& text) { sendToServer(text); }, this);
    connect(messagingWindow_, &MessagingWindow::closed, this, [this] { operationLog().logModuleExit(); });
    // Each end of the program in this file goes through endProgram_, which by default leaves the
    // Qt event loop with the given code.
    endProgram_ = [](int code) { QCoreApplication::exit(code); };
    setNotifier([](int kind, const QString& text) { ShowNotice(kind, text); });
    // Replies arriving on the link go to the same router as replies to sendToServer.
    link_->setReplyRoute([this](const QString& reply) { messages_.routeServerReply(reply); });
    connect(link_.get(), &ServerLink::failoverFinished, this, &MainWindow::refreshStatusBar);
    // A change of connection closes every dataset, so no grid keeps rows fetched from the previous
    // server.
    connect(link_.get(), &ServerLink::connectionChanged, this, [this] { datasets_.closeAll(); });
    connect(link_.get(), &ServerLink::linkLost, this, &MainWindow::refreshStatusBar);
    connect(link_.get(), &ServerLink::linkRestored, this, &MainWindow::reloadOpenData);
    connect(link_.get(), &ServerLink::clockRead, this, &MainWindow::showClock);
    connect(link_.get(), &ServerLink::clockImplausible, this, &MainWindow::refuseImplausibleClock);
    startup_ = new StartupSequence(*this);
    // Puts the window into its empty state: title, station name, unchecked entries and status bar;
    // with no server yet, no log row is written.
    closeModule();
}

// The open module goes first: it may still reach the desk's services on its way out.
MainWindow::~MainWindow() {
    workspace_->close(QString());
}

void MainWindow::buildMenus() {
    // A menu without entries becomes a plain action on the menu bar, stored under an empty entry
    // caption and left enabled; the About entry is reached that way.
    for (const MainMenu& mainMenu : MainMenuMap()) {
        if (mainMenu.entries.isEmpty()) {
            QAction* entry = menuBar()->addAction(mainMenu.caption);
            menuActions_[entryKey(mainMenu.caption, QString())] = entry;
            continue;
        }
        QMenu* dropDown = menuBar()->addMenu(mainMenu.caption);
        dropDown->setToolTipsVisible(true);
        for (const MenuEntry& item : mainMenu.entries) {
            // An empty caption is a separator and gets no action or key.
            if (item.caption.isEmpty()) {
                dropDown->addSeparator();
                continue;
            }
            QAction* entry = dropDown->addAction(item.caption);
            if (!item.shortcut.isEmpty())
                entry->setShortcut(QKeySequence(item.shortcut));
            // Disabled, with the not-installed tooltip, until onEntry connects it; entries that
            // are never connected stay so.
            entry->setEnabled(false);
            entry->setToolTip(kModuleNotInstalled);
            menuActions_[entryKey(mainMenu.caption, item.caption)] = entry;
        }
    }
}

// A picture button is its menu entry on the desk: the same caption, state and rights gate.
void MainWindow::connectPictureButtons() {
    const QList<PictureButtonEntry> entries = PictureButtonEntries();
    // Needs at least kPictureButtons pictured entries, each naming an existing menu entry, since
    // the entry pointer is used in follow without a check.
    for (int i = 0; i < DeskArea::kPictureButtons; ++i) {
        const PictureButtonEntry& pictured = entries.at(i);
        QAction* entry = menuAction(pictured.menuCaption, pictured.entryCaption);
        PictureButton* button = deskArea_->pictureButton(i);
        button->setText(pictured.buttonCaption);
        // Entries that modules connect later enable their buttons then.
        const auto follow = [entry, button] {
            button->setEnabled(entry->isEnabled());
            button->setToolTip(entry->isEnabled() ? QString() : kModuleNotInstalled);
        };
        follow();
        // QAction::changed fires when onEntry enables the entry, so the button follows; the button
        // as context object ends the connection with it.
        connect(entry, &QAction::changed, button, follow);
        connect(button, &QPushButton::clicked, entry, &QAction::trigger);
    }
}

QAction* MainWindow::menuAction(const QString& menuCaption, const QString& entryCaption) const {
    const auto found = menuActions_.find(entryKey(menuCaption, entryCaption));
    // nullptr when no entry has that pair of captions.
    return found == menuActions_.end() ? nullptr : found->second;
}

void MainWindow::onEntry(const QString& menuCaption, const QString& entryCaption,
                         std::function<void(QAction*)> handler) {
    // The entry must exist: a caption pair unknown to the menu map would be dereferenced here.
    QAction* entry = menuAction(menuCaption, entryCaption);
    entry->setEnabled(true);
    entry->setToolTip(QString());
    // The handler receives the entry so it can check it, read its text or its checked state.
    connect(entry, &QAction::triggered, this, [entry, handler = std::move(handler)] { handler(entry); });
}

void MainWindow::connectMenuEntries() {
    onEntry(menu::SystemMenu, menu::Organisation, [this](QAction* entry) { openOrganisation(entry); });
    onEntry(menu::SystemMenu, menu::OperatorRights,
            [this](QAction* entry) { openRightsAdministration(entry); });
    addCounterModuleEntry(menu::SystemMenu, menu::Parameters,
                          [this] { SystemParameterWindow(*printing_, this).exec(); });
    // Triggered fires after Qt toggles a checkable action, so isChecked() is already the new
    // state.
    onEntry(menu::SystemMenu, menu::Autorun, [this](QAction* entry) { toggleAutorun(entry->isChecked()); });
    autorunEntry_ = menuAction(menu::SystemMenu, menu::Autorun);
    autorunEntry_->setCheckable(true);
    autorunEntry_->setChecked(settings_.autorun());
    // Quit goes through close(), so closeEvent decides whether the program really ends.
    onEntry(menu::SystemMenu, menu::Quit, [this](QAction*) { close(); });
    onEntry(menu::AuxiliaryMenu, menu::ChangePassword, [this](QAction*) { changePassword(); });
    addGridModuleEntry(menu::AuxiliaryMenu, menu::OperationLog,
                       [this] { return std::make_unique<OperationLogView>(server(), datasets_.query); });
    // Messaging is not a module: no gate, no log row, no checked entry.
    onEntry(menu::AuxiliaryMenu, menu::Messaging, [this](QAction*) {
        messagingWindow_->show();
        messagingWindow_->raise();
    });
    onEntry(menu::AuxiliaryMenu, menu::LockScreen, [this](QAction*) { lockScreen(); });
    onEntry(menu::AboutMenu, QString(), [this](QAction*) { showAbout(); });
}

void MainWindow::addGridModuleEntry(const QString& menuCaption, const QString& entryCaption,
                                    std::function<std::unique_ptr<GridModule>()> make) {
    // The grid module is built only after the gate admitted the operator; it stays open until it
    // is closed.
    onEntry(menuCaption, entryCaption, [this, make = std::move(make)](QAction* entry) {
        if (enterModule(entry))
            openGridModule(make());
    });
}

void MainWindow::addCounterModuleEntry(const QString& menuCaption, const QString& entryCaption,
                                       std::function<void()> run) {
    // Runs modally and closes the module at once, so its log row spans just that run.
    onEntry(menuCaption, entryCaption, [this, run = std::move(run)](QAction* entry) {
        if (!enterModule(entry))
            return;
        run();
        closeModule();
    });
}

// The entry's module opens over the open one as if chosen from the menu; afterwards the open
// module is entered again in the log, with its rights, its checked entry and its title.
void MainWindow::runMenuEntry(const QString& menuCaption, const QString& entryCaption) {
    // An unknown or disabled entry is ignored, as if never chosen.
    QAction* entry = menuAction(menuCaption, entryCaption);
    if (entry == nullptr || !entry->isEnabled())
        return;
    // Saved before triggering, because the nested entry's enterModule closes the open module and
    // clears every checked entry.
    const OpenModule outer = session_.module;
    const QString outerTitle = workspace_->title();
    std::vector<QAction*> outerEntries;
    for (const auto& [key, action] : menuActions_) {
        if (action != autorunEntry_ && action->isCheckable() && action->isChecked())
            outerEntries.push_back(action);
    }
    // While set, closeModule leaves card reporting running, so the outer module keeps reporting
    // across the nested run.
    nestedModule_ = true;
    entry->trigger();
    nestedModule_ = false;
    // Nothing was open before, so there is nothing to restore.
    if (!outer.isOpen())
        return;
    // With a server, the outer module is logged as entered again; without one, the session just
    // takes back the saved module.
    if (session_.connection.server != nullptr)
        operationLog().logModuleEntry(outer.name);
    else
        session_.module = outer;
    // Rights and add mode come back in both cases, overriding whatever the log entry set.
    session_.module.rights = outer.rights;
    session_.module.addMode = outer.addMode;
    // setCheckable is needed again because closeModule turned checkability off.
    for (QAction* action : outerEntries) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    workspace_->setTitle(outerTitle);
}

void MainWindow::setModuleTitle(const QString& title) {
    workspace_->setTitle(title);
}

bool MainWindow::switchServer() {
    return link_->switchServer();
}

AppServer& MainWindow::server() {
    return *session_.connection.server;
}

OperationLog MainWindow::operationLog() {
    return OperationLog(server(), session_, machine_.hostName());
}

bool MainWindow::enterModule(QAction* entry) {
    // A closable grid means a module is open; it is closed before the rights are reset.
    if (workspace_->toolButton(ToolAction::Close)->isEnabled())
        closeModule();
    session_.module.rights = ModuleRights{};
    // An entry still checked here belongs to the module already open, so choosing it again does
    // nothing.
    if (entry->isCheckable() && entry->isChecked())
        return false;
    if (session_.module.isOpen())
        closeModule();
    // The gate may refuse the operator; a server error is shown and counts as a refusal, leaving
    // the entry unchecked.
    try {
        OperationLog log = operationLog();
        ModuleGate gate(server(), session_, prompter_, log);
        if (!gate.admit(entry->text()))
            return false;
    } catch (const ServerError& error) {
        prompter_.serverError(error);
        return false;
    }
    // The checked entry marks the open module for closeModule and runMenuEntry.
    entry->setCheckable(true);
    entry->setChecked(true);
    return true;
}

void MainWindow::closeModule() {
    // Order matters: reporting stops, the grid closes, and then the title and datasets are reset
    // before the exit is logged.
    recordEdit_.appendPending = false;
    // During a nested run the outer module's card reporting keeps going.
    if (!nestedModule_)
        cardReporting_->stop();
    workspace_->close(session_.stationName);
    deskArea_->setStationName(session_.stationName);
    setWindowTitle(OrganisationRecord::windowTitle(session_.stationName));
    datasets_.closeAll();
    // Before login there is no server, so no exit row.
    if (session_.connection.server != nullptr)
        operationLog().logModuleExit();
    // Every checkable entry except autorun is unchecked and made uncheckable again.
    for (auto& [key, entry] : menuActions_) {
        if (entry == autorunEntry_ || !entry->isCheckable())
            continue;
        entry->setChecked(false);
        entry->setCheckable(false);
    }
    refreshStatusBar();
}

void MainWindow::openGridModule(std::unique_ptr<GridModule> module) {
    workspace_->open(std::move(module));
}

void MainWindow::showRecordCount(int count) {
    statusPanels_->showRecordCount(count);
}

void MainWindow::openFirstMenu() {
    const QList<QAction*> menus = menuBar()->actions();
    if (!menus.isEmpty())
        menuBar()->setActiveAction(menus.first());
}

bool MainWindow::handleKey(int key, const QString& text) {
    // F11 and F5 work with or without a grid.
    if (key == Qt::Key_F11) {
        lockScreen();
        return true;
    }
    if (key == Qt::Key_F5) {
        cardReporting_->togglePause();
        return true;
    }
    // A modifier alone returns false so the base class handles it; every other key is consumed.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return false;
    if (!workspace_->isShown()) {
        handleDeskKey(key, text.toUpper());
    } else if (key == Qt::Key_Space || key == Qt::Key_0) {
        openFirstMenu();
    } else {
        workspace_->handleKey(key, text);
    }
    return true;
}

// Keys of the desk while no grid is shown: digits press the picture buttons, M changes the
// password, T opens the messaging window, Esc closes the program and anything else opens the menu.
void MainWindow::handleDeskKey(int key, const QString& letter) {
    if (key == Qt::Key_Escape) {
        close();
    } else if (key >= Qt::Key_1 && key <= Qt::Key_7) {
        // Key_1 to Key_7 give buttons 0 to 6, e.g. Key_3 presses button 2; a disabled button
        // ignores the key.
        PictureButton* button = deskArea_->pictureButton(key - Qt::Key_1);
        if (button->isEnabled())
            button->click();
    } else if (letter == u"M") {
        // Triggering the entry runs its handler as a menu choice would.
        menuAction(menu::AuxiliaryMenu, menu::ChangePassword)->trigger();
    } else if (letter == u"T") {
        menuAction(menu::AuxiliaryMenu, menu::Messaging)->trigger();
    } else {
        openFirstMenu();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Only keys handleKey leaves alone reach the base class.
    if (!handleKey(event->key(), event->text()))
        QMainWindow::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A non-navigation key on the grid is swallowed when handleKey returns true, so the grid never
    // sees it.
    if (watched == workspace_->grid() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isNavigationKey(key->key()))
            return handleKey(key->key(), key->text());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::openOrganisation(QAction* entry) {
    if (!enterModule(entry))
        return;
    workspace_->setTitle(QStringLiteral("使用单位信息"));
    try {
        OrganisationRecord record(server(), datasets_.organisation);
        // Editing is allowed only when the gate granted the module edit rights.
        OrganisationDialog window(record, session_.module.rights.canEdit, this);
        window.exec();
        // Read again after the dialog, so closeModule shows a changed station name in the title
        // and on the desk.
        session_.stationName = datasets_.readStationName(server());
    } catch (const ServerError& error) {
        prompter_.serverError(error);
    }
    closeModule();
}

void MainWindow::openRightsAdministration(QAction* entry) {
    if (!enterModule(entry))
        return;
    workspace_->setTitle(QStringLiteral("操作员权限设定"));
    try {
        OperatorRightsDialog window(
            server(), session_, prompter_, datasets_.operators, datasets_.operatorRights,
            [this] { return onlineList(); }, [this](const QString& text) { sendToServer(text); }, this);
        window.exec();
    } catch (const ServerError& error) {
        prompter_.serverError(error);
    }
    closeModule();
}

void MainWindow::changePassword() {
    // closeModule runs although no module was entered, to restore the title and status bar.
    ChangePasswordDialog::run(session_, prompter_, this);
    closeModule();
}

void MainWindow::toggleAutorun(bool enabled) {
    // When no autostart backend is set, a desktop one is created on first use and owned here.
    if (autostart_ == nullptr) {
        desktopAutostart_ = std::make_unique<DesktopAutostart>();
        autostart_ = desktopAutostart_.get();
    }
    // On failure the check mark is reset from the stored setting, so it never shows a state that
    // was not saved.
    if (!settings_.setAutorun(enabled, *autostart_, QCoreApplication::applicationFilePath())) {
        autorunEntry_->setChecked(settings_.autorun());
        prompter_.error(QStringLiteral("无法更改自动运行设置。"));
    }
}

void MainWindow::lockScreen() {
    LockScreenDialog lock(
        [this](const QString& typed) {
            try {
                // The server checks the password when reachable.
                return server().checkPassword(session_.user.code, typed);
            } catch (const ServerError&) {
                // Without the server the desk still opens for the password typed at login.
                return typed == session_.user.password;
            }
        },
        this);
    lock.exec();
    // After unlocking, a notice gives the clock time, the role and the name of the returning
    // operator.
    notify(kNoticeInfoPlain, FormatStamp(stamp::ClockTime, QDateTime::currentDateTime()) + u'\r' +
                                 session_.user.role + u'[' + session_.user.name +
                                 QStringLiteral("]回来了！"));
}

// A ticket that did not reach the printer must not go unnoticed: the seller is told at once.
void MainWindow::reportPrintFailure(const QString& text) {
    qWarning().noquote() << "printing failed:" << text;
    prompter_.error(text);
}

void MainWindow::showAbout() {
    QMessageBox::about(this, QStringLiteral("关于"),
                       OrganisationRecord::windowTitle(session_.stationName) +
                           QStringLiteral("\n\n长途汽车站售票、检票、结算与调度的联网工作站。\n"
                                          "服务器：") +
                           session_.connection.host);
}

void MainWindow::setNotifier(std::function<void(int, const QString&)> notify) {
    // The window and the link share one notifier.
    notify_ = notify;
    link_->setNotifier(std::move(notify));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The startup sequence starts only after the window is on screen.
    startup_->windowShown();
}

bool MainWindow::logIn() {
    LoginLogic logic(session_, settings_, *link_);
    LoginDialog login(logic, prompter_, this);
    // An accepted dialog counts as a login only if the idle reconnection did not fail;
    // loginTimedOut_ records that case separately.
    loggedIn_ = login.exec() == QDialog::Accepted && !login.idleReconnectFailed();
    loginTimedOut_ = login.idleReconnectFailed();
    return loggedIn_;
}

void MainWindow::attachToServer() {
    // Needs a connected server: the station name and parameters are read before the link starts
    // watching and registers.
    link_->setLoggedIn(true);
    session_.stationName = datasets_.readStationName(server());
    loadSystemParameters();
    link_->startWatching();
    link_->registerWithServer();
    session_.connection.databaseKind = server().databaseKind();
    session_.connection.singleStepMode = server().singleStepMode();
}

void MainWindow::loadSystemParameters() {
    parameters_ = datasets_.loadSystemParameters(server());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    statusPanels_->fitToWindowWidth(width());
}

void MainWindow::refreshStatusBar() {
    const ServerConnection& connection = session_.connection;
    statusPanels_->showServerHost(connection.host, link_->isLinkLost());
    statusPanels_->show(StatusPanel::Registration,
                        QStringLiteral("启用:") +
                            ServerConnection::registrationLabel(connection.registration) +
                            QStringLiteral("服务器"));
    // Shows the list size minus one, never below 0: 5 entries show 4, an empty list shows 0.
    statusPanels_->showOnline(static_cast<int>(std::max<qsizetype>(onlineList().size() - 1, 0)),
                              link_->isLinkLost());
    statusPanels_->show(StatusPanel::Operator, QStringLiteral("操作:〖") + session_.user.code +
                                                   QStringLiteral("〗") + session_.user.name);
    statusPanels_->show(StatusPanel::Role, QStringLiteral("职务:") + session_.user.role);
    statusPanels_->show(StatusPanel::DatabaseKind,
                        QStringLiteral("采用:") + connection.databaseKind + QStringLiteral("数据库"));
    statusPanels_->show(StatusPanel::ExecutionMode, connection.singleStepMode
                                                        ? QStringLiteral("模式:单步执行")
                                                        : QStringLiteral("模式:并发执行"));
    showRecordCount(workspace_->recordCount());
}

void MainWindow::showClock(const QString& shown) {
    statusPanels_->show(StatusPanel::Clock, shown);
}

void MainWindow::refuseImplausibleClock() {
    prompter_.error(QStringLiteral("日期不对!本客户程序不能运行."));
    // A refused clock ends the program with code 1 after the message.
    endProgram_(1);
}

void MainWindow::sendToServer(const QString& text) {
    // The relay's answer is routed like any other server reply.
    messages_.routeServerReply(server().relay(text));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The first rule needs exitQuestionArmed_; without it, the window closes straight away.
    if (exitQuestionArmed_ && (session_.module.isOpen() || workspace_->isShown())) {
        // Closing with a module open closes the module and keeps the program running.
        closeModule();
        event->ignore();
        return;
    }
    // The question is asked only after login and when armed; a "no" keeps the program running.
    if (loggedIn_ && exitQuestionArmed_ && !prompter_.question(QStringLiteral("你确定要退出本系统吗 ?"))) {
        event->ignore();
        return;
    }
    // Watching and card reporting stop before the event loop ends.
    link_->stopWatching();
    cardReporting_->stop();
    event->accept();
    endProgram_(0);
}

void MainWindow::showSummaryNotice() {
    // Deferred 30 ms so the caller returns before the modal window runs.
    QTimer::singleShot(30, this, [this] {
        // At most one summary window: a second request while one is open does nothing.
        if (summaryWindow_ != nullptr)
            return;
        SummaryNoticeWindow window(this);
        summaryWindow_ = &window;
        window.exec();
        summaryWindow_ = nullptr;
    });
}

void MainWindow::closeSummaryNotice() {
    // Accepting ends the exec in showSummaryNotice, which then clears the pointer.
    if (summaryWindow_ != nullptr)
        summaryWindow_->accept();
}

void MainWindow::registerWithServer() {
    try {
        link_->registerWithServer();
    } catch (const ServerError& error) {
        // The relay asked for this; the next poll asks again when the server is still unsure.
        qWarning().noquote() << "handshake after the relay's request failed:" << error.message();
    }
}

void MainWindow::showStatusText(StatusPanel panel, const QString& text) {
    statusPanels_->show(panel, text);
}

void MainWindow::notify(int kind, const QString& text) {
    notify_(kind, text);
}

void MainWindow::setClock(const QDateTime& moment) {
    machine_.setClock(moment);
}

void MainWindow::refreshDataset(const QString& name) {
    try {
        // Only the named dataset is fetched again.
        datasets_.refreshNamed(name, server());
    } catch (const ServerError& error) {
        // The rows stay as they were until the next refresh or reopening of the module.
        qWarning().noquote() << "refresh of" << name << "failed:" << error.message();
    }
    // The rights follow the operators they belong to.
    if (name == datasets_.operators.objectName())
        QTimer::singleShot(100, this, [this] { refreshDataset(datasets_.operatorRights.objectName()); });
}

bool MainWindow::reloadMasterTable(const QString& tag) {
    if (tag == u"_Systempara") {
        // Every desk sells with the same fares and rules: take the saved parameters at once.
        datasets_.systemParameters.close();
        loadSystemParameters();
        return true;
    }
    return datasets_.reloadMasterTable(tag, server());
}

// The server answers again: what the desk shows is fetched anew, each grid on the row it was on.
void MainWindow::reloadOpenData() {
    // With no grid module open, no dataset is passed to keep its row.
    GridModule* module = workspace_->openModule();
    try {
        datasets_.reloadOpen(server(), module != nullptr ? &module->dataSet() : nullptr);
    } catch (const ServerError& error) {
        qWarning().noquote() << "reloading after the outage failed:" << error.message();
    }
    refreshStatusBar();
}

void MainWindow::releaseReloads() {
    datasets_.releaseReloads(server());
}

void MainWindow::broadcastRefresh(const QString& notice) {
    // The echo is expected without the everybody prefix, e.g. kToEverybody followed by "X" expects
    // "X"; other notices are expected whole.
    session_.relay.expectEcho(notice.startsWith(kToEverybody) ? notice.mid(kToEverybody.size()) : notice);
    sendToServer(notice);
}

QStringList MainWindow::onlineList() const {
    // The online list is held by the messaging window.
    return messagingWindow_->onlineList();
}

void MainWindow::setOnlineList(const QStringList& entries) {
    messagingWindow_->setOnlineList(entries);
}

void MainWindow::appendMessageLine(const QString& line) {
    messagingWindow_->appendLine(line);
}

void MainWindow::deskReported(const QString& line) {
    // With no listener set, the line is dropped.
    if (deskReportListener_)
        deskReportListener_(line);
}

void MainWindow::runConsoleRelay() {
    try {
        server().startRelay();
    } catch (const ServerError& error) {
        // Another desk may start it; the warnings go on until one does.
        qWarning().noquote() << "the relay could not be started:" << error.message();
    }
}

void MainWindow::endProgram() {
    // Link watching and card reporting stop first, so neither acts while the module closes.
    link_->stopWatching();
    cardReporting_->stop();
    // An ordered end: the open module is closed first, so its log row gets its exit time.
    if (session_.module.isOpen())
        closeModule();
    endProgram_(0);
}

void MainWindow::shutDownComputer() {
    // The server connection is closed before the machine is asked to shut down.
    link_->closeConnection();
    if (!machine_.shutDown())
        notify(kNoticeError, QStringLiteral("关机失败：系统拒绝了关机请求。"));
}

void MainWindow::abortMessage(const QString& text) {
    // Shows the text only; the program keeps running.
    prompter_.error(text);
}
