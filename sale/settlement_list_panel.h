#pragma once

#include <QWidget>

struct SettlementList;

// The settlement list of one shift laid out as a document page: it is shown in the preview and
// printed at this layout by the form printer.
class SettlementListPanel : public QWidget {
    Q_OBJECT
  public:
    explicit SettlementListPanel(const SettlementList& list, QWidget* parent = nullptr);
};
