/*
 * Drives PrintKitDesignWindow, the editor for a kit's layout and its sample ticket, through its
 * widgets, and checks what reaches the kit's files. Each window works on a PrintKit built on a
 * PrintEngine with fake printers and a fake clock, all in a temporary folder. Its messages go to a
 * list instead of dialogs. Tests click buttons and trigger actions, then read back the layout file
 * and the ticket data file, decoded from GBK. Editing is a mode entered with the edit button.
 * Adding and deleting items write the layout file at once; the other edits shown last only after
 * saving.
 */
#include "printing/print_kit_design_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "common/gbk.h"
#include "printing/kit_preview_view.h"
#include "printing/print_engine.h"
#include "printing/print_kit.h"
#include "printing/ticket_record.h"
#include "tests/printing/fake_print_services.h"
#include "tests/support/qt_print.h"

namespace {

class PrintKitDesignWindowTest : public testing::Test {
  protected:
    // engine and kit are built here from folder, clock and printers, so those members must stay
    // declared before them.
    PrintKitDesignWindowTest()
        : engine([](const QString&) {}, services()), kit(KitKind::Ticket, engine, folder.path()) {}

    PrintEngineServices services() {
        PrintEngineServices made;
        made.printers = &printers;
        // Every port goes to one file, so any direct print lands in the same place.
        made.portDevices = [this](const QString&) { return folder.filePath(QStringLiteral("port.out")); };
        made.flushTimer = std::make_unique<FakeIdleTimer>(clock, RawOutput::kFlushIdleMillis);
        return made;
    }

    // Showing the window and processing events lets it lay out and draw its preview before tests
    // read it.
    std::unique_ptr<PrintKitDesignWindow> open(PrintKit& designed) {
        auto window = std::make_unique<PrintKitDesignWindow>(designed);
        window->setMessageSink([this](const QString& text) { messages << text; });
        window->show();
        QApplication::processEvents();
        return window;
    }

    // Each file ends with CRLF, so splitting leaves a final empty string; an unreadable file
    // yields an empty list.
    QStringList fileLines(const QString& name) const {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? decodeGbk(file.readAll()).split(QStringLiteral("\r\n"))
                                              : QStringList();
    }

    QTemporaryDir folder;
    FakeClock clock;
    FakePrinterSystem printers;
    PrintEngine engine;
    PrintKit kit;
    QStringList messages;
};

TEST_F(PrintKitDesignWindowTest, OpensOnTheShippedLayoutAndTheSampleTicket) {
    const auto window = open(kit);
    EXPECT_EQ(window->windowTitle(), u"车票打印套件");
    // Opening the window wrote the sample ticket into the data file, which the fresh folder did
    // not have.
    EXPECT_EQ(fileLines(QStringLiteral("Printer.TXT")), (QStringList{SampleTicketLine(), QString()}));
    EXPECT_EQ(window->ticketLine()->text(), SampleTicketLine());
    EXPECT_EQ(window->itemTable()->horizontalHeaderItem(0)->text(), u"项目");
    EXPECT_EQ(window->itemTable()->rowCount(), static_cast<int>(kit.shippedLayout().items.size()));
    EXPECT_EQ(window->currentItem(), 0);
    EXPECT_FALSE(window->preview()->frame().isEmpty());
    // The window opens out of edit mode: settings and adding are disabled, while deleting stays
    // enabled.
    EXPECT_FALSE(window->editing());
    EXPECT_FALSE(window->marginEdit()->isEnabled());
    EXPECT_FALSE(window->addItemActions().front()->isEnabled());
    EXPECT_TRUE(window->deleteItemAction()->isEnabled());
    EXPECT_EQ(window->deleteItemAction()->text(), u"&8.删除项目");
    ASSERT_NE(window->pinTestButton(), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // The expression help comes as a message listing what each ticket column holds, starting with
    // the first two columns.
    window->expressionButton()->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(
        QStringLiteral("各列表示内容:\n票 号:F(0)=012021800301\n到站1:F(1)=深圳   全票")));

    PrintKit insurance(KitKind::Insurance, engine, folder.path());
    const auto insuranceWindow = open(insurance);
    EXPECT_EQ(insuranceWindow->windowTitle(), u"单证打印设置");
    // Only the ticket kit offers the pin test.
    EXPECT_EQ(insuranceWindow->pinTestButton(), nullptr);
}

TEST_F(PrintKitDesignWindowTest, AddDragAndSaveReachTheLayoutFile) {
    const auto window = open(kit);
    const int shipped = window->itemTable()->rowCount();
    window->editButton()->click();
    ASSERT_TRUE(window->editing());
    // A new box gets the next number and default corners, and the layout file is written at once.
    window->addItemActions()[2]->trigger();  // &3.新增方框
    const QString number = QString::number(shipped + 1);
    EXPECT_TRUE(
        fileLines(QStringLiteral("SysDb.TXT")).contains(number + QStringLiteral("|100|80|200|180|BOX|||")));
    EXPECT_TRUE(window->editing());
    ASSERT_EQ(window->itemTable()->item(window->currentItem(), 0)->text(), number);
    // For a box, the size and style fields hold the second corner's coordinates.
    EXPECT_EQ(window->sizeLabel()->text(), u"位置 X2");
    EXPECT_EQ(window->styleLabel()->text(), u"位置 Y2");
    EXPECT_FALSE(window->expressionEdit()->isEnabled());

    // Dragged 10 pixels right and 5 down on the half-size preview: 28 and 14 tenths, the whole box.
    KitPreviewView* preview = window->preview();
    // One pixel inside the item's frame, in preview coordinates offset by where the page starts.
    const QPoint grip = preview->frame().topLeft() + preview->pageOrigin() + QPoint(1, 1);
    QTest::mousePress(preview, Qt::LeftButton, {}, grip);
    QTest::mouseMove(preview, grip + QPoint(10, 5));
    QTest::mouseRelease(preview, Qt::LeftButton, {}, grip + QPoint(10, 5));
    // x moves from 100 to 128 and y from 80 to 94.
    EXPECT_EQ(window->xEdit()->text(), u"128");
    EXPECT_EQ(window->yEdit()->text(), u"94");
    // A left nudge takes 3 tenths off, 128 to 125, and the second corner moves along to 225, 194.
    window->arrowButton(NudgeDirection::Left)->click();
    window->saveButton()->click();
    EXPECT_FALSE(window->editing());
    EXPECT_TRUE(
        fileLines(QStringLiteral("SysDb.TXT")).contains(number + QStringLiteral("|125|94|225|194|BOX|||")));

    window->deleteItemAction()->trigger();
    // The file now holds the settings line, the shipped items and the empty string after the last
    // CRLF. The added box is gone, written without saving.
    EXPECT_EQ(fileLines(QStringLiteral("SysDb.TXT")).size(), 1 + shipped + 1);
    EXPECT_TRUE(window->editing());
}

TEST_F(PrintKitDesignWindowTest, FieldsFollowTheSelectedItemAndEditsRedraw) {
    const auto window = open(kit);
    // Finds an item's row by its command in the second column, or -1 if there is none.
    const auto rowOf = [&](const QString& command) {
        for (int row = 0; row < window->itemTable()->rowCount(); ++row) {
            if (window->itemTable()->item(row, 1)->text() == command)
                return row;
        }
        return -1;
    };
    window->selectItem(rowOf(QStringLiteral("BAR")));
    EXPECT_EQ(window->sizeLabel()->text(), u"粗细度");
    EXPECT_EQ(window->styleLabel()->text(), u"条码高");
    window->selectItem(rowOf(QStringLiteral("STR")));
    EXPECT_EQ(window->sizeLabel()->text(), u"字体大小");

    window->editButton()->click();
    const QRect before = window->preview()->frame();
    window->xEdit()->setText(QStringLiteral("200"));
    emit window->xEdit()->editingFinished();
    // Finishing the edit redraws the preview with the item further right.
    EXPECT_GT(window->preview()->frame().left(), before.left());

    // Settings take digits and a leading minus only.
    window->marginEdit()->clear();
    // The letter and the trailing minus are refused, leaving 12.
    QTest::keyClicks(window->marginEdit(), QStringLiteral("1a2-"));
    EXPECT_EQ(window->marginEdit()->text(), u"12");
}

TEST_F(PrintKitDesignWindowTest, TestPrintAndPinTestFollowTheMode) {
    const auto window = open(kit);
    // Out of edit mode the test print runs in direct mode into the engine's raw buffer; flushing
    // empties it for the next check.
    window->printButton()->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(engine.rawBuffer().isEmpty());
    engine.flushRaw();

    window->editButton()->click();
    window->modeBox()->setCurrentIndex(1);  // 驱动打印
    // In driver mode the pin test is refused with a message and sends nothing.
    window->pinTestButton()->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], u"注意：只有选“直接打印”方式，才可使用此功能。");
    EXPECT_TRUE(engine.rawBuffer().isEmpty());
    // Without a printer named, the driver mode prints directly, and the window shows so.
    window->printButton()->click();
    // The mode box is reset to direct.
    EXPECT_EQ(window->modeBox()->currentIndex(), 0);
    EXPECT_FALSE(engine.rawBuffer().isEmpty());

    // Another data file lasts until the window closes; closing lets go of the unsaved layout.
    const QString other = folder.filePath(QStringLiteral("other.TXT"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeGbk(QStringLiteral("1|2|3|\r\n")));
    file.close();
    // The kit now reads tickets from this file, and the ticket line shows its first record without
    // the CRLF.
    window->chooseDataFile(other);
    EXPECT_EQ(kit.dataPath(), other);
    EXPECT_EQ(window->ticketLine()->text(), u"1|2|3|");
    window->addItemActions()[0]->trigger();  // saved at once
    window->marginEdit()->setText(QStringLiteral("55"));
    emit window->marginEdit()->editingFinished();
    // Closing returns the kit to Printer.TXT and drops the unsaved margin change. The item added
    // earlier stays, because adding wrote it.
    window->close();
    EXPECT_EQ(kit.dataPath(), folder.filePath(QStringLiteral("Printer.TXT")));
    QString problem;
    EXPECT_EQ(kit.layout(problem)->items.size(), kit.shippedLayout().items.size() + 1);
    EXPECT_EQ(kit.layout(problem)->settings.leftMargin, 100);
}

}  // namespace
