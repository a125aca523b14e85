#pragma once

#include <QByteArray>
#include <QString>

// The bytes written for one file of the image: exactly the size recorded when
// the catalogue was loaded. Fails when the name may not be opened (outside its
// folder or too long for the directory), when the file does not open, when the
// recorded size is 0 (an entry without blocks would point into the next file)
// or larger than the whole image, when it is no longer a regular file, or when
// the file is now shorter than recorded: the image would carry a module
// the pedal cannot use. A longer file is cut to the recorded size.
bool readRecordedFile(const QString& folder, const QString& name, qint64 recordedSize,
                      QByteArray& data);
