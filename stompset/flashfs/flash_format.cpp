/*
 * Holds the name rules and the size-to-family lookup that the format's readers, writers and checks
 * share.
 */
#include "flashfs/flash_format.h"

namespace flashfs {

const char* familyName(ImageFamily family) {
    return family == ImageFamily::Px ? "PX" : "Q";
}

bool familyForImageSize(size_t size, ImageFamily& family) {
    // Each family has its own block count, so at most one size matches: PX is 711 × 4096 = 2912256
    // bytes and Q is 789 × 4096 = 3231744.
    for (ImageFamily f : {ImageFamily::Px, ImageFamily::Q}) {
        if (size == imageSize(f)) {
            family = f;
            return true;
        }
    }
    return false;
}

namespace {

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

} // namespace

bool isFileName(const std::string& name) {
    // find gives the first dot, so a second dot falls in the extension and fails the character
    // test below. For "COMP.TDL" the dot is at 4 and the extension has 3 characters; ".TDL" and
    // "COMP." fail.
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0 || dot > 8 || name.size() - dot - 1 < 1 ||
        name.size() - dot - 1 > 3)
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (i != dot && !isNameCharacter(name[i]))
            return false;
    return true;
}

std::string nameKey(const std::string& name) {
    std::string key = name;
    // Only ASCII a to z fold, which covers every letter isFileName lets through.
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

} // namespace flashfs
