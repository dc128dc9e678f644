#pragma once

#include "reports/report_definition.h"

// The ticket lists of the report menu: a row per sold or refunded ticket, reserved seats left out.
ReportDefinition TodaySoldTicketsReport();      // sold today, by serial number
ReportDefinition TodayBoardedTicketsReport();   // travelling today, by departure, trip and seat
ReportDefinition DailySoldTicketsReport();      // sold on the picked day, settled or not
ReportDefinition DailyDepartedTicketsReport();  // travelling on the picked day, settled or not
