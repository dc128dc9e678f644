#pragma once

#include <QString>

#include <memory>

#include "appserver/engine/engine.h"

namespace engine {

class ColumnOrigins;

// A PostgreSQL database reached through libpq; several servers may share it.
class PostgresEngine : public Engine {
  public:
    explicit PostgresEngine(QString conninfo);
    ~PostgresEngine() override;
    std::unique_ptr<Connection> connect() override;
    const QString& conninfo() const { return conninfo_; }

  private:
    QString conninfo_;
    std::shared_ptr<ColumnOrigins> origins_;
};

}  // namespace engine
