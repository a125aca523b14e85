#pragma once

#include "builder/builder_message.h"

#include <QByteArray>
#include <QString>

// The folder of the updater templates that `tesk_demodata --templates` copies
// into a data folder: $TESK_TEMPLATES when set (even when it names no folder,
// as the user chose it), else the installed package's beside programFolder,
// else the templates/ of the build tree programFolder lies in; empty when
// none of these is a folder.
QString templatesFolder(const QString& programFolder, const QByteArray& environment);

// templatesFolder for the running program.
QString knownTemplatesFolder();

// The template at path is missing: how to get templates, from the folder
// templates when one is known.
BuilderMessage missingTemplateMessage(const QString& path, const QString& templates);
