#pragma once

#include <QByteArray>
#include <QStringList>

// Takes the complete lines off the front of the bytes a reader sent (ended by CR, LF or both) and
// gives the card number of each: the line without blanks and control characters. Empty lines
// give nothing; an unfinished line stays in `pending`.
QStringList TakeCardLines(QByteArray& pending);
