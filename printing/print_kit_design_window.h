#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

#include "printing/kit_editing.h"
#include "printing/kit_layout.h"

class KitPreviewView;
class PrintKit;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;

// The design window of a print kit: the layout's items in a list on the left with the selected
// item's fields, a half-size preview of the ticket on the right with the selected item in a red
// dotted frame, and the kit's settings on top. "设定" lets the operator change things (fields,
// settings, dragging the frame, the arrow buttons, adding items); "保存" writes the layout file.
// Closing lets the kit read its file again at the next print and print from "Printer.TXT".
class PrintKitDesignWindow : public QDialog {
    Q_OBJECT
  public:
    // Shows a text to the operator; a message box unless set otherwise.
    using MessageSink = std::function<void(const QString& text)>;

    explicit PrintKitDesignWindow(PrintKit& kit, QWidget* parent = nullptr);
    ~PrintKitDesignWindow() override;

    void setMessageSink(MessageSink sink) { messages_ = std::move(sink); }
    void done(int result) override;

    bool editing() const { return editing_; }
    int currentItem() const;
    void selectItem(int row);
    // Prints from another data file (what "打印文件" chooses) and shows its first ticket.
    void chooseDataFile(const QString& path);

    QTableWidget* itemTable() const { return itemTable_; }
    QMenu* itemMenu() const { return itemMenu_; }
    const std::vector<QAction*>& addItemActions() const { return addItemActions_; }
    QAction* deleteItemAction() const { return deleteItemAction_; }
    KitPreviewView* preview() const { return preview_; }
    QPushButton* editButton() const { return editButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* dataFileButton() const { return dataFileButton_; }
    QPushButton* expressionButton() const { return expressionButton_; }
    // Null in the insurance kit.
    QPushButton* pinTestButton() const { return pinTestButton_; }
    QLineEdit* ticketLine() const { return ticketLine_; }
    QLineEdit* marginEdit() const { return marginEdit_; }
    QComboBox* modeBox() const { return modeBox_; }
    QLineEdit* xEdit() const { return xEdit_; }
    QLineEdit* yEdit() const { return yEdit_; }
    QLineEdit* expressionEdit() const { return expressionEdit_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    QLabel* styleLabel() const { return styleLabel_; }
    QToolButton* arrowButton(NudgeDirection direction) const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildSettings();
    QWidget* buildItemList();
    QWidget* buildItemFields();
    QWidget* buildPreview();
    QLineEdit* numberEdit(int maxLength);

    void showTicket(const QStringList& fields);
    void fillSettings();
    void fillItemTable();
    void fillItemFields();
    void applySettings();
    void applyItemFields();
    void setEditing(bool on);
    // Puts the items in order, saves the layout file and goes on editing (menu changes).
    void commitAndEdit();
    bool saveToFile();
    void redraw();
    void selectAt(QPoint pagePixel);

    void startEditing();
    void save();
    void addItem(int entry);
    void deleteItem();
    void moveSelected(const std::function<void(KitItem&)>& move);
    void printTickets();
    void chooseDataFileFromDialog();
    void testPins();
    void showFieldList();
    void tell(const QString& text);
    void releaseKit();

    PrintKit& kit_;
    KitLayout layout_;
    QStringList ticket_;
    std::vector<QRect> boxes_;
    QStringList openingProblems_;
    MessageSink messages_;
    bool editing_ = false;
    bool filling_ = false;
    bool released_ = false;

    QLineEdit* marginEdit_ = nullptr;
    QLineEdit* feedBeforeEdit_ = nullptr;
    QLineEdit* feedAfterEdit_ = nullptr;
    QLineEdit* pageWidthEdit_ = nullptr;
    QLineEdit* pageHeightEdit_ = nullptr;
    QCheckBox* unidirectionalBox_ = nullptr;
    QCheckBox* turnedBox_ = nullptr;
    QComboBox* modeBox_ = nullptr;
    QComboBox* symbologyBox_ = nullptr;
    QComboBox* outputBox_ = nullptr;
    QComboBox* defaultFontBox_ = nullptr;

    QTableWidget* itemTable_ = nullptr;
    QMenu* itemMenu_ = nullptr;
    std::vector<QAction*> addItemActions_;
    QAction* deleteItemAction_ = nullptr;

    QComboBox* commandBox_ = nullptr;
    QLabel* xLabel_ = nullptr;
    QLabel* yLabel_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QLabel* styleLabel_ = nullptr;
    QLineEdit* xEdit_ = nullptr;
    QLineEdit* yEdit_ = nullptr;
    QLineEdit* sizeEdit_ = nullptr;
    QLineEdit* styleEdit_ = nullptr;
    QPushButton* expressionButton_ = nullptr;
    QLineEdit* expressionEdit_ = nullptr;
    QLineEdit* fontEdit_ = nullptr;
    std::vector<QToolButton*> arrowButtons_;

    KitPreviewView* preview_ = nullptr;
    QLineEdit* ticketLine_ = nullptr;
    QPushButton* dataFileButton_ = nullptr;
    QLabel* statusLabel_ = nullptr;

    QPushButton* editButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* pinTestButton_ = nullptr;
};
