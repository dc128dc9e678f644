#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "inspection/inspection_desk.h"
#include "server_access/client_dataset.h"
#include "shell/system_parameters.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/logged_in_desk.h"

// The demo station on a real ticketd: the inspector 4001 (赵强) at a desk with the inspection's
// rights, printing allowed, and the administrator at another desk to set the scene and read back
// what was stored. The clock stands at 7 May 2008, five past nine.
class InspectionStation : public ::testing::Test {
  protected:
    static inline const QString kInspector = QStringLiteral("4001");
    // Bus 12301: 车主姓名 黄志强, 驾驶员 黄志强; bus 12302: 车主姓名 黄志强, 驾驶员 "刘海 赵明".
    static inline const QString kBus = QStringLiteral("12302");

    void SetUp() override;

    // The inspection window's logic as it opens, on the inspector's connection.
    std::unique_ptr<InspectionDesk> openDesk();

    void run(const QString& statement);
    // The rows a query finds, each as its cells' texts joined by "|".
    QStringList rows(const QString& query);
    QString value(const QString& query);

    ServerFixture fixture{ServerFixture::Options{.demo = true}};
    std::unique_ptr<LoggedInDesk> admin;
    std::unique_ptr<LoggedInDesk> inspector;
    SystemParameters parameters;
    ClientDataSet buses;
    FixedClock clock;
};
