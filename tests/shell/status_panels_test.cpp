/*
 * Checks that StatusPanels gives each panel a set width after fitting to a 1280-pixel window. Here
 * that is 120 for the operator panel and 160 for the server host panel. A panel widens only when
 * its text would be cut, and it returns to its set width for a short text. Panels are found by the
 * object name statusPanel followed by their enum value.
 */
#include "shell/status_panels.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>

namespace {

QLabel* panelLabel(QStatusBar& bar, StatusPanel panel) {
    return bar.findChild<QLabel*>(QStringLiteral("statusPanel%1").arg(static_cast<int>(panel)));
}

TEST(StatusPanels, KeepTheirWidthsAndGrowOnlyForATextTheyWouldCut) {
    QStatusBar bar;
    StatusPanels panels(bar);
    panels.fitToWindowWidth(1280);
    QLabel* operatorPanel = panelLabel(bar, StatusPanel::Operator);
    ASSERT_NE(operatorPanel, nullptr);

    panels.show(StatusPanel::Operator, QStringLiteral("操作:〖1〗李"));
    EXPECT_EQ(operatorPanel->width(), 120);
    EXPECT_EQ(panelLabel(bar, StatusPanel::ServerHost)->width(), 160);

    const QString longText = QStringLiteral("操作:〖0000〗系统管理员的助理");
    panels.show(StatusPanel::Operator, longText);
    EXPECT_GE(operatorPanel->contentsRect().width(),
              operatorPanel->fontMetrics().horizontalAdvance(longText));

    panels.show(StatusPanel::Operator, QStringLiteral("操作:〖1〗李"));
    EXPECT_EQ(operatorPanel->width(), 120);
}

}  // namespace
