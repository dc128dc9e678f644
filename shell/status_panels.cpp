/*
 * Creates one sunken-frame label per StatusPanel, in enum order, and only the clock label
 * stretches. Widths come from kPanelWidths, and the first and last panels get wider on a wide
 * window. Each text change reapplies the width, so a panel also grows to fit its text.
 */
#include "shell/status_panels.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

namespace {

// The widths follow the enum order. The clock's 2 serves only as a minimum, because that panel
// stretches.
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
    // The width needed depends on the text, so it is recomputed after each change. Before
    // fitToWindowWidth runs, widths_ is all zero and panels size to their text alone.
    applyWidth(static_cast<size_t>(panel));
}

QString StatusPanels::text(StatusPanel panel) const {
    return label(panel)->text();
}

void StatusPanels::showRecordCount(int count) {
    show(StatusPanel::RecordCount, QStringLiteral("记录:") + QString::number(count) + QStringLiteral("个"));
}

void StatusPanels::showServerHost(const QString& host, bool lost) {
    show(StatusPanel::ServerHost, (lost ? QStringLiteral("断线重试中:") : QStringLiteral("连在:")) + host);
}

void StatusPanels::showOnline(int count, bool lost) {
    show(StatusPanel::Online, lost ? QStringLiteral("在线:未知")
                                   : QStringLiteral("在线:") + QString::number(count) + QStringLiteral("人"));
}

void StatusPanels::fitToWindowWidth(int width) {
    for (size_t i = 0; i < labels_.size(); ++i) {
        widths_[i] = kPanelWidths[i];
        // Above 830, the first panel becomes 160 and the last 130. At 800 they stay 135 and 50.
        if (width > kWideWindow && i == 0)
            widths_[i] = kWideFirstPanel;
        if (width > kWideWindow && i + 1 == labels_.size())
            widths_[i] = kWideLastPanel;
        applyWidth(i);
    }
}

void StatusPanels::applyWidth(size_t panel) {
    QLabel* shown = labels_[panel];
    if (static_cast<StatusPanel>(panel) == StatusPanel::Clock) {
        // The clock gets only a minimum width so that it can take the room left over.
        shown->setMinimumWidth(widths_[panel]);
    } else {
        // The widths suit a font with half-width Latin letters; a wider font must not cut the text.
        // (A framed label indents its text by the width of an "x".)
        const QFontMetrics metrics = shown->fontMetrics();
        const int needed = metrics.horizontalAdvance(shown->text()) + metrics.horizontalAdvance(u'x') +
                           2 * (shown->frameWidth() + shown->margin());
        // The fixed width is the larger of the set width and what the text needs, frame and
        // margins included.
        shown->setFixedWidth(std::max(widths_[panel], needed));
    }
}
