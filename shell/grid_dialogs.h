#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class ClientDataSet;
class Prompter;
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
    // Why `value` cannot be stored in `field` (beyond its column's type), or nothing.
    using CheckValue = std::function<std::optional<QString>(const QString& field, const QString& value)>;

    FieldEditorDialog(ClientDataSet& rows, Prompter& prompter, CheckValue check, QWidget* parent = nullptr);

    QComboBox* fieldChoice;
    QLineEdit* valueEdit;

    QString field() const;
    QString value() const;

    // "确定": a value that its column cannot hold is told, and the dialog stays up with the value
    // to correct; otherwise the dialog closes accepted.
    void accept() override;

  private:
    ClientDataSet& rows_;
    Prompter& prompter_;
    CheckValue check_;
};
