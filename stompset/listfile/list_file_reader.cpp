#include "listfile/list_file_reader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstring>

namespace ListFile {

Check checkText(const QByteArray& text) {
    if (text.size() > maxSize)
        return Check::TooLarge;
    if (text.contains('@') || text.contains('\\'))
        return Check::NotPlain;
    return Check::Plain;
}

namespace {

// Parses text that passed checkText with Qt's own INI reader.
void parse(const QByteArray& text, const std::function<void(QSettings&)>& read) {
    QTemporaryFile copy;
    if (!text.isEmpty() && (!copy.open() || copy.write(text) != text.size() || !copy.flush())) {
        // No room for the copy: the list reads as one that cannot be opened.
        QSettings empty(QString(), QSettings::IniFormat);
        read(empty);
        return;
    }
    QSettings settings(text.isEmpty() ? QString() : copy.fileName(), QSettings::IniFormat);
    read(settings);
}

// The file's bytes, up to just past the cap. A file that cannot be opened
// reads as empty.
Check readCapped(const QString& path, QByteArray& text) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Check::NotAFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Check::Plain;
    if (file.size() > maxSize)
        return Check::TooLarge;
    // In pieces: a small file costs little, and one still growing stops past the cap.
    while (text.size() <= maxSize) {
        const QByteArray piece = file.read(64 * 1024);
        if (piece.isEmpty())
            break;
        text += piece;
    }
    return Check::Plain;
}

bool isDigit(char c, bool hex) {
    return (c >= '0' && c <= '7') ||
           (hex && ((c >= '8' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

int digitValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The line is read as Qt's INI reader reads it: the value begins after the
// first '=' no backslash escapes, commas outside quotes separate its items,
// and spaces before an item, quotes and escapes Qt drops add nothing to it.
bool settingsLineIsPlain(const QByteArray& line) {
    const int n = line.size();
    int i = 0;
    for (; i < n && line[i] != '='; ++i) {
        // Qt writes no quotes in keys; one there would change where Qt sees the value.
        if (line[i] == '"' || (line[i] == '\\' && ++i == n))
            return false;
    }
    bool quoted = false;
    bool itemStart = true;
    for (++i; i < n; ++i) {
        const char c = line[i];
        if (c == '\\') {
            if (++i == n)
                return false; // the value would go on in the next line
            const char e = line[i];
            const bool hex = e == 'x';
            if (hex || isDigit(e, false)) {
                // Qt keeps the low 16 bits of a number of any length.
                unsigned value = hex ? 0 : unsigned(e - '0');
                bool digits = !hex;
                for (; i + 1 < n && isDigit(line[i + 1], hex); ++i, digits = true)
                    value = ((value << (hex ? 4 : 3)) + unsigned(digitValue(line[i + 1]))) & 0xFFFF;
                if (value == '@')
                    return false;
                itemStart = itemStart && !digits;
            } else if (e != '\0' && std::strchr("abfnrtv\"?'\\", e) != nullptr) {
                itemStart = false;
            }
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            itemStart = true;
        else if (itemStart && c == '@')
            return false;
        else if (c != ' ' && c != '\t')
            itemStart = false;
    }
    // An open quote would carry the line on past its end.
    return !quoted;
}

} // namespace

Check read(const QString& path, const std::function<void(QSettings&)>& read) {
    QByteArray text;
    Check check = readCapped(path, text);
    if (check == Check::Plain)
        check = checkText(text);
    if (check == Check::Plain)
        parse(text, read);
    return check;
}

Check checkSettingsText(const QByteArray& text) {
    if (text.size() > maxSize)
        return Check::TooLarge;
    int start = 0;
    while (start <= text.size()) {
        int end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        if (!settingsLineIsPlain(text.mid(start, end - start)))
            return Check::NotPlain;
        start = end + 1;
    }
    return Check::Plain;
}

Check checkSettingsFile(const QString& path) {
    QByteArray text;
    const Check check = readCapped(path, text);
    return check == Check::Plain ? checkSettingsText(text) : check;
}

QString setAside(const QString& path) {
    for (int n = 1; n <= 100; ++n) {
        const QString name =
            path + QStringLiteral(".refused") + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
        if (QFile::exists(name) || QFileInfo(name).isSymLink())
            continue;
        return QFile::rename(path, name) ? name : QString();
    }
    return QString();
}

const char* problemText(Check check) {
    switch (check) {
    case Check::Plain:
        return "";
    case Check::NotAFile:
        return QT_TRANSLATE_NOOP("MainWindow", "The effects list %1 is not a file.");
    case Check::TooLarge:
        return QT_TRANSLATE_NOOP("MainWindow",
                                 "The effects list %1 is larger than 1 MB and was not loaded.");
    case Check::NotPlain:
        return QT_TRANSLATE_NOOP("MainWindow", "The effects list %1 holds values other than "
                                               "numbers and true or false and was not loaded.");
    }
    return "";
}

const char* settingsProblemText(Check check) {
    switch (check) {
    case Check::Plain:
        return "";
    case Check::NotAFile:
        return "The settings file %1 is not a file.";
    case Check::TooLarge:
        return "The settings file %1 is larger than 1 MB and was not loaded.";
    case Check::NotPlain:
        return "The settings file %1 holds values other than numbers and text and was not loaded.";
    }
    return "";
}

} // namespace ListFile
