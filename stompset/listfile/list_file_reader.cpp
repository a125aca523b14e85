#include "list_file_reader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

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

} // namespace

Check read(const QString& path, const std::function<void(QSettings&)>& read) {
    QByteArray text;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Check::NotAFile;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        if (file.size() > maxSize)
            return Check::TooLarge;
        // In pieces: a small list costs little, and one still growing stops past the cap.
        while (text.size() <= maxSize) {
            const QByteArray piece = file.read(64 * 1024);
            if (piece.isEmpty())
                break;
            text += piece;
        }
    }
    const Check check = checkText(text);
    if (check == Check::Plain)
        parse(text, read);
    return check;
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

} // namespace ListFile
