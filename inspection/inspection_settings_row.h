#pragma once

#include <optional>

#include "inspection/inspection_settings.h"

class AppServer;

// The one row of 客车检查设定表 on the server. Reads take the first row; updates carry no condition,
// so they change whichever row there is.
class InspectionSettingsRow {
  public:
    explicit InspectionSettingsRow(AppServer& server) : server_(server) {}

    // Nothing when the table has no row yet.
    std::optional<InspectionSettings> read();
    // The stored row; when there is none, `startingTexts` are stored first and read back, so the
    // row exists from then on whatever the person does next.
    InspectionSettings readOrStore(const InspectionSettings& startingTexts);
    // Sends every text of the row, one statement per item and one for the title and footnote.
    void save(const InspectionSettings& settings);

  private:
    AppServer& server_;
};
