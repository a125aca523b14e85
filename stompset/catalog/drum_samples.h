#pragma once

#include "catalog/block_rule.h"
#include "catalog/catalog_loader.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct DrumSample {
    QString fileName;
    qint64 fileSize = 0;
    int blocks = 0;
};

constexpr int drumSampleCount = 24;

// The sample files in the order they are sized and written into the image.
const QStringList& drumSampleNames();

struct DrumSamplesLoad {
    QVector<DrumSample> samples;
    int totalBlocks = 0;
    QStringList unopenedFiles;
    QStringList tooLargeFiles; // larger than the whole image
};

DrumSamplesLoad loadDrumSamples(const DataFolder& folder = DataFolder());
