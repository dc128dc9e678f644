/*
 * Converts between Qt strings and GB18030 bytes through iconv, and measures and cuts text by its
 * encoded byte length. encodeGbk and decodeGbk each keep one thread_local Converter, so a
 * descriptor is opened on a thread's first call and closed when that thread ends; a descriptor
 * that cannot be opened throws from that first call. gbkLeft measures each code point by encoding
 * it alone, and gbkFit uses gbkLeft and gbkLength to give a text of an exact byte width.
 */
#include "common/gbk.h"

#include <iconv.h>

#include <QList>

#include <cerrno>
#include <stdexcept>

namespace {

// An iconv descriptor opened once per thread and direction (a descriptor is not thread-safe).
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Invalid input sequences are replaced by `replacement` and skipped one byte at a time.
    QByteArray run(const QByteArray& input, const QByteArray& replacement) const;

  private:
    iconv_t cd_;
};

QByteArray Converter::run(const QByteArray& input, const QByteArray& replacement) const {
    iconv_t cd = cd_;
    // Calling iconv with no input resets the descriptor's shift state, so nothing left over from
    // the thread's previous conversion leaks into this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out;
    // Start with twice the input plus 16 bytes; on E2BIG the buffer doubles and the loop resumes
    // where iconv stopped, because iconv has already advanced in and inLeft.
    out.resize(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    size_t produced = 0;
    while (inLeft > 0) {
        char* dst = out.data() + produced;
        size_t outLeft = static_cast<size_t>(out.size()) - produced;
        const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
        // The count is taken from dst rather than kept in a pointer, because out.data() can move
        // whenever out is resized.
        produced = static_cast<size_t>(dst - out.data());
        // A result other than -1 means the whole remaining input was converted.
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {
            // EILSEQ or EINVAL: skip one byte and mark the damage.
            ++in;
            --inLeft;
            out.resize(
                qMax<qsizetype>(out.size(), static_cast<qsizetype>(produced) + replacement.size() + 16));
            std::copy(replacement.begin(), replacement.end(), out.data() + produced);
            produced += static_cast<size_t>(replacement.size());
        }
    }
    out.resize(static_cast<qsizetype>(produced));
    return out;
}

const QByteArray kUtf8Replacement = QString(QChar::ReplacementCharacter).toUtf8();

qsizetype gbkCharLength(char32_t codePoint) {
    if (codePoint < 0x80)
        return 1;
    // Characters outside ASCII are measured by encoding them alone, so a character that cannot be
    // encoded counts as the one byte of its "?".
    return encodeGbk(QString::fromUcs4(&codePoint, 1)).size();
}

}  // namespace

QByteArray encodeGbk(QStringView text) {
    thread_local const Converter toGbk("GB18030", "UTF-8");
    return toGbk.run(text.toUtf8(), "?");
}

QString decodeGbk(const QByteArray& bytes) {
    thread_local const Converter fromGbk("UTF-8", "GB18030");
    return QString::fromUtf8(fromGbk.run(bytes, kUtf8Replacement));
}

qsizetype gbkLength(QStringView text) {
    return encodeGbk(text).size();
}

QString gbkLeft(QStringView text, qsizetype maxBytes) {
    qsizetype used = 0;
    qsizetype end = 0;
    for (char32_t cp : text.toUcs4()) {
        const qsizetype len = gbkCharLength(cp);
        if (used + len > maxBytes)
            break;
        used += len;
        // A character outside the BMP takes two UTF-16 units, so left(end) always cuts on a
        // character boundary; with maxBytes 3, "票票" keeps only the first 票 (2 bytes, a second
        // would make 4).
        end += QChar::requiresSurrogates(cp) ? 2 : 1;
    }
    return text.left(end).toString();
}

QString gbkFit(QStringView text, qsizetype bytes) {
    const QString cut = gbkLeft(text, bytes);
    // gbkLeft never exceeds bytes, so the blanks make up the rest exactly: "票A" fitted to 4 bytes
    // is 3 bytes of text plus one blank.
    return cut + QString(bytes - gbkLength(cut), u' ');
}
