#pragma once

#include <QList>
#include <QString>

#include "protocol/dataset.h"
#include "route_network/festival_fares.h"

class RecordView;

// A row of the festival fare table.
FestivalFareRow FestivalFareRowOf(const RecordView& row);

// The rows of a dataset of either fare table, in their order; with a date, only that date's rows.
QList<FestivalFareRow> FestivalFareRowsOf(const wire::DataSet& data);
QList<FestivalFareRow> FestivalFareRowsOfDate(const wire::DataSet& data, const QString& date);

class ClientDataSet;

// Writes into the current row of a listing of either fare table the six fares that statements of
// their own stored on the server; the row stays current and nothing is left to send.
void StoreClassFares(ClientDataSet& rows, const ClassFares& fares);
