#pragma once

#include <QString>

// Writes a complete, deterministic Stompset data folder ("files/") of our own
// invention: catalogue, module files, common libraries, drum samples, the
// updater templates when a folder of them is given, and an empty output folder.
struct DemoDataOptions {
    QString workingDirectory;   // files/ is created inside it
    int effectCount = 225;      // beyond the base set, records reuse its module files
    QString templatesDirectory; // empty: files/source/ stays empty
};

constexpr int demoBaseEffectCount = 225;

// False with a message in error when the data cannot be written.
bool writeDemoData(const DemoDataOptions& options, QString* error);
