#pragma once

#include <QString>
#include <QStringList>

// The folder Stompset works in: the one holding "files/", options and effect
// lists. Paths inside stay relative to it.
struct DataFolderChoice {
    // Empty when no folder looked at holds a catalogue.
    QString folder;
    // Where it looked, in order, for the message.
    QStringList looked;
    // The folder a new data folder is best created in.
    QString suggested;
};

// The working directory when it has "files/", as always; otherwise
// dataOption when given, else appData, each only when its
// "files/effects_settings.csv" exists.
DataFolderChoice chooseDataFolder(const QString& workingDir, const QString& dataOption,
                                  const QString& appData);

// Where Stompset looked and how to create a data folder; with the updater
// templates of an installed package when templates names their folder.
QString noCatalogueMessage(const DataFolderChoice& choice, const QString& templates);
