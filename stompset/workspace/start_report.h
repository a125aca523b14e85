#pragma once

#include "catalog/catalog_loader.h"
#include "listfile/list_file_reader.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// What a start found wrong with the data folder and the last edited list, in
// the order it is shown.
struct StartReport {
    bool catalogOpened = true;
    QStringList unopenedCatalogFiles;
    QStringList tooLargeCatalogFiles;
    QVector<SkippedLine> skippedLines;
    QStringList unopenedDrumFiles;
    QStringList tooLargeDrumFiles;
    // The last edited list when it was refused, and its new name (empty when
    // it could not be renamed).
    ListFile::Check listCheck = ListFile::Check::Plain;
    QString listFile;
    QString listKeptAs;
};

// One message box of the report; `warning` false is an error box.
struct ReportMessage {
    bool warning = false;
    QString title;
    QString text;
};

// Turns an English source text of the window's context into the shown text.
using Translate = std::function<QString(const char*)>;

QVector<ReportMessage> reportMessages(const StartReport& report, const Translate& translate);

// The refusal of an effect list as shown, naming the file.
QString listProblemMessage(ListFile::Check check, const QString& fileName,
                           const Translate& translate);
