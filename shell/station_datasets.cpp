/*
 * Builds the station's shared datasets. Each gets its objectName, is registered in byName_ so
 * refresh orders can find it by name, and gets the key fields a reload uses to find the current
 * row again. Reloads arrive by name (refreshNamed), by broadcast tag (reloadMasterTable) or for
 * all open sets (reloadOpen). holdReloads and releaseReloads defer the one dataset an edit form
 * holds: heldReloadWaiting_ records that a reload was skipped, and releaseReloads then performs it
 * once.
 */
#include "shell/station_datasets.h"

#include "server_access/app_server.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"

namespace {

// The cached master tables: the tag of their refresh broadcast and the dataset.
struct CachedTable {
    const char16_t* tag;
    const char16_t* dataset;
};

// Each tag maps to a dataset name. For example, "_Busdb" maps to "bus" and "_tkPrices" to
// "tickprice". "_Systempara" is not in this table, so reloadMasterTable returns false for it.
constexpr CachedTable kCachedTables[] = {
    {u"_stabus", u"stabus"}, {u"_roads", u"roads"},        {u"_station", u"station"},
    {u"_Busdb", u"bus"},     {u"_tkPrices", u"tickprice"}, {u"_Led", u"Led"},
};

}  // namespace

StationDatasets::StationDatasets()
    : systemParameters(provider::SystemParameters),
      organisation(provider::Department),
      query(provider::Query),
      departures(provider::Query3),
      operators(provider::Operators),
      operatorRights(provider::OperatorRights),
      routes(provider::Routes),
      fares(provider::Fares),
      bays(provider::Bays),
      buses(provider::Buses),
      timetable(provider::Timetable) {
    // The names other desks use in their refresh orders.
    const std::pair<ClientDataSet*, const char16_t*> named[] = {{&systemParameters, u"Sysdata"},
                                                                {&organisation, u"depinf"},
                                                                {&query, u"Query"},
                                                                {&departures, u"Led"},
                                                                {&operators, u"operater"},
                                                                {&operatorRights, u"modright"},
                                                                {&routes, u"roads"},
                                                                {&fares, u"tickprice"},
                                                                {&bays, u"station"},
                                                                {&buses, u"bus"},
                                                                {&timetable, u"stabus"}};
    for (const auto& [dataset, name] : named) {
        // byName_ is keyed by the objectName just set. It holds pointers to the members and does
        // not own them.
        dataset->setObjectName(QString::fromUtf16(name));
        byName_[dataset->objectName()] = dataset;
    }
    // A reload finds the current row again by these; the other sets by the whole row.
    const std::pair<ClientDataSet*, QStringList> keys[] = {
        {&departures, {QStringLiteral("车次")}},
        {&operators, {QStringLiteral("操作员代号")}},
        {&operatorRights, {QStringLiteral("操作员代号"), QStringLiteral("模块名称")}},
        {&routes, {QStringLiteral("线路编号")}},
        {&fares, {QStringLiteral("站点编号")}},
        {&bays, {QStringLiteral("站台卡位")}},
        {&buses, {QStringLiteral("客车编号")}},
        {&timetable, {QStringLiteral("车次")}}};
    for (const auto& [dataset, key] : keys)
        dataset->setKeyFields(key);
}

void StationDatasets::closeAll() {
    for (auto& [name, dataset] : byName_)
        dataset->close();
}

QString StationDatasets::readStationName(AppServer& server) {
    organisation.open(server);
    const QString name =
        organisation.isEmpty() ? QString() : organisation.text(organisation.fields().first().name).trimmed();
    organisation.close();
    return name;
}

SystemParameters StationDatasets::loadSystemParameters(AppServer& server) {
    // An already open dataset is read as it stands, without refetching.
    if (!systemParameters.isActive())
        systemParameters.open(server);
    return SystemParameters::fromRow(systemParameters.toDataSet());
}

void StationDatasets::refreshNamed(const QString& name, AppServer& server) {
    const auto found = byName_.find(name);
    if (found == byName_.end() || !found->second->isActive())
        return;
    found->second->refresh(server);
}

bool StationDatasets::reloadMasterTable(const QString& tag, AppServer& server) {
    for (const CachedTable& cached : kCachedTables) {
        if (tag != QStringView(cached.tag))
            continue;
        // Every dataset name in kCachedTables is registered in the constructor, so at() finds it.
        ClientDataSet& dataset = *byName_.at(QString::fromUtf16(cached.dataset));
        if (!dataset.isActive())
            return false;
        // For a held dataset the reload is only noted and false is returned. releaseReloads
        // refetches it when the form closes.
        if (&dataset == held_) {
            heldReloadWaiting_ = true;
            return false;
        }
        dataset.refresh(server);
        return true;
    }
    return false;
}

void StationDatasets::reloadOpen(AppServer& server, ClientDataSet* gridRows) {
    QList<ClientDataSet*> open;
    for (const auto& [name, dataset] : byName_) {
        if (dataset->isActive())
            open.append(dataset);
    }
    // The grid's dataset is added only when it is active and not one of the named ones, so no set
    // is refreshed twice.
    if (gridRows != nullptr && gridRows->isActive() && !open.contains(gridRows))
        open.append(gridRows);
    for (ClientDataSet* dataset : open) {
        if (dataset == held_)
            heldReloadWaiting_ = true;
        else
            dataset->refresh(server);
    }
}

void StationDatasets::holdReloads(ClientDataSet& dataset) {
    held_ = &dataset;
    heldReloadWaiting_ = false;
}

void StationDatasets::releaseReloads(AppServer& server) {
    // The hold is cleared before anything else, so it ends even on an early return or a failed
    // refresh.
    ClientDataSet* held = held_;
    const bool waiting = heldReloadWaiting_;
    held_ = nullptr;
    heldReloadWaiting_ = false;
    // Nothing happens when there was no hold, no reload was skipped, or the dataset has closed
    // meanwhile.
    if (held == nullptr || !waiting || !held->isActive())
        return;
    try {
        held->refresh(server);
    } catch (const ServerError&) {
        // The next refresh or reopening of the module brings the rows.
    }
}
