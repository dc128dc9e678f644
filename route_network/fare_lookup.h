#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

#include "route_network/fare_class.h"

class AppServer;
class RecordView;

// The six classes of a row of either fare table.
ClassFares ClassFaresOf(const RecordView& row);

// The fares of a stop for a travel date: the festival row of that date when there is one (found by
// the key 调价日期+站点编号), else the stop's ordinary fares; nothing when the stop has neither.
std::optional<ClassFares> FaresForTravelDate(AppServer& server, QDate travelDate, QStringView stopCode);
