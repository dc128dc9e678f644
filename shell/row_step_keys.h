#pragma once

class QAbstractItemView;

// "+" moves a grid's cursor one row down and "-" one row up, as on the desks' number pads. True
// when the key was one of the two.
bool stepRowByKey(QAbstractItemView& grid, int key);
