#pragma once

#include <functional>

class QAbstractItemView;

// "+" moves a grid's cursor one row down and "-" one row up, as on the desks' number pads. True
// when the key was one of the two.
bool stepRowByKey(QAbstractItemView& grid, int key);

// The keys of a list to choose a row from: Enter chooses the current row, Esc cancels, "+" and
// "-" step. True when the key was one of them.
bool answerChooserKey(QAbstractItemView& grid, int key, const std::function<void()>& choose,
                      const std::function<void()>& cancel);
