#include "shell/station_datasets.h"

#include "server_access/app_server.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"

namespace {

// The cached master tables: the tag of their refresh broadcast, the dataset and its key field.
struct CachedTable {
    const char16_t* tag;
    const char16_t* dataset;
    const char16_t* key;
};

constexpr CachedTable kCachedTables[] = {
    {u"_stabus", u"stabus", u"车次"},          {u"_roads", u"roads", u"线路编号"},
    {u"_station", u"station", u"站台卡位"},    {u"_Busdb", u"bus", u"客车编号"},
    {u"_tkPrices", u"tickprice", u"站点编号"}, {u"_Led", u"Led", u"车次"},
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
        dataset->setObjectName(QString::fromUtf16(name));
        byName_[dataset->objectName()] = dataset;
    }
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

void StationDatasets::reloadKeepingRow(ClientDataSet& dataset, const QString& keyField, AppServer& server) {
    const QString key = dataset.isEmpty() ? QString() : dataset.text(keyField);
    dataset.refresh(server);
    if (!key.isEmpty())
        dataset.findRecord(keyField, true, key);
}

bool StationDatasets::reloadMasterTable(const QString& tag, AppServer& server) {
    for (const CachedTable& cached : kCachedTables) {
        if (tag != QStringView(cached.tag))
            continue;
        ClientDataSet& dataset = *byName_.at(QString::fromUtf16(cached.dataset));
        if (!dataset.isActive())
            return false;
        if (&dataset == held_) {
            heldReloadKey_ = QString::fromUtf16(cached.key);
            return false;
        }
        reloadKeepingRow(dataset, QString::fromUtf16(cached.key), server);
        return true;
    }
    return false;
}

void StationDatasets::holdReloads(ClientDataSet& dataset) {
    held_ = &dataset;
    heldReloadKey_.clear();
}

void StationDatasets::releaseReloads(AppServer& server) {
    ClientDataSet* held = held_;
    const QString key = heldReloadKey_;
    held_ = nullptr;
    heldReloadKey_.clear();
    if (held == nullptr || key.isEmpty() || !held->isActive())
        return;
    try {
        reloadKeepingRow(*held, key, server);
    } catch (const ServerError&) {
        // The next refresh or reopening of the module brings the rows.
    }
}
