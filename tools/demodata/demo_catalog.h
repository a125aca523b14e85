#pragma once

#include <QString>
#include <QVector>

// One generated catalogue record with the sizes its module files get.
struct DemoEffect {
    int key = 0;
    QString name;
    QString fileName;
    QString bassFileName;
    QString marks[5];
    QString descriptionEnglish;
    QString descriptionRussian;
    QString typeName;
    int type = 0;
    int fileSize = 0;
    int bassFileSize = 0; // 0: no bass variant
};

// The base set of effects, the same on every call.
QVector<DemoEffect> demoBaseEffects();

// count records: the base set, then copies that reuse its module files.
QVector<DemoEffect> demoEffects(int count);

// The catalogue file's bytes (UTF-8, header line first).
QByteArray demoCatalogCsv(const QVector<DemoEffect>& effects);
