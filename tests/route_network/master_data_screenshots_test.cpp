/*
 * Saves pictures of the fare grid, fare edit form, bus form, timetable and trip form for people to
 * look at; nothing in it checks behaviour. save grabs a window after pending events are processed
 * and writes a PNG into SCREENSHOT_DIR. saveForm queues the picture-taking step before running the
 * action that opens a modal form, so the step runs inside that form's modal loop and then closes
 * the form to let the action return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTimer>

#include "route_network/master_record_forms.h"
#include "route_network/network_modules.h"
#include "route_network/trip_form.h"
#include "shell/grid_workspace.h"
#include "shell/main_window.h"
#include "shell/menu_map.h"
#include "tests/support/desk_window.h"
#include "tests/support/recording_prompter.h"

namespace {

// Pictures of the windows for looking at them, not a check: run with
//   SCREENSHOT_DIR=<folder> master_data_tests --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
void save(QWidget& window, const QString& name) {
    QCoreApplication::processEvents();  // the pending layout, before the picture
    // When SCREENSHOT_DIR is unset the pictures land in the working directory.
    const QString folder = qEnvironmentVariable("SCREENSHOT_DIR", QDir::currentPath());
    // EXPECT rather than ASSERT, so one failed write is reported and the remaining pictures are
    // still taken.
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name))) << name.toStdString();
}

// Takes a picture of the modal form that `action` shows, then closes it.
void saveForm(const std::function<void()>& action, const QString& name) {
    // A zero-delay timer fires from the modal loop that `action` enters, which is the first moment
    // the form is the active modal widget.
    QTimer::singleShot(0, [name] {
        auto* form = qobject_cast<RecordEditForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        save(*form, name);
        // Rejecting ends the modal loop; without it `action` would never return.
        form->reject();
    });
    action();
}

// The DISABLED_ prefix keeps this out of normal runs; it runs only with
// --gtest_also_run_disabled_tests.
TEST(MasterDataScreenshots, DISABLED_FareGridFareFormBusFormTimetableAndTripForm) {
    ServerFixture fixture({.demo = true});
    ASSERT_TRUE(fixture.started());
    RecordingPrompter prompter;
    DeskWindow desk(fixture, prompter);
    RegisterNetworkModules(*desk.window, *desk.window);
    ASSERT_TRUE(desk.logIn(QStringLiteral("0000"), QStringLiteral("admin")));
    MainWindow& window = *desk.window;
    window.resize(1024, 700);

    window.menuAction(menu::SystemMenu, menu::Fares)->trigger();
    // Selects a row so the Edit action opens the form on an existing fare rather than on no
    // record.
    window.workspace().grid()->selectRow(2);
    save(window, QStringLiteral("fare_grid.png"));
    saveForm([&] { window.workspace().runToolAction(ToolAction::Edit); },
             QStringLiteral("fare_edit_form.png"));

    window.menuAction(menu::SystemMenu, menu::Buses)->trigger();
    saveForm([&] { window.workspace().runToolAction(ToolAction::Edit); }, QStringLiteral("bus_form.png"));

    window.menuAction(menu::TicketMenu, menu::Timetable)->trigger();
    save(window, QStringLiteral("timetable.png"));
    saveForm([&] { window.workspace().runToolAction(ToolAction::Edit); }, QStringLiteral("trip_form.png"));
}

}  // namespace
