/*
 * Reads card numbers from a file or standard input and writes them with RegisteredCards::write,
 * either to the given file or to kFileName inside the given folder. The exit status is 0 when
 * written, 1 when the input cannot be read or the output not written, and 2 with the help text for
 * a wrong number of arguments. When the write fails, the card numbers it refused are listed, or
 * else the output is named.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

#include "server_access/registered_cards.h"

namespace {

// The card numbers of the input, one per line; blank lines and lines starting with "#" are skipped.
QStringList readCards(QFile& input) {
    QStringList cards;
    QTextStream lines(&input);
    while (!lines.atEnd()) {
        // Trimmed before the checks, so "  # x" is skipped as a comment and "  1234 " gives
        // "1234".
        const QString line = lines.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            cards << line;
    }
    return cards;
}

int fail(const QString& message) {
    QTextStream(stderr) << "tickets-cardfile: " << message << '\n';
    return 1;
}

}  // namespace

// Writes the registered-card file of a workstation from a list of card numbers.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tickets-cardfile"));

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Writes the registered-card file %1 from card numbers, one per line, read from a "
                       "file or standard input. Only these cards report trips at the workstation.")
            .arg(RegisteredCards::kFileName));
    options.addHelpOption();
    options.addPositionalArgument(
        QStringLiteral("output"),
        QStringLiteral("The file to write, or the workstation's folder to write %1 in.")
            .arg(RegisteredCards::kFileName));
    options.addPositionalArgument(QStringLiteral("input"),
                                  QStringLiteral("The card numbers (default: standard input)."),
                                  QStringLiteral("[input]"));
    options.process(app);
    const QStringList arguments = options.positionalArguments();
    // showHelp prints the help and ends the process with status 2, so the code below always has
    // one or two arguments.
    if (arguments.isEmpty() || arguments.size() > 2)
        options.showHelp(2);

    QFile input;
    QString inputName = QStringLiteral("standard input");
    bool opened = false;
    if (arguments.size() == 2) {
        inputName = arguments[1];
        input.setFileName(inputName);
        opened = input.open(QIODevice::ReadOnly | QIODevice::Text);
    } else {
        // Standard input is opened into the same QFile, so readCards and the error message serve
        // both cases.
        opened = input.open(stdin, QIODevice::ReadOnly | QIODevice::Text);
    }
    if (!opened)
        return fail(QStringLiteral("cannot read %1: %2").arg(inputName, input.errorString()));
    const QStringList cards = readCards(input);

    QString output = arguments[0];
    // An existing folder gets kFileName appended; a path that does not exist yet is taken as the
    // file itself.
    if (QFileInfo(output).isDir())
        output += u'/' + RegisteredCards::kFileName;
    QStringList refused;
    // write fills refused with the input lines that are not card numbers; a false result with
    // nothing refused is reported as a write failure.
    if (RegisteredCards::write(output, cards, &refused)) {
        QTextStream(stdout) << "tickets-cardfile: " << cards.size() << " card(s) registered in " << output
                            << '\n';
        return 0;
    }
    if (!refused.isEmpty())
        return fail(QStringLiteral("nothing written: not card numbers (2 to %1 digits): %2")
                        .arg(RegisteredCards::kLongestCard)
                        .arg(refused.join(QStringLiteral(", "))));
    return fail(QStringLiteral("cannot write %1").arg(output));
}
