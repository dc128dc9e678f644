/*
 * Fills a fixed-size panel with a day's list of 120 sold tickets, hands the panel to a FormPrinter
 * that has the shared printer settings and margins, and opens its preview. WithDialog waits for
 * the FormPreviewWindow to come up, clicks zoom out once, takes the picture and rejects the
 * window, which lets preview() return. If the window never shows, the camera records a failure
 * under the picture's name.
 */
#include "tools/screenshots/form_print_pictures.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include "printing/document_shape.h"
#include "printing/form_preview_window.h"
#include "printing/form_printer.h"
#include "tools/screenshots/camera.h"
#include "tools/screenshots/dialog_watch.h"

namespace {

// At 12 rows per trip, 120 rows make ten trips, 8001 to 8010, leaving between 07:00 and 16:30.
constexpr int kTickets = 120;

// A sold-ticket list laid out on a panel as a report module lays it out for printing.
struct SoldTicketList {
    // The model is given its full size here, so setItem only fills cells that already exist.
    SoldTicketList() : model(kTickets, 7) {
        panel.resize(580, 420);
        frame.setGeometry(0, 0, 580, 64);
        frame.setBrush(Qt::NoBrush);
        title.setGeometry(0, 6, 580, 30);
        title.setAlignment(Qt::AlignCenter);
        QFont large = title.font();
        large.setPointSize(large.pointSize() + 5);
        large.setBold(true);
        title.setFont(large);
        date.setGeometry(12, 38, 270, 20);
        seller.setGeometry(298, 38, 270, 20);
        seller.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.setHorizontalHeaderLabels({QStringLiteral("票号"), QStringLiteral("车次"),
                                         QStringLiteral("发车时间"), QStringLiteral("到站"),
                                         QStringLiteral("座号"), QStringLiteral("票价"),
                                         QStringLiteral("售票员")});
        const QStringList stops{QStringLiteral("东山"), QStringLiteral("西岭"), QStringLiteral("北岗"),
                                QStringLiteral("南湾"), QStringLiteral("石桥镇")};
        const QStringList fares{QStringLiteral("35.00"), QStringLiteral("28.50"), QStringLiteral("42.00"),
                                QStringLiteral("19.00"), QStringLiteral("56.00")};
        // Row 13, for example, is trip index 1: ticket 46568856, trip 8002, leaving at 08:30 for
        // 西岭, seat 02, fare 28.50.
        for (int row = 0; row < kTickets; ++row) {
            // Stops and fares repeat every five trips, so trips 8001 and 8006 share a stop and a
            // fare.
            const int trip = row / 12;
            const QStringList cells{QStringLiteral("4656%1").arg(8843 + row),
                                    QStringLiteral("80%1").arg(trip + 1, 2, 10, QChar(u'0')),
                                    QStringLiteral("%1:%2")
                                        .arg(7 + trip, 2, 10, QChar(u'0'))
                                        .arg(row % 2 * 30, 2, 10, QChar(u'0')),
                                    stops[trip % stops.size()],
                                    QStringLiteral("%1").arg(row % 12 + 1, 2, 10, QChar(u'0')),
                                    fares[trip % fares.size()],
                                    QStringLiteral("李红")};
            for (int column = 0; column < cells.size(); ++column) {
                auto* item = new QStandardItem(cells[column]);
                // Column 5 holds the fare, so it is right-aligned like the total.
                if (column == 5)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The model takes ownership of each item, so the items made with new are freed
                // along with the model.
                model.setItem(row, column, item);
            }
        }
        grid.setModel(&model);
        grid.setGeometry(0, 76, 580, 300);
        // The widths add up to 580, the panel's width, so the columns fill the grid exactly.
        const int widths[] = {90, 60, 80, 110, 50, 80, 110};
        for (int column = 0; column < 7; ++column)
            grid.setColumnWidth(column, widths[column]);
        total.setGeometry(0, 386, 580, 20);
        total.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // The panel is declared first so that its child widgets, declared after it, are destroyed
    // before it. If it went first, it would delete members it does not own. The model comes before
    // the grid for the same reason, so it outlives the view that shows it.
    QWidget panel;
    DocumentShape frame{DocumentShape::Kind::RoundedRectangle, &panel};
    QLabel title{QStringLiteral("青禾汽车站 今日售出车票记录"), &panel};
    QLabel date{QStringLiteral("日期: 2024-03-18"), &panel};
    QLabel seller{QStringLiteral("售票员: 1001 李红"), &panel};
    QStandardItemModel model;
    QTableView grid{&panel};
    QLabel total{QStringLiteral("合计: %1 张    打印: 李红").arg(kTickets), &panel};
};

}  // namespace

void TakeFormPrintPictures(Camera& camera) {
    SoldTicketList list;
    FormPrinter printer;
    printer.useSharedPrinterSettings();
    printer.setMargins(QMargins(40, 30, 40, 30));
    printer.setControl(&list.panel);
    // preview() returns only once the window has closed, which is why the code that runs inside
    // the window has to reject it.
    const bool seen =
        WithDialog<FormPreviewWindow>([&] { printer.preview(); },
                                      [&](FormPreviewWindow& window) {
                                          // The zoom is changed before the capture so the picture
                                          // shows the pages zoomed out.
                                          window.zoomOutButton()->click();
                                          camera.dialog(window, QStringLiteral("form_print_preview.png"));
                                          window.reject();
                                      });
    if (!seen)
        camera.fail(QStringLiteral("form_print_preview.png: the preview did not come up"));
}
