/*
 * Captures the ticket kit's design window with its first item selected, then composes the sample
 * ticket into a page and saves the engine's page image. Any error the engine reports becomes a
 * camera failure beginning "print kit: ".
 */
#include "tools/screenshots/print_kit_pictures.h"

#include <QTemporaryDir>

#include "printing/kit_page.h"
#include "printing/page_image.h"
#include "printing/print_engine.h"
#include "printing/print_kit.h"
#include "printing/print_kit_design_window.h"
#include "printing/ticket_record.h"
#include "tools/screenshots/camera.h"

void TakePrintKitPictures(Camera& camera) {
    // The kit keeps its files in this temporary folder, which is removed when the function
    // returns.
    const QTemporaryDir folder;
    PrintEngine engine([&camera](const QString& text) { camera.fail(QStringLiteral("print kit: ") + text); });
    PrintKit kit(KitKind::Ticket, engine, folder.path());

    PrintKitDesignWindow window(kit);
    window.show();
    window.selectItem(0);
    camera.dialog(window, QStringLiteral("print_kit_design.png"));
    window.reject();

    kit.composePage(TicketRecordFields(SampleTicketLine()), kPrintScale, kBlackColour);
    camera.image(engine.pageImage(), QStringLiteral("printed_ticket.png"));
}
