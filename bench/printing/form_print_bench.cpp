// A document panel whose grid runs to twenty pages, printed by the form printer to PDF, against
// Qt's own document printing of the same rows (an HTML table in a QTextDocument) to a PDF of the
// same paper, timed in the same run; and the same panel walked onto the preview's page pictures.
#include <benchmark/benchmark.h>

#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include "bench/printing/thread_cpu_time.h"
#include "printing/form_printer.h"
#include "tests/printing/form_test_helpers.h"

namespace {

// Twenty pages is the target rowsForPages sizes the grid to, and the count the per-page figures
// divide by.
constexpr int kPages = 20;

// Enough rows for kPages pages of the shared printer's paper.
int rowsForPages(const FormPrinter& printer) {
    // Usable height is the page picture's height less its top and bottom margins.
    const int usable =
        printer.pagePictureSize().height() - printer.margins().top() - printer.margins().bottom();
    const int rowsOnPage = usable / DocumentPanel(0).rowHeight();
    // With 40 rows to a page this gives 800 - 20 = 780 rows: nineteen full pages and half of the
    // twentieth, so the count lands mid-page rather than on a page's edge.
    return kPages * rowsOnPage - rowsOnPage / 2;
}

// The reference's rows come from the same model as the panel's grid: one header row from the
// horizontal header items, then each item's text.
QString tableHtml(const QStandardItemModel& model) {
    QString html = QStringLiteral("<table border=1 cellspacing=0 cellpadding=2 width=450><tr>");
    for (int column = 0; column < model.columnCount(); ++column)
        html += QStringLiteral("<th>%1</th>").arg(model.horizontalHeaderItem(column)->text());
    html += QStringLiteral("</tr>");
    for (int row = 0; row < model.rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < model.columnCount(); ++column)
            html += QStringLiteral("<td>%1</td>").arg(model.item(row, column)->text());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

double printDocumentSeconds(QTextDocument& document, const QString& pdf, const FormPrinter& form) {
    // The clock starts before the QPrinter is made, so the reference's time includes setting up
    // its printer.
    const double start = ThreadCpuSeconds();
    QPrinter printer(QPrinter::HighResolution);
    // setUpPrinter gives the reference the form printer's paper.
    form.setUpPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    document.print(&printer);
    return ThreadCpuSeconds() - start;
}

void BM_FormPrinterGridToPdf(benchmark::State& state) {
    QTemporaryDir folder;
    FormPrinter printer;
    printer.useSharedPrinterSettings();
    DocumentPanel document(rowsForPages(printer));
    printer.setControl(&document.panel);
    printer.setTarget(folder.filePath(QStringLiteral("form.pdf")));
    QTextDocument reference;
    reference.setHtml(tableHtml(document.model));
    const QString referencePdf = folder.filePath(QStringLiteral("reference.pdf"));

    double formSeconds = 0;
    double referenceSeconds = 0;
    // Each iteration times the form printer and the reference separately on the calling thread's
    // CPU time.
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        const FormPrintOutcome outcome = printer.print();
        formSeconds += ThreadCpuSeconds() - start;
        if (!outcome.ok()) {
            // Skipping returns before the counters, so a failed print reports none.
            state.SkipWithError(outcome.error.toStdString().c_str());
            return;
        }
        referenceSeconds += printDocumentSeconds(reference, referencePdf, printer);
    }
    const double iterations = static_cast<double>(state.iterations());
    // pagePictures is called again here, after the loop and outside either timing.
    const double pages = static_cast<double>(printer.pagePictures().size());
    state.counters["rows"] = document.model.rowCount();
    state.counters["pages"] = pages;
    state.counters["form_ms"] = formSeconds / iterations * 1000;
    // Per-iteration averages: 2 s of form printing over 5 iterations is 400 ms, and over 20 pages
    // 20 ms a page.
    state.counters["form_ms_per_page"] = formSeconds / iterations / pages * 1000;
    state.counters["reference_ms"] = referenceSeconds / iterations * 1000;
    // Above 1 when the reference took longer than the form printer.
    state.counters["reference_over_form"] = referenceSeconds / formSeconds;
}
BENCHMARK(BM_FormPrinterGridToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FormPreviewPagesOfTheSameGrid(benchmark::State& state) {
    FormPrinter printer;
    printer.useSharedPrinterSettings();
    DocumentPanel document(rowsForPages(printer));
    printer.setControl(&document.panel);
    qsizetype pages = 0;
    for (auto _ : state) {
        // Each iteration renders every page picture of the grid.
        const QList<QImage> pictures = printer.pagePictures();
        pages = pictures.size();
        benchmark::DoNotOptimize(pictures.constData());
    }
    // The page count is the last iteration's.
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_FormPreviewPagesOfTheSameGrid)->Unit(benchmark::kMillisecond);

}  // namespace
