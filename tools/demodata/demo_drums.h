#pragma once

#include <QByteArray>
#include <QString>

// A short synthesised drum sound as signed 16-bit little-endian mono PCM at
// 32 kHz, chosen by the sample's file name.
QByteArray synthesiseDrumSample(const QString& fileName);
