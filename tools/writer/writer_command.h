#pragma once

#include "catalog/model_index.h"

#include <QString>
#include <QStringList>

struct WriterCommand {
    QString listFile;
    QString workingDirectory = QStringLiteral("."); // holds files/
    int model = -1;                                 // -1: the list's model
    int writeDrumSamples = -1;                      // -1: the list's choice, else 0 or 1
};

struct WriterResult {
    // Every box the window would show, as "Title: text", in its order: the
    // catalogue's and drum samples' problems at start, then the write's.
    QStringList messages;
    QString updaterPath; // empty when nothing was written
};

// Loads the catalogue and drum samples as Stompset does at start, applies the
// list, and writes the custom updater without starting it.
WriterResult writeUpdaterFromList(const WriterCommand& command);

// "PX-10" ... "Q2P" (any case) or an index 0 to 6; -1 for anything else.
int parseModel(const QString& text);
