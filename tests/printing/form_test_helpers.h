#pragma once

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>

// A document panel as modules lay them out: a centred title, a grid of `rows` rows and three
// columns, and a total line 10 pixels below the grid.
struct DocumentPanel {
    static constexpr int kGridTop = 40;
    static constexpr int kGridHeight = 200;
    static constexpr int kGridWidth = 450;
    static constexpr int kTotalGap = 10;

    explicit DocumentPanel(int rows) : model(rows, 3) {
        panel.resize(500, 300);
        title.setGeometry(0, 0, 500, 30);
        title.setAlignment(Qt::AlignCenter);
        model.setHorizontalHeaderLabels(
            {QStringLiteral("车次"), QStringLiteral("到站"), QStringLiteral("票价")});
        for (int row = 0; row < rows; ++row) {
            model.setItem(row, 0, new QStandardItem(QStringLiteral("K%1").arg(row + 1)));
            model.setItem(row, 1, new QStandardItem(QStringLiteral("青禾")));
            model.setItem(row, 2, new QStandardItem(QStringLiteral("%1.00").arg(20 + row % 7)));
            model.item(row, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        grid.setModel(&model);
        grid.setGeometry(0, kGridTop, kGridWidth, kGridHeight);
        for (int column = 0; column < 3; ++column)
            grid.setColumnWidth(column, 150);
        total.setGeometry(0, kGridTop + kGridHeight + kTotalGap, 300, 20);
        total.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // Printed row height of the grid: one line of its font and the lines around it.
    int rowHeight() const { return grid.fontMetrics().height() + 4; }

    QWidget panel;
    QLabel title{QStringLiteral("售票员票款结算清单"), &panel};
    QStandardItemModel model;
    QTableView grid{&panel};
    QLabel total{QStringLiteral("合计"), &panel};
};

inline int Grey(QRgb pixel) {
    return qGray(pixel);
}

// The lines drawn across `picture` from `from` to `to`: for Horizontal the rows, for Vertical the
// columns, where nearly every pixel between the two has ink; runs of them merged into their middle.
inline QList<int> Lines(const QImage& picture, Qt::Orientation orientation, int from, int to) {
    const bool across = orientation == Qt::Horizontal;
    const int count = across ? picture.height() : picture.width();
    QList<int> lines;
    int runStart = -1;
    for (int at = 0; at <= count; ++at) {
        int inked = 0;
        for (int along = from; at < count && along < to; ++along)
            inked += Grey(across ? picture.pixel(along, at) : picture.pixel(at, along)) < 200 ? 1 : 0;
        const bool line = at < count && inked * 10 >= (to - from) * 9;
        if (line && runStart < 0)
            runStart = at;
        if (!line && runStart >= 0) {
            lines.append((runStart + at - 1) / 2);
            runStart = -1;
        }
    }
    return lines;
}

// The smallest rectangle holding every dark pixel of `picture` within `area`; empty without ink.
inline QRect InkBounds(const QImage& picture, const QRect& area) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Grey(picture.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}
