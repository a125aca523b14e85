#pragma once

#include "catalog/model_index.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <ostream>
#include <vector>

// Templates that Write Effects (and tesk-write-updater) must refuse before
// writing anything, each with the message that names it and the reason.
struct TemplateCase {
    const char* name;
    ModelIndex model;
    std::function<QByteArray()> bytes; // the file under the model's template name
    const char* text;                  // %1: the template's path
};

const std::vector<TemplateCase>& badTemplates();

inline void PrintTo(const TemplateCase& c, std::ostream* os) {
    *os << c.name;
}
