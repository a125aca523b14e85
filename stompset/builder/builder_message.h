#pragma once

#include <QString>
#include <QStringList>

// What the window shows when a write stops: the box, and its text as written
// in the source, translated by the window in its own context ("MainWindow").
struct BuilderMessage {
    enum class Box { Warning, Critical };

    Box box = Box::Critical;
    const char* source = "";
    QStringList arguments; // fill %1, %2, %3 of the source text

    static BuilderMessage warning(const char* source);
    static BuilderMessage critical(const char* source, const QString& argument = QString());
    static BuilderMessage critical(const char* source, const QStringList& arguments);

    // "Warning" or "Error", untranslated.
    const char* title() const;
    // The untranslated text with its arguments.
    QString text() const;
    // A translated source text with the arguments filled in.
    QString fill(const QString& translated) const;
};
