// Takes the pictures of docs/screenshots: a real ticketd with the demo station on a loopback port
// and a temporary database, and workstations that log in through their login windows and are
// driven to what each picture shows.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include "shell/notice_window.h"
#include "shell/platform/qt_translations.h"
#include "tests/support/server_fixture.h"
#include "tools/screenshots/camera.h"
#include "tools/screenshots/desk_pictures.h"
#include "tools/screenshots/form_print_pictures.h"
#include "tools/screenshots/print_kit_pictures.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tickets-screenshots"));
    InstallQtChineseTexts(app);
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Takes the pictures of the workstation's windows for the documentation."));
    options.addHelpOption();
    options.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the pictures go."));
    options.process(app);
    if (options.positionalArguments().size() != 1)
        options.showHelp(1);
    const QString folder = options.positionalArguments().first();
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "cannot make " << folder << Qt::endl;
        return 1;
    }

    // The server is the ticketd of this build.
    if (qEnvironmentVariableIsEmpty("TICKETS_BUILD_DIR"))
        qputenv("TICKETS_BUILD_DIR", TICKETS_BUILD_DIR);
    ServerFixture server({.demo = true, .testAdministrator = false});
    if (!server.started()) {
        QTextStream(stderr) << server.failure() << Qt::endl;
        return 1;
    }
    // The notices stay until a picture no longer wants them.
    NoticeWindow::setDisplayMillis(10 * 60 * 1000);

    Camera camera(folder);
    TakeSellerPictures(server, camera);
    TakeAdministratorPictures(server, camera);
    TakeSaleDeskPictures(server, camera);
    TakeGatePictures(server, camera);
    TakeGateAssignmentPictures(server, camera);
    TakeSheetPictures(server, camera);
    TakeShiftPictures(server, camera);
    TakeInspectionPictures(server, camera);
    TakeLostServerPictures(camera);
    TakeFormPrintPictures(camera);
    TakePrintKitPictures(camera);
    for (const QString& failure : camera.failures())
        QTextStream(stderr) << failure << Qt::endl;
    return camera.failures().isEmpty() ? 0 : 1;
}
