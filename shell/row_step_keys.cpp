/*
 * Turns key codes into grid actions. stepRowByKey moves the current row by one, and
 * answerChooserKey adds Enter and Esc, handing them to the caller's callbacks.
 */
#include "shell/row_step_keys.h"

#include <QAbstractItemView>

bool stepRowByKey(QAbstractItemView& grid, int key) {
    if (key != Qt::Key_Plus && key != Qt::Key_Minus)
        return false;
    // With no current index, row() is -1, so "+" goes to row 0. A step past either end leaves the
    // cursor in place, but the key still counts as handled.
    const int row = grid.currentIndex().row() + (key == Qt::Key_Plus ? 1 : -1);
    if (grid.model() && row >= 0 && row < grid.model()->rowCount())
        grid.setCurrentIndex(grid.model()->index(row, 0));
    return true;
}

bool answerChooserKey(QAbstractItemView& grid, int key, const std::function<void()>& choose,
                      const std::function<void()>& cancel) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        choose();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cancel();
        return true;
    }
    return stepRowByKey(grid, key);
}
