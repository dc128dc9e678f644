/*
 * Shows a SettlementSheet as a fixed layout designed at 520×440 pixels that can be drawn at any
 * scale. The constructor creates the labels and the row grid and records each one's design
 * rectangle and font size in placed_. setScale multiplies those values and applies them, so it has
 * to run before anything is visible, and the constructor ends with setScale(1). After the sheet
 * changes, showSheet copies the header texts, reloads the rows model and redraws the barcode.
 */
#include "gate/settlement_sheet_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include <cmath>

#include "gate/settlement_sheet.h"
#include "gate/sheet_rows_model.h"
#include "printing/barcode_drawing.h"
#include "printing/song_font.h"

namespace {

// Font sizes in design pixels at scale 1; setScale multiplies them.
constexpr int kTextPixels = 13;
constexpr int kTitlePixels = 19;
constexpr int kFooterPixels = 16;
constexpr int kGridTitlePixels = 16;
constexpr int kModuleWidth = 2;
const QSize kPanelSize(520, 440);
const QString kFooter = QStringLiteral("盖章有效      凭单结算      遗失不补       ");

// Widths of 到站, 公里, 售出票数, 金额, 人数, 全票, 全票价, 半票, 半票价, 金 额, qpj, bpj; the hidden
// ones keep a width for when they are shown.
const QList<int> kColumnWidths{92, 44, 60, 60, 44, 44, 62, 44, 62, 88, 60, 60};

// The pixel size is clamped to at least 1 because a small scale can round a size down to 0, which
// QFont does not accept.
QFont songFont(int pixels, bool bold = false) {
    QFont font(PrintFamily(QStringLiteral("宋体")));
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    return font;
}

// Rounds to the nearest pixel, with halves going away from zero: 13 at scale 1.5 is 19.5, which
// becomes 20.
int scaled(int value, double scale) {
    return int(std::lround(value * scale));
}

}  // namespace

SettlementSheetPanel::SettlementSheetPanel(const SettlementSheet& sheet, QWidget* parent)
    : QWidget(parent), sheet_(sheet), columnWidths_(kColumnWidths) {
    InstallSongFaceMapping();
    setObjectName(QStringLiteral("sheetPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#sheetPanel { background: white; } QLabel { color: black; } "
                       "#sheetFooter { color: red; }"));

    // place only records the design rectangle; the widget gets its real geometry from the
    // setScale(1) call at the end of the constructor.
    titleLabel = place(QRect(0, 4, 430, 26), kTitlePixels, QStringLiteral("sheetTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    // The title stays bold at every scale because setScale changes only the pixel size of the
    // widget's current font.
    titleLabel->setFont(songFont(kTitlePixels, true));
    numberLabel = place(QRect(5, 41, 258, 15), kTextPixels, QStringLiteral("sheetNumber"));
    barcodeLabel = place(QRect(6, 56, 251, 17), kTextPixels, QStringLiteral("sheetBarcode"));
    barcodeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    issuedLabel = place(QRect(268, 40, 250, 16), kTextPixels, QStringLiteral("sheetIssued"));
    departureLabel = place(QRect(268, 57, 250, 16), kTextPixels, QStringLiteral("sheetDeparture"));
    tripLabel = place(QRect(4, 74, 512, 16), kTextPixels, QStringLiteral("sheetTrip"));

    rowsModel = new SheetRowsModel(sheet_.rows(), this);
    rowGrid = new QTableView(this);
    rowGrid->setObjectName(QStringLiteral("sheetGrid"));
    rowGrid->setModel(rowsModel);
    rowGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rowGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    rowGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    rowGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowGrid->verticalHeader()->hide();
    rowGrid->horizontalHeader()->setHighlightSections(false);
    rowGrid->setStyleSheet(QStringLiteral("QTableView { gridline-color: black; }"));
    for (int column = 0; column < SheetRowsModel::ColumnCount; ++column)
        rowGrid->setColumnHidden(column, SheetRowsModel::isHiddenColumn(column));
    // The grid is added to placed_ directly rather than through place, so it keeps its own font
    // while still being moved and resized with the labels.
    placed_.append(Placed{rowGrid, QRect(3, 92, 512, 305), kTextPixels});

    statusLabel = place(QRect(5, 398, 512, 18), kTextPixels, QStringLiteral("sheetStatus"));
    footerLabel = place(QRect(5, 419, 512, 20), kFooterPixels, QStringLiteral("sheetFooter"));
    footerLabel->setText(kFooter);
    setScale(1);
}

QLabel* SettlementSheetPanel::place(const QRect& geometry, int fontPixels, const QString& name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setFont(songFont(fontPixels));
    placed_.append(Placed{label, geometry, fontPixels});
    return label;
}

// At scale 2 the title rectangle (0,4,430,26) becomes (0,8,860,52) and its font becomes 38 pixels.
void SettlementSheetPanel::setScale(double scale) {
    scale_ = scale;
    for (const Placed& element : placed_) {
        const QRect& at = element.geometry;
        element.widget->setGeometry(scaled(at.x(), scale), scaled(at.y(), scale), scaled(at.width(), scale),
                                    scaled(at.height(), scale));
        QFont font = element.widget->font();
        font.setPixelSize(scaled(element.fontPixels, scale));
        element.widget->setFont(font);
    }
    setFixedSize(scaled(kPanelSize.width(), scale), scaled(kPanelSize.height(), scale));
    scaleGrid();
}

// At scale 1 the header is 20 pixels high and each row is 18. Setting the minimum section size to
// 1 lets rows shrink below Qt's default minimum at small scales.
void SettlementSheetPanel::scaleGrid() {
    QHeaderView& titles = *rowGrid->horizontalHeader();
    titles.setFont(songFont(scaled(kTextPixels, scale_)));
    titles.setFixedHeight(scaled(kGridTitlePixels + 4, scale_));
    rowGrid->verticalHeader()->setDefaultSectionSize(scaled(kGridTitlePixels + 2, scale_));
    rowGrid->verticalHeader()->setMinimumSectionSize(1);
    for (int column = 0; column < columnWidths_.size(); ++column)
        rowGrid->setColumnWidth(column, scaled(columnWidths_.at(column), scale_));
}

// An empty trip means no sheet is loaded, so the labels show only their captions.
void SettlementSheetPanel::showSheet() {
    const SheetHeader& header = sheet_.header();
    titleLabel->setText(sheet_.title());
    numberLabel->setText(header.number.isEmpty() ? QStringLiteral("单号:")
                                                 : QStringLiteral("单号:") + header.number + u' ');
    issuedLabel->setText(QStringLiteral("出单时间:") + header.issuedAt);
    departureLabel->setText(header.trip.isEmpty() ? QStringLiteral("发车时间:") : sheet_.departureLine());
    tripLabel->setText(header.trip.isEmpty() ? QStringLiteral("车次:") : sheet_.tripLine());
    statusLabel->setText(header.trip.isEmpty() ? QString() : sheet_.statusLine());
    rowsModel->reload();
    drawBarcode(kScreenBarHeight);
}

// An unconfirmed sheet has an empty number and therefore no barcode. A confirmed number is twelve
// digits, which Code 128 set C encodes as digit pairs.
void SettlementSheetPanel::drawBarcode(int barHeight) {
    const QString number = sheet_.header().number;
    if (number.isEmpty()) {
        barcodeLabel->clear();
        return;
    }
    const QImage symbol = RenderBarcode(Symbology::Code128C, number, barHeight, kModuleWidth, qRgb(0, 0, 0));
    barcodeLabel->setPixmap(QPixmap::fromImage(symbol));
    // The label takes the image's size; a later setScale sets it back to its scaled rectangle.
    barcodeLabel->resize(symbol.size());
}
