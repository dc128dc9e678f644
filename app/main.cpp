/*
 * Starts the ticketing workstation. It reads the --data-dir and --settings options and writes the
 * launcher shortcuts and autostart from them. It then builds the main window from the settings,
 * the machine, a prompter and the data folder, and registers each group of modules on the window
 * before showing it and entering the event loop.
 */
#include <QCommandLineParser>

#include "gate/gate_modules.h"
#include "inspection/inspection_modules.h"
#include "reports/report_modules.h"
#include "route_network/network_modules.h"
#include "sale/sale_modules.h"
#include "shell/guarded_application.h"
#include "shell/main_window.h"
#include "shell/platform/launchers.h"
#include "shell/platform/machine.h"
#include "shell/platform/qt_translations.h"
#include "shell/program_folder.h"
#include "shell/prompter.h"
#include "shell/settings.h"

int main(int argc, char* argv[]) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tickets"));
    InstallQtChineseTexts(app);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("The bus-station ticketing workstation."));
    options.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder of this workstation's local files."),
                                     QStringLiteral("folder"));
    const QCommandLineOption settingsFile(QStringLiteral("settings"),
                                          QStringLiteral("The workstation's settings file."),
                                          QStringLiteral("file"), Settings::defaultPath());
    options.addOption(dataDir);
    options.addOption(settingsFile);
    options.process(app);

    // The launchers start the desk as it was started now. One that cannot be written is no reason
    // not to start.
    const Launchers launchers(options.isSet(settingsFile) ? options.value(settingsFile) : QString(),
                              options.value(dataDir));
    launchers.shortcuts().write(QCoreApplication::applicationFilePath());
    const std::unique_ptr<Autostart> autostart = launchers.autostart();
    // Reads options.value(settingsFile), which falls back to Settings::defaultPath() when
    // --settings was not given; the launchers above got an empty path in that case.
    Settings settings(options.value(settingsFile));
    LocalMachine machine;
    MainWindow window(settings, machine, AppPrompter(), ProgramFolder(options.value(dataDir)));
    window.setAutostart(*autostart);
    RegisterNetworkModules(window, window);
    RegisterSaleModules(window, window);
    RegisterGateModules(window, window);
    RegisterInspectionModules(window, window);
    RegisterReportModules(window, window);
    window.show();
    // The event loop's exit code becomes the process status.
    return QApplication::exec();
}
