#pragma once

#include <QString>
#include <functional>

class AppServer;
class CardReporting;
class ClientDataSet;
class DeskPrinting;
class Prompter;
class QWidget;
class Settings;
class StationDatasets;
struct RecordEditState;
struct Session;
struct SystemParameters;

// What a module gets from the desk it runs on: the server, the session, the person in front of the
// desk, the station's datasets and the few services of the main window a module may use. Modules
// take this, never the main window itself.
class DeskContext {
  public:
    virtual ~DeskContext() = default;

    virtual AppServer& server() = 0;
    virtual Session& session() = 0;
    virtual Prompter& prompter() = 0;
    virtual StationDatasets& datasets() = 0;
    virtual const SystemParameters& systemParameters() const = 0;
    // The workstation's own settings.
    virtual Settings& settings() = 0;
    // The workstation's folder for its local files.
    virtual QString programFolder() const = 0;
    // The window a module's dialogs belong to.
    virtual QWidget* dialogParent() = 0;
    // The print kits and the shared form printer of this workstation.
    virtual DeskPrinting& printing() = 0;

    // Tells every other workstation that a master table changed; this desk skips its own echo.
    virtual void broadcastRefresh(const QString& notice) = 0;
    // The record count of the status bar, for a module whose form changes the rows it shows.
    virtual void showRecordCount(int count) = 0;
    virtual void lockScreen() = 0;
    // Runs a menu entry from inside the open module, through the rights gate as a click on it
    // would. When the entry's module is done, the open module's name and rights are back.
    virtual void runMenuEntry(const QString& menuCaption, const QString& entryCaption) = 0;
    // What the main window's title strip reads while a counter module is open.
    virtual void setModuleTitle(const QString& title) = 0;
    // A notice in the corner of the screen (the kinds of shell/notice.h).
    virtual void notify(int kind, const QString& text) = 0;
    // The card reporting of this desk: the card service, its voice and where swipes go.
    virtual CardReporting& cardReporting() = 0;
    // Fail-over to the next server registration; true when it answered.
    virtual bool switchServer() = 0;
    // Another desk reported what it just did (a sale, a refund): `listener` gets the line, without
    // its "-Unlock-", until it is replaced; an empty function stops listening.
    virtual void listenToDeskReports(std::function<void(const QString& line)> listener) = 0;

    // The state the record edit forms of this desk share.
    virtual RecordEditState& recordEditState() = 0;
    // While a record edit form is up, refreshes of its dataset from other desks wait until it
    // closes, so the row being typed is not thrown away.
    virtual void holdReloads(ClientDataSet& dataset) = 0;
    virtual void releaseReloads() = 0;
};
