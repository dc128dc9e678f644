#include "shell/status_panels.h"

#include <QLabel>
#include <QStatusBar>

namespace {

constexpr std::array<int, kStatusPanelCount> kPanelWidths = {135, 90, 68, 120, 95, 106, 85, 2, 50};
constexpr int kWideWindow = 830;
constexpr int kWideFirstPanel = 160;
constexpr int kWideLastPanel = 130;

}  // namespace

StatusPanels::StatusPanels(QStatusBar& bar) {
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = new QLabel(&bar);
        labels_[i]->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        labels_[i]->setFrameShape(QFrame::Panel);
        labels_[i]->setFrameShadow(QFrame::Sunken);
        const bool stretches = static_cast<StatusPanel>(i) == StatusPanel::Clock;
        bar.addWidget(labels_[i], stretches ? 1 : 0);
    }
}

void StatusPanels::show(StatusPanel panel, const QString& text) {
    label(panel)->setText(text);
}

QString StatusPanels::text(StatusPanel panel) const {
    return label(panel)->text();
}

void StatusPanels::showRecordCount(int count) {
    show(StatusPanel::RecordCount, QStringLiteral("记录:") + QString::number(count) + QStringLiteral("个"));
}

void StatusPanels::fitToWindowWidth(int width) {
    for (size_t i = 0; i < labels_.size(); ++i) {
        int panelWidth = kPanelWidths[i];
        if (width > kWideWindow && i == 0)
            panelWidth = kWideFirstPanel;
        if (width > kWideWindow && i + 1 == labels_.size())
            panelWidth = kWideLastPanel;
        if (static_cast<StatusPanel>(i) == StatusPanel::Clock) {
            labels_[i]->setMinimumWidth(panelWidth);
        } else {
            labels_[i]->setFixedWidth(panelWidth);
        }
    }
}
