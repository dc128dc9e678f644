#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

#include "shell/desk_context.h"
#include "shell/module_menu.h"
#include "shell/record_edit.h"
#include "shell/server_messages.h"
#include "shell/session.h"
#include "shell/station_datasets.h"
#include "shell/system_parameters.h"

class Autostart;
class CardReporting;
class DeskArea;
class DeskPrinting;
class GridWorkspace;
class Machine;
class MessagingWindow;
class OperationLog;
class QAction;
class ServerLink;
class Settings;
class StartupSequence;
class StatusPanels;
class SummaryNoticeWindow;

// The main window: its menu, the desk with the seven picture buttons, the grid workspace and the
// status bar. It owns the session, the station's datasets and parameters and the server link, and
// is the desk context the modules work in. It starts disabled; the start-up sequence logs the
// operator in and enables it.
//
// The menu is the map of every module. Entering a module passes the rights gate and opens the
// module's row in the operation log; a grid module shows its table in the grid workspace.
class MainWindow : public QMainWindow, public DeskContext, public ModuleMenu, public WorkstationActions {
    Q_OBJECT
  public:
    MainWindow(Settings& settings, Machine& machine, Prompter& prompter, const QString& programFolder,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    const SystemParameters& systemParameters() const override { return parameters_; }
    ServerLink& serverLink() { return *link_; }
    ServerMessages& messages() { return messages_; }
    MessagingWindow& messagingWindow() { return *messagingWindow_; }
    GridWorkspace& workspace() { return *workspace_; }
    const StatusPanels& statusPanels() const { return *statusPanels_; }
    DeskArea* deskArea() const { return deskArea_; }
    bool loggedIn() const { return loggedIn_; }

    // How the program ends (QCoreApplication::exit unless a test listens instead).
    void setProgramEnder(std::function<void(int code)> ender) { endProgram_ = std::move(ender); }
    // Ends the program at once with that exit code.
    void exitProgram(int code) { endProgram_(code); }
    void setNotifier(std::function<void(int kind, const QString&)> notify);
    // Where "&8.自动运行" writes its entry (the desktop's autostart folder unless a test says other).
    void setAutostart(Autostart& autostart) { autostart_ = &autostart; }

    // The start-up sequence's steps.
    // The login window; true when the operator logged in.
    bool logIn();
    // The login window could not reach the server again after idling ("超时没登陆错误!!!").
    bool loginTimedOut() const { return loginTimedOut_; }
    // The station's name and parameters, then the message poll, the clock guard and the handshake.
    void attachToServer();
    void loadSystemParameters();
    void refreshStatusBar() override;

    // The menu entry with this caption in the menu with this caption (nullptr when there is none).
    QAction* menuAction(const QString& menuCaption, const QString& entryCaption) const;
    // The rights gate for a menu entry: true when its module may open; the entry is then checked.
    bool enterModule(QAction* entry);
    // Closes the open module and its grid; the desk shows again.
    void closeModule();
    void openGridModule(std::unique_ptr<GridModule> module);
    // Sends a text through the relay and routes the reply.
    void sendToServer(const QString& text);

    // ModuleMenu
    void addGridModuleEntry(const QString& menuCaption, const QString& entryCaption,
                            std::function<std::unique_ptr<GridModule>()> make) override;
    void addCounterModuleEntry(const QString& menuCaption, const QString& entryCaption,
                               std::function<void()> run) override;

    // DeskContext
    AppServer& server() override;
    Session& session() override { return session_; }
    Prompter& prompter() override { return prompter_; }
    StationDatasets& datasets() override { return datasets_; }
    QString programFolder() const override { return programFolder_; }
    QWidget* dialogParent() override { return this; }
    Settings& settings() override { return settings_; }
    DeskPrinting& printing() override { return *printing_; }
    CardReporting& cardReporting() override { return *cardReporting_; }
    void broadcastRefresh(const QString& notice) override;
    void showRecordCount(int count) override;
    void lockScreen() override;
    void runMenuEntry(const QString& menuCaption, const QString& entryCaption) override;
    void setModuleTitle(const QString& title) override;
    bool switchServer() override;
    void listenToDeskReports(std::function<void(const QString&)> listener) override {
        deskReportListener_ = std::move(listener);
    }
    RecordEditState& recordEditState() override { return recordEdit_; }
    void holdReloads(ClientDataSet& dataset) override { datasets_.holdReloads(dataset); }
    void releaseReloads() override;

    // WorkstationActions
    void showSummaryNotice() override;
    void closeSummaryNotice() override;
    void registerWithServer() override;
    void showStatusText(StatusPanel panel, const QString& text) override;
    void notify(int kind, const QString& text) override;
    void setClock(const QDateTime& moment) override;
    void refreshDataset(const QString& name) override;
    bool reloadMasterTable(const QString& tag) override;
    QStringList onlineList() const override;
    void setOnlineList(const QStringList& entries) override;
    void appendMessageLine(const QString& line) override;
    void deskReported(const QString& line) override;
    void runConsoleRelay() override;
    void closeMainWindow() override { close(); }
    void endProgram() override;
    void disarmExitQuestion() override { exitQuestionArmed_ = false; }
    void shutDownComputer() override;
    void abortMessage(const QString& text) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    void connectMenuEntries();
    void connectPictureButtons();
    void onEntry(const QString& menuCaption, const QString& entryCaption,
                 std::function<void(QAction*)> handler);
    bool handleKey(int key, const QString& text);
    void handleDeskKey(int key, const QString& letter);
    void openFirstMenu();
    void openOrganisation(QAction* entry);
    void openRightsAdministration(QAction* entry);
    void changePassword();
    void toggleAutorun(bool enabled);
    void showAbout();
    void reportPrintFailure(const QString& text);
    void showClock(const QString& shown);
    void refuseImplausibleClock();
    void reloadOpenData();
    OperationLog operationLog();

    Settings& settings_;
    Machine& machine_;
    Prompter& prompter_;
    const QString programFolder_;
    Session session_;
    SystemParameters parameters_;
    StationDatasets datasets_;
    std::unique_ptr<ServerLink> link_;
    std::unique_ptr<DeskPrinting> printing_;
    std::unique_ptr<CardReporting> cardReporting_;
    ServerMessages messages_;
    MessagingWindow* messagingWindow_ = nullptr;
    SummaryNoticeWindow* summaryWindow_ = nullptr;
    StatusPanels* statusPanels_ = nullptr;
    DeskArea* deskArea_ = nullptr;
    GridWorkspace* workspace_ = nullptr;
    StartupSequence* startup_ = nullptr;
    std::map<QString, QAction*> menuActions_;
    QAction* autorunEntry_ = nullptr;
    std::unique_ptr<Autostart> desktopAutostart_;
    Autostart* autostart_ = nullptr;
    std::function<void(int)> endProgram_;
    std::function<void(int, const QString&)> notify_;
    std::function<void(const QString&)> deskReportListener_;
    bool loggedIn_ = false;
    bool loginTimedOut_ = false;
    bool exitQuestionArmed_ = true;
    // A menu entry runs inside another module: leaving it must not stop what that module uses.
    bool nestedModule_ = false;
    RecordEditState recordEdit_;
};
