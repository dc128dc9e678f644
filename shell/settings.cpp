/*
 * Keeps the workstation's settings in one INI file through QSettings. A fixed table turns each
 * logical name into its stored name, and every write is synced at once. A file that holds no keys
 * when opened is seeded with the first-run values. A read of an empty MPKK falls back to the
 * deduction source. The autorun flag is stored only after the platform's start-up entry was
 * changed.
 */
#include "shell/settings.h"

#include <QDir>

#include "common/sql.h"
#include "shell/platform/autostart.h"

namespace {

struct SettingName {
    const char16_t* logical;
    const char16_t* stored;
};

// Lookups compare exactly and are case-sensitive. LedLX is the one entry whose stored name is not
// the prefix followed by the logical name.
constexpr SettingName kSettings[] = {
    {u"ServerName", u"Nuvex-ServerName"},
    {u"LastOpno", u"Nuvex-LastOpno"},
    {u"ServerID", u"Nuvex-ServerID"},
    {u"LedLX", u"Nuvex-LedLXK"},
    {u"ZZPH", u"Nuvex-ZZPH"},
    {u"MPKK", u"Nuvex-MPKK"},
    {u"KK", u"Nuvex-KK"},
    {u"autorun", u"Nuvex-autorun"},
};

const QString kAutorun = QStringLiteral("Nuvex-autorun");

}  // namespace

Settings::Settings(const QString& iniPath)
    : store_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {
    // No keys means a missing or empty file. It is seeded, and createdOnOpen_ records this for
    // callers.
    if (store_->allKeys().isEmpty()) {
        createdOnOpen_ = true;
        store_->setValue(QStringLiteral("Nuvex-ServerName"), QString());
        store_->setValue(QStringLiteral("Nuvex-LastOpno"), QStringLiteral("0000"));
        store_->setValue(kAutorun, false);
        store_->sync();
    }
}

Settings::~Settings() = default;

QString Settings::defaultPath() {
    return QDir::homePath() + QStringLiteral("/.config/Nuvex/Tickets.conf");
}

QString Settings::storedName(QStringView logicalName) {
    for (const SettingName& s : kSettings) {
        if (logicalName == QStringView(s.logical))
            return QString::fromUtf16(s.stored);
    }
    return {};
}

QString Settings::readSetting(QStringView logicalName) const {
    const QString stored = storedName(logicalName);
    // An unknown name reads as "" without touching the file.
    if (stored.isEmpty())
        return {};
    const QString value = store_->value(stored).toString();
    // A non-empty stored MPKK wins. The fallback applies only when a source has been set, and
    // sqlMoney formats its value.
    if (value.isEmpty() && logicalName == u"MPKK" && deductionSource_) {
        return sqlMoney(deductionSource_());
    }
    return value;
}

void Settings::writeSetting(QStringView logicalName, const QString& value) {
    const QString stored = storedName(logicalName);
    if (stored.isEmpty())
        return;
    store_->setValue(stored, value);
    store_->sync();
}

void Settings::setDeductionSource(std::function<Money()> source) {
    deductionSource_ = std::move(source);
}

bool Settings::setAutorun(bool enabled, Autostart& autostart, const QString& executablePath) {
    const bool done = enabled ? autostart.enable(executablePath) : autostart.disable();
    // When the platform entry fails, the stored flag keeps its old value, so autorun() still
    // reports the previous state.
    if (!done)
        return false;
    store_->setValue(kAutorun, enabled);
    store_->sync();
    return true;
}

bool Settings::autorun() const {
    return store_->value(kAutorun, false).toBool();
}

QString Settings::localValue(const QString& key, const QString& fallback) const {
    // This bypasses the name table, so any key is read as given.
    return store_->value(key, fallback).toString();
}

void Settings::setLocalValue(const QString& key, const QString& value) {
    store_->setValue(key, value);
    store_->sync();
}

QString Settings::path() const {
    return store_->fileName();
}
