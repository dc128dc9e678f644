#pragma once

#include <QDialog>

class ClientDataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "查找记录": a field of the grid's rows and a text contained in it; find-next is the default button.
class FindDialog : public QDialog {
    Q_OBJECT
  public:
    FindDialog(ClientDataSet& rows, QWidget* parent = nullptr);

    QComboBox* fieldChoice;
    QLineEdit* textEdit;
    QPushButton* findNextButton;
    QLabel* resultLabel;

    void findNext();

  private:
    ClientDataSet& rows_;
    bool searched_ = false;
};

// "筛选记录": a field and a pattern matched from its start, "%" standing for anything, "null" for
// an empty field.
class FilterDialog : public QDialog {
    Q_OBJECT
  public:
    FilterDialog(ClientDataSet& rows, QWidget* parent = nullptr);

    QComboBox* fieldChoice;
    QLineEdit* patternEdit;
    QPushButton* filterButton;
    QPushButton* showAllButton;

  private:
    ClientDataSet& rows_;
};

// "修改": one field of the current row, chosen from all the row's fields, with its new value.
class FieldEditorDialog : public QDialog {
    Q_OBJECT
  public:
    FieldEditorDialog(ClientDataSet& rows, QWidget* parent = nullptr);

    QComboBox* fieldChoice;
    QLineEdit* valueEdit;

    QString field() const;
    QString value() const;

  private:
    ClientDataSet& rows_;
};
