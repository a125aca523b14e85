#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <functional>

// Effect list files are INI files of plain values: numbers and true/false.
// Qt's INI reader turns a value such as "@Variant(...)" into a serialised
// object, and a damaged one makes it allocate without bound, so the raw text
// is checked before Qt reads it, and Qt reads the checked copy.
namespace ListFile {

// A list of 10,000 effects takes about 110 kB.
constexpr qint64 maxSize = 1024 * 1024;

enum class Check { Plain, NotAFile, TooLarge, NotPlain };

// No '@' (Qt's mark of a serialised value) and no '\' (an escape could spell one).
Check checkText(const QByteArray& text);

// Reads the file through `read` unless it is refused; `read` is not called
// then. A file that cannot be opened reads as an empty file, as it always has.
Check read(const QString& path, const std::function<void(QSettings&)>& read);

// Renames a refused file to the first free name of path + ".refused",
// ".refused-2", ... so that nothing is overwritten. The new name, or empty
// when the file could not be renamed.
QString setAside(const QString& path);

// Stompset's own settings file ("options.cfg") keeps the last list folder,
// and Qt writes a path's non-ASCII characters as backslash escapes, so
// escapes pass here; refused is every value Qt could read as a serialised
// object, one with an item that starts with '@' once unescaped, and every
// line Qt might read otherwise than this check does.
Check checkSettingsText(const QByteArray& text);

// The raw check of a settings file, without handing it to Qt. A file that
// cannot be opened checks as empty.
Check checkSettingsFile(const QString& path);

// The refusal as shown to the user (English; context "MainWindow" for the
// translation), with %1 for the file name. Empty for Plain.
const char* problemText(Check check);
// The same for the settings file, in English: it is checked before the
// language it names is known.
const char* settingsProblemText(Check check);

} // namespace ListFile
