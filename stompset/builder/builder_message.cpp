/*
 * Builds the messages a stopped write shows and fills in their arguments. The source text stays
 * untranslated here. text() fills the untranslated text, and fill() takes a text the window has
 * already translated.
 */
#include "builder/builder_message.h"

#include <QtGlobal>

BuilderMessage BuilderMessage::warning(const char* source) {
    return {Box::Warning, source, QStringList()};
}

BuilderMessage BuilderMessage::critical(const char* source, const QString& argument) {
    // A null argument gives no arguments, so the text keeps its %1. An empty but non-null string
    // fills %1 with nothing.
    return critical(source, argument.isNull() ? QStringList() : QStringList{argument});
}

BuilderMessage BuilderMessage::critical(const char* source, const QStringList& arguments) {
    return {Box::Critical, source, arguments};
}

const char* BuilderMessage::title() const {
    return box == Box::Warning ? QT_TRANSLATE_NOOP("MainWindow", "Warning")
                               : QT_TRANSLATE_NOOP("MainWindow", "Error");
}

QString BuilderMessage::text() const {
    return fill(QString::fromUtf8(source));
}

// In one pass, so that an argument holding "%2" (a path may) stays as it is.
QString BuilderMessage::fill(const QString& translated) const {
    // A text without %1 comes back unchanged, even when arguments are set.
    if (!translated.contains(QLatin1String("%1")))
        return translated;
    switch (arguments.size()) {
    case 0:
        return translated;
    case 1:
        return translated.arg(arguments[0]);
    case 2:
        return translated.arg(arguments[0], arguments[1]);
    // Arguments past the third are not used.
    default:
        return translated.arg(arguments[0], arguments[1], arguments[2]);
    }
}
