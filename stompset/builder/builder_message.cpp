#include "builder/builder_message.h"

#include <QtGlobal>

BuilderMessage BuilderMessage::warning(const char* source) {
    return {Box::Warning, source, QString()};
}

BuilderMessage BuilderMessage::critical(const char* source, const QString& argument) {
    return {Box::Critical, source, argument};
}

const char* BuilderMessage::title() const {
    return box == Box::Warning ? QT_TRANSLATE_NOOP("MainWindow", "Warning")
                               : QT_TRANSLATE_NOOP("MainWindow", "Error");
}

QString BuilderMessage::text() const {
    return fill(QString::fromUtf8(source));
}

QString BuilderMessage::fill(const QString& translated) const {
    return translated.contains(QLatin1String("%1")) ? translated.arg(argument) : translated;
}
