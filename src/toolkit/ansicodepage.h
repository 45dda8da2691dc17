#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace toolkit {

// Conversion between text and the system's ANSI code page, in which the program's own files
// hold their text. On Windows it is the system's ANSI code page through the system's own
// calls; elsewhere windows-1251 (the code page of the Russian systems the program is for)
// through Qt's converters.
class AnsiCodePage {
public:
    // The one the program uses.
    static const AnsiCodePage& system();
    // A code page by its name for Qt's converters (not the system's), for the tests.
    static AnsiCodePage named(const QByteArray& name);

    // Whether there is a converter for it: without one no text can be read or written.
    bool available() const;
    // Its name as a message gives it.
    QString name() const;

    QString decode(QByteArrayView bytes) const;
    // The byte of one character (one code point, given as one or two UTF-16 units); nothing
    // when the code page has no byte of its own for it.
    std::optional<char> encodeCharacter(QStringView character) const;

private:
    explicit AnsiCodePage(QByteArray qtName);

    QByteArray m_qtName; // empty: the Windows system's own
};

// The text of a file that people write by hand (Data\Timer.txt). On Windows it is in the ANSI
// code page. Elsewhere text editors save UTF-8: the bytes are read as UTF-8 (without the mark
// some put first) when they are valid UTF-8, and as the program's code page otherwise.
QString decodeHandWrittenText(QByteArrayView bytes);

} // namespace toolkit
