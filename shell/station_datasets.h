#pragma once

#include <QString>
#include <map>

#include "server_access/client_dataset.h"
#include "shell/system_parameters.h"

class AppServer;

// The station's datasets that the desk's modules share. The main window makes them once; a module
// opens the ones it works with, and they are closed again when it closes. Other desks name them in
// their refresh orders by the names the datasets carry (objectName).
class StationDatasets {
  public:
    StationDatasets();
    StationDatasets(const StationDatasets&) = delete;
    StationDatasets& operator=(const StationDatasets&) = delete;

    ClientDataSet systemParameters;
    ClientDataSet organisation;
    // The desk's general dataset for statements of its own.
    ClientDataSet query;
    ClientDataSet departures;
    ClientDataSet operators;
    ClientDataSet operatorRights;
    ClientDataSet routes;
    ClientDataSet fares;
    ClientDataSet bays;
    ClientDataSet buses;
    ClientDataSet timetable;

    void closeAll();

    // The station's name: the first field of the organisation record ("" without one).
    QString readStationName(AppServer& server);
    // The station-wide parameters: the row that the server writes when it makes the database. A
    // table emptied since reads as the first-start values; the workstation writes no row itself.
    SystemParameters loadSystemParameters(AppServer& server);
    // Refetches the open dataset of that name (as a refresh order names it); nothing when it is
    // closed or unknown.
    void refreshNamed(const QString& name, AppServer& server);

    // Another desk changed a cached master table (its tag, "_stabus", "_roads", ...): the open
    // dataset is refetched and keeps its current row. False when nothing was reloaded now: the
    // tag is unknown, the dataset closed, or held for the form that is editing it.
    bool reloadMasterTable(const QString& tag, AppServer& server);
    // The server answers again after an outage: every open dataset, and the grid's rows when a
    // module keeps them in a dataset of its own, is refetched keeping its current row. The one a
    // record edit form holds waits for the form.
    void reloadOpen(AppServer& server, ClientDataSet* gridRows);
    // While a record edit form is up, a reload of its dataset waits until the form closes, so the
    // row being typed is not thrown away.
    void holdReloads(ClientDataSet& dataset);
    void releaseReloads(AppServer& server);

  private:
    std::map<QString, ClientDataSet*> byName_;
    ClientDataSet* held_ = nullptr;
    bool heldReloadWaiting_ = false;  // a reload of the held dataset waits for the form
};
