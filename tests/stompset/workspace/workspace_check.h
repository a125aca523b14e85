#pragma once

#include "catalog_writer.h"
#include "workspace/workspace.h"

#include <QString>
#include <QVector>

// A catalogue that makes every rule count in a short sequence: modules that
// nearly fill the flash, drive effects sharing the common library, bass
// effects with their variants, two records naming one file, a missing module,
// types no filter box lists, and drum samples of 24 blocks.
void writeSequenceCatalogue(CatalogWriter& writer);

// Empty when the Workspace agrees with a recomputation from scratch: the
// counters, the capacity, the fit mode and the listed records; otherwise what
// disagrees.
QString workspaceFault(const Workspace& workspace);

// The listed records as a recomputation from scratch gives them.
QVector<int> listedFromScratch(const Workspace& workspace);
