// libFuzzer entry: arbitrary bytes, read as UTF-8, must neither crash nor hang the translator, and
// a cached translation must equal a fresh one.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "appserver/dialect/translator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static dialect::Translator sharedSqlite(dialect::Target::Sqlite);
    static dialect::Translator sharedPostgres(dialect::Target::Postgres);
    const QString statement = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (dialect::Translator* shared : {&sharedSqlite, &sharedPostgres}) {
        const dialect::Target target =
            shared == &sharedSqlite ? dialect::Target::Sqlite : dialect::Target::Postgres;
        const dialect::Translated cached = shared->translate(statement);
        const dialect::Translated fresh = dialect::Translator(target).translate(statement);
        if (cached.sql != fresh.sql || cached.parameters != fresh.parameters ||
            cached.passedThrough != fresh.passedThrough)
            std::abort();
    }
    return 0;
}
