#pragma once

#include "appserver/dialect/sql_writer.h"

namespace dialect {

// PostgreSQL: "$n" placeholders, left/right as they are, strpos for charindex. Every name is
// quoted, so the catalogue's spelling ("DeskList", "DATE0") holds and result columns keep the
// statement's spelling instead of being folded to lower case.
class PostgresWriter : public SqlWriter {
  protected:
    QString quotedName(const QString& name) const override;
    QString placeholder(int number) const override;
    QString untypedPlaceholder(int number, ValueType type) const override;
    bool groupsBySelectedPosition() const override { return true; }
    void writeLeft(const Expression& text, const Expression& count) override;
    void writeRight(const Expression& text, const Expression& count) override;
    void writeCharindex(const Expression& needle, const Expression& haystack) override;
};

}  // namespace dialect
