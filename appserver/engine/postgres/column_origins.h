#pragma once

#include <QHash>
#include <QPair>
#include <QString>

#include <mutex>
#include <optional>

namespace engine {

// Table and column names by the numbers PostgreSQL reports for a result column's origin, learnt
// once and shared by every connection of the engine (a table's number never names another table).
class ColumnOrigins {
  public:
    struct Origin {
        QString table;
        QString column;
    };
    using Key = QPair<unsigned, int>;  // table oid, column number

    std::optional<Origin> find(Key key) const {
        std::lock_guard guard(mutex_);
        const auto found = known_.constFind(key);
        if (found == known_.constEnd())
            return std::nullopt;
        return *found;
    }
    void remember(Key key, const Origin& origin) {
        std::lock_guard guard(mutex_);
        known_.insert(key, origin);
    }

  private:
    mutable std::mutex mutex_;
    QHash<Key, Origin> known_;
};

}  // namespace engine
