#pragma once

#include <QString>

// Writes a complete, deterministic Stompset data folder ("files/") of our own
// invention: catalogue, module files, common libraries, drum samples, the
// updater templates when a folder of them is given, and an empty output folder.
struct DemoDataOptions {
    QString workingDirectory;   // files/ is created inside it
    int effectCount = 225;      // beyond the base set, records reuse its module files
    QString templatesDirectory; // empty: files/source/ stays empty
    bool force = false;         // write over a files/ that is not empty
};

constexpr int demoBaseEffectCount = 225;
// Far above any real catalogue; keeps a slip of the finger from filling the disk.
constexpr int demoMaxEffectCount = 100000;

// False with a message in error when the data cannot be written. files/ must be
// missing or empty unless `force` is set; even then a link or a file in the
// place of one of its folders or files is replaced, never followed, so nothing
// is written outside files/.
bool writeDemoData(const DemoDataOptions& options, QString* error);
