#pragma once

#include <QString>

// What the window shows when a write stops: the box, and its text as written
// in the source, translated by the window in its own context ("MainWindow").
struct BuilderMessage {
    enum class Box { Warning, Critical };

    Box box = Box::Critical;
    const char* source = "";
    QString argument; // fills %1 when the source text has one

    static BuilderMessage warning(const char* source);
    static BuilderMessage critical(const char* source, const QString& argument = QString());

    // "Warning" or "Error", untranslated.
    const char* title() const;
    // The untranslated text with its argument.
    QString text() const;
    // A translated source text with the argument filled in.
    QString fill(const QString& translated) const;
};
