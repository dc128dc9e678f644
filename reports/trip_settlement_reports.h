#pragma once

#include "reports/report_definition.h"

// The trip settlement sheets of the report menu: a row per sheet, the edit button listing the
// sheet's lines by stop.
ReportDefinition TodayTripSheetsReport();        // the sheets not yet moved to the history
ReportDefinition PastTripSheetsReport();         // the history's sheets of the picked month
ReportDefinition OverboardedTripSheetsReport();  // those of them with more boarded than sold
