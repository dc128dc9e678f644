#include <QApplication>
#include <QTextStream>
#include <cstdio>

#include "printing/tickets_print_command.h"

int main(int argc, char** argv) {
    // Only the design windows are shown; everything else renders off screen even without a display.
    const bool design = argc > 1 && QByteArray(argv[1]).startsWith("design-");
    if (!design && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream errors(stderr);
    return RunTicketsPrint(app.arguments().mid(1), errors);
}
