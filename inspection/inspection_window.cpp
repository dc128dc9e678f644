/*
 * Joins the record sheet, the side column of boxes and buttons, and an InspectionDesk that holds
 * the record being made. Each user action goes the same way: the slot hands the input to desk_,
 * then showDesk rewrites the sheet, the notice panel, the boxes, the state mark and the buttons'
 * enabled state from desk_. Saving and the settings editor call takeBoxes first, because showDesk
 * overwrites the bus, driver and attendant boxes from desk_.boxes(). openWindow runs before each
 * exec and opens the bus dataset that done closes again.
 */
#include "inspection/inspection_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "inspection/clickable_label.h"
#include "inspection/inspection_settings_dialog.h"
#include "inspection/pass_notice_panel.h"
#include "inspection/reason_dialog.h"
#include "inspection/record_sheet.h"
#include "printing/form_printer.h"
#include "server_access/client_dataset.h"
#include "server_access/server_error.h"
#include "shell/desk_context.h"
#include "shell/desk_printing.h"
#include "shell/prompter.h"
#include "shell/station_datasets.h"

namespace {

// The lookup's columns and their widths in characters.
struct LookupColumn {
    const char16_t* field;
    int characters;
};
// The order here is the model's column order and the order of widths in fitLookupColumns.
constexpr LookupColumn kLookupColumns[] = {
    {u"客车编号", 15}, {u"客车名称", 14}, {u"座位数", 4}, {u"车主姓名", 8}, {u"车属单位", 20},
};

QStandardItemModel* busModel(const ClientDataSet& buses, QObject* parent) {
    auto* model = new QStandardItemModel(buses.recordCount(), std::size(kLookupColumns), parent);
    for (int position = 0; position < buses.recordCount(); ++position) {
        const RecordView bus = buses.rowAt(position);
        int column = 0;
        // Items are filled by position, so the model's rows follow the dataset's record order.
        for (const LookupColumn& lookup : kLookupColumns)
            model->setItem(position, column++, new QStandardItem(bus.text(QString::fromUtf16(lookup.field))));
    }
    return model;
}

QTableView* lookupView() {
    // Made without a parent because the combo box takes the view over in setView.
    auto* view = new QTableView;
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    // With both headers hidden the drop-down shows bare rows, like a list.
    view->horizontalHeader()->hide();
    view->setWordWrap(false);
    return view;
}

// Each column as wide as its characters, the list as wide as its columns.
void fitLookupColumns(QTableView& view) {
    const int digit = view.fontMetrics().horizontalAdvance(u'0');
    int width = 0;
    int column = 0;
    for (const LookupColumn& lookup : kLookupColumns) {
        // Example: with a 7-pixel digit, 客车编号 gets 7 × 15 + 8 = 113 pixels; the five columns make
        // 61 digits plus 40, i.e. 467 pixels, and the minimum width becomes 491.
        const int pixels = digit * lookup.characters + 8;
        view.setColumnWidth(column++, pixels);
        width += pixels;
    }
    view.setMinimumWidth(width + 24);
}

bool isEnter(const QKeyEvent& key) {
    // Return is the main keyboard key and Enter the keypad one; both count.
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

// desk_ is built from server_, so server_ has to be declared and constructed before it.
InspectionWindow::InspectionWindow(DeskContext& desk, const Clock& clock, QWidget* parent)
    : QDialog(parent),
      context_(desk),
      server_(desk.session()),
      desk_(server_, desk.session(), desk.systemParameters(), desk.datasets().buses, clock, desk.prompter()) {
    setObjectName(QStringLiteral("inspectionWindow"));
    setWindowTitle(QStringLiteral("客车安检系统"));

    sheet = new RecordSheet;
    sheetArea = new QScrollArea(this);
    // The scroll area takes the sheet as its child, so the sheet needs no parent of its own.
    sheetArea->setWidget(sheet);
    sheetArea->setFrameShape(QFrame::StyledPanel);
    sheetArea->setBackgroundRole(QPalette::Dark);
    sheetArea->setMinimumWidth(RecordSheet::kWidth + 24);
    connect(sheet, &RecordSheet::markClicked, this, &InspectionWindow::toggleMark);
    // item - 1 turns the sheet's item number into the editor's entry, e.g. item 1 opens entry 0.
    connect(sheet, &RecordSheet::itemClicked, this, [this](int item) { editSettings(item - 1); });
    connect(sheet, &RecordSheet::footnoteClicked, this,
            [this] { editSettings(InspectionSettingsDialog::kFootnoteEntry); });
    // The heading opens the editor at the entry used last.
    connect(sheet, &RecordSheet::headingClicked, this, [this] { editSettings(-1); });
    connect(sheet, &RecordSheet::reasonClicked, this, &InspectionWindow::editReasons);

    notice = std::make_unique<PassNoticePanel>();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(sheetArea, 1);
    layout->addWidget(buildSideColumn());
    resize(880, 720);
    // Fills the sheet from the desk as constructed, before any bus is picked.
    showDesk();
}

InspectionWindow::~InspectionWindow() = default;

QWidget* InspectionWindow::buildSideColumn() {
    auto* column = new QWidget(this);
    column->setFixedWidth(240);

    usageNote = new QLabel(QStringLiteral("使用说明：\n1、点击检查结果栏的“○”或“×”，切换该项合格或不合格；\n"
                                          "2、点击“2、不合格原因”一行，录入检验不合格的原因；\n"
                                          "3、点击例检项目或技术要求的文字，修改例检项目的设定。"),
                           column);
    usageNote->setWordWrap(true);
    QFont noteFont = usageNote->font();
    noteFont.setPixelSize(12);
    usageNote->setFont(noteFont);
    usageNote->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));

    busBox = new QComboBox(column);
    busBox->setObjectName(QStringLiteral("busBox"));
    busBox->setEditable(true);
    busBox->setInsertPolicy(QComboBox::NoInsert);
    busBox->setView(lookupView());
    // The filter lets Enter in the editable box pick the bus; see eventFilter.
    busBox->installEventFilter(this);
    // activated fires when a row of the lookup is chosen.
    connect(busBox, &QComboBox::activated, this, &InspectionWindow::pickBus);

    stateMark = new QLabel(column);
    stateMark->setObjectName(QStringLiteral("stateMark"));
    stateMark->setAlignment(Qt::AlignCenter);
    stateMark->setFixedWidth(48);
    QFont markFont = stateMark->font();
    markFont.setBold(true);
    stateMark->setFont(markFont);

    cardEdit = new QLineEdit(column);
    driverEdit = new QLineEdit(column);
    attendantEdit = new QLineEdit(column);

    saveButton = new QPushButton(QStringLiteral("保存数据"), column);
    previewSheetButton = new QPushButton(QStringLiteral("预览-记录表"), column);
    previewNoticeButton = new QPushButton(QStringLiteral("预览-通知书"), column);
    printSheetButton = new QPushButton(QStringLiteral("打印-记录表"), column);
    printNoticeButton = new QPushButton(QStringLiteral("打印-通知书"), column);
    connect(saveButton, &QPushButton::clicked, this, &InspectionWindow::save);
    connect(previewSheetButton, &QPushButton::clicked, this, [this] { printRecordSheet(true); });
    connect(printSheetButton, &QPushButton::clicked, this, [this] { printRecordSheet(false); });
    connect(previewNoticeButton, &QPushButton::clicked, this, [this] { printNotice(true); });
    connect(printNoticeButton, &QPushButton::clicked, this, [this] { printNotice(false); });

    auto* busRow = new QHBoxLayout;
    busRow->addWidget(busBox, 1);
    busRow->addWidget(stateMark);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("车牌号"), busRow);
    form->addRow(QStringLiteral("IC卡号(支持刷卡)"), cardEdit);
    form->addRow(QStringLiteral("驾驶员"), driverEdit);
    form->addRow(QStringLiteral("跟车员"), attendantEdit);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(usageNote);
    layout->addSpacing(12);
    layout->addLayout(form);
    layout->addSpacing(12);
    for (QPushButton* button :
         {saveButton, previewSheetButton, previewNoticeButton, printSheetButton, printNoticeButton}) {
        button->setMinimumHeight(30);
        // Enter picks the bus in the lookup; it never presses a button by itself.
        button->setAutoDefault(false);
        layout->addWidget(button);
    }
    layout->addStretch();
    return column;
}

bool InspectionWindow::openWindow() {
    ClientDataSet& buses = context_.datasets().buses;
    try {
        buses.open(server_);
    } catch (const ServerError& error) {
        context_.prompter().serverError(error);
        return false;
    }
    // setModel below changes the current item, so the text in the box is kept here and put back
    // afterwards.
    const QString shownBus = busBox->currentText();
    // The combo box deletes the list it made before.
    busBox->setModel(busModel(buses, busBox));
    // The cast holds because lookupView set a QTableView as the view.
    fitLookupColumns(*static_cast<QTableView*>(busBox->view()));
    busBox->setEditText(shownBus);
    // When desk_.open() returns false the settings editor opens at the last entry first; the
    // window opens whichever way the editor closes.
    if (!desk_.open()) {
        InspectionSettingsDialog editor(server_, context_.prompter(), this);
        if (editor.load(desk_.settings(), lastSettingsEntry_))
            editor.exec();
    }
    showDesk();
    busBox->setFocus();
    return true;
}

void InspectionWindow::done(int result) {
    // done runs for accept, reject and Escape alike, so the bus dataset is closed however the
    // window ends, and openWindow opens it again.
    context_.datasets().buses.close();
    QDialog::done(result);
}

bool InspectionWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == busBox && event->type() == QEvent::KeyPress && isEnter(*static_cast<QKeyEvent*>(event))) {
        pickBus();
        // Consumed, so the combo box and the dialog do not also act on the Enter.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void InspectionWindow::pickBus() {
    // The typed text is trimmed before it reaches the desk.
    desk_.pickBus(busBox->currentText().trimmed());
    showDesk();
}

void InspectionWindow::toggleMark(int item) {
    desk_.toggleMark(item);
    showDesk();
}

void InspectionWindow::editReasons() {
    ReasonDialog dialog(this);
    // The dialog starts with the reason line's reasons plus the pending ones, and whatever it
    // returns becomes the new reason line.
    desk_.setReasons(dialog.edit(desk_.takeReasonsForEditing()));
    showDesk();
}

void InspectionWindow::editSettings(int entry) {
    takeBoxes();
    InspectionSettingsDialog editor(server_, context_.prompter(), this);
    // -1 means the entry used last, which starts at 0, the first item.
    if (editor.load(desk_.settings(), entry < 0 ? lastSettingsEntry_ : entry)) {
        editor.exec();
        // Remembered only when the editor could load.
        lastSettingsEntry_ = editor.entry();
    }
    // Runs whether the editor was saved, cancelled or could not load.
    desk_.loadCheckItems();
    showDesk();
}

void InspectionWindow::save() {
    takeBoxes();
    const AfterSave after = desk_.save();
    showDesk();
    // desk_.save decides what comes next: focus back on the bus box, or the reason dialog.
    if (after == AfterSave::FocusBus)
        busBox->setFocus();
    else if (after == AfterSave::OpenReasonDialog)
        editReasons();
}

void InspectionWindow::printRecordSheet(bool preview) {
    if (!desk_.mayPrint())
        return;
    FormPrinter& printer = context_.printing().formPrinter();
    // The same printer object serves both documents, so each print sets its paper and margins
    // anew.
    printer.useSharedPrinterSettings();
    printer.setPaperSize(PaperSize::Custom);
    printer.setPaperWidth(2100);
    printer.setPaperHeight(2970);
    printer.setMargins(QMargins(60, 120, 1, 1));
    // The sheet is enlarged to 110 only while it is printed or previewed and set back to 100
    // afterwards, so the window shows it at normal size.
    sheet->setScale(110);
    if (preview)
        context_.printing().previewForm(sheet, context_.prompter(), this);
    else
        context_.printing().printForm(sheet, context_.prompter());
    sheet->setScale(100);
}

void InspectionWindow::printNotice(bool preview) {
    if (!desk_.mayPrint())
        return;
    FormPrinter& printer = context_.printing().formPrinter();
    printer.useSharedPrinterSettings();
    printer.setPaperSize(PaperSize::Custom);
    printer.setPaperWidth(1100);
    printer.setPaperHeight(1600);
    printer.setMargins(QMargins(1, 40, 1, 1));
    // When the inspectionOnPreprintedForms parameter is set, the fixed elements are hidden and
    // only the rest is printed.
    notice->setFixedElementsShown(!context_.systemParameters().inspectionOnPreprintedForms);
    if (preview)
        context_.printing().previewForm(notice.get(), context_.prompter(), this);
    else
        context_.printing().printForm(notice.get(), context_.prompter());
}

void InspectionWindow::takeBoxes() {
    InspectionBoxes& boxes = desk_.boxes();
    // The box's current text, whatever was typed, is what the desk gets, not a record from the
    // lookup.
    boxes.bus = busBox->currentText();
    boxes.driver = driverEdit->text();
    boxes.attendant = attendantEdit->text();
}

void InspectionWindow::showDesk() {
    const InspectionSettings& settings = desk_.settings();
    const InspectionResults& results = desk_.results();
    sheet->title->setText(settings.title);
    sheet->unitLine->setText(desk_.unitLine());
    sheet->timeLine->setText(desk_.timeLine());
    for (int n = 1; n <= RecordSheet::kItems; ++n) {
        sheet->names[n - 1]->setText(settings.names[n - 1]);
        sheet->requirements[n - 1]->setText(settings.requirements[n - 1]);
        sheet->marks[n - 1]->setText(results.mark(n));
    }
    sheet->resultLine->setText(results.resultLine());
    sheet->reasonLine->setText(results.reasonLine());
    sheet->footnote->setText(settings.footnote);
    notice->showTexts(desk_.notice());

    const InspectionBoxes& boxes = desk_.boxes();
    // Set only when different, so a typed text that already matches is left as it is, cursor
    // included.
    if (busBox->currentText() != boxes.bus)
        busBox->setEditText(boxes.bus);
    driverEdit->setText(boxes.driver);
    attendantEdit->setText(boxes.attendant);
    // Editing shows a red "改单", any other mode a yellow "新单".
    const bool editing = desk_.mode() == InspectionDesk::Mode::Editing;
    stateMark->setText(editing ? QStringLiteral("改单") : QStringLiteral("新单"));
    stateMark->setProperty("record", desk_.recordNumber());
    stateMark->setStyleSheet(editing ? QStringLiteral("QLabel { background: red; color: white; }")
                                     : QStringLiteral("QLabel { background: yellow; color: black; }"));

    // The desk decides separately for each document whether it can be printed; preview and print
    // follow the same flag.
    previewSheetButton->setEnabled(desk_.recordSheetPrintable());
    printSheetButton->setEnabled(desk_.recordSheetPrintable());
    previewNoticeButton->setEnabled(desk_.noticePrintable());
    printNoticeButton->setEnabled(desk_.noticePrintable());
}
