#pragma once

#include <QString>
#include <array>

#include "shell/status_panel.h"

class QLabel;
class QStatusBar;

// The nine panels of the main window's status bar. The clock panel takes the room that is left;
// the others keep their widths, the first and last a little wider on a wide window, and grow only
// where the font would not fit their text into them.
class StatusPanels {
  public:
    explicit StatusPanels(QStatusBar& bar);

    void show(StatusPanel panel, const QString& text);
    QString text(StatusPanel panel) const;
    // "记录:n个"
    void showRecordCount(int count);
    // "连在:" and the host; while the server is lost, that it is lost and the desk retries.
    void showServerHost(const QString& host, bool lost);
    // "在线:n人"; while the server is lost nobody can say.
    void showOnline(int count, bool lost);
    void fitToWindowWidth(int width);

  private:
    QLabel* label(StatusPanel panel) const { return labels_[static_cast<size_t>(panel)]; }
    void applyWidth(size_t panel);

    std::array<QLabel*, kStatusPanelCount> labels_{};
    std::array<int, kStatusPanelCount> widths_{};
};
