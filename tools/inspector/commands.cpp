/*
 * Implements the inspector's commands. The read commands all follow one path: loadImage reads the
 * file and finds the flash image inside it, and loadFiles then lists the directory of the slot in
 * force. From that listing each command prints, extracts or checks. createCommand runs the other
 * way: it reads module files, encodes the effect list and writes a fresh image atomically. Errors
 * go to stderr through fail, and every command returns an ExitStatus value.
 */
#include "commands.h"

#include "file_io.h"
#include "flashfs/effect_list.h"
#include "flashfs/image_checker.h"
#include "flashfs/image_reader.h"
#include "flashfs/image_writer.h"
#include "image_locator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

using namespace flashfs;

namespace {

// Every message gets the tool's name as a prefix, since it goes straight to the user's terminal.
void fail(const std::string& message) {
    std::cerr << "tesk-flashfs: " << message << "\n";
}

// Reports its own errors, so a caller only has to return ExitFailed on false.
bool loadImage(const std::string& source, LocatedImage& located) {
    Bytes file;
    std::string error;
    if (!readWholeFile(source, file, error)) {
        fail(error);
        return false;
    }
    if (!locateImage(file, located, error)) {
        fail(source + ": " + error);
        return false;
    }
    return true;
}

bool loadFiles(const std::string& source, LocatedImage& located,
               std::vector<DirectoryEntry>& files) {
    if (!loadImage(source, located))
        return false;
    Result<std::vector<DirectoryEntry>> listed = listFiles(located.image);
    if (!listed.ok()) {
        fail(source + ": " + listed.error);
        return false;
    }
    files = std::move(listed.value);
    return true;
}

// "778,1-2": runs of consecutive blocks.
std::string chainText(const std::vector<uint16_t>& blocks) {
    // Each run of consecutive numbers is written as "first-last", and runs are joined by commas.
    // For {778, 1, 2}: 778 has no successor, so it gives "778"; 2 follows 1, so those give "1-2";
    // the result is "778,1-2".
    std::string text;
    for (size_t i = 0; i < blocks.size();) {
        size_t j = i;
        while (j + 1 < blocks.size() && blocks[j + 1] == blocks[j] + 1)
            ++j;
        text += (text.empty() ? "" : ",") + std::to_string(blocks[i]);
        if (j > i)
            text += "-" + std::to_string(blocks[j]);
        i = j + 1;
    }
    return text;
}

// Names from a damaged or foreign image must not reach outside the folder,
// and a later entry must not replace what an earlier one wrote.
bool extractOne(const Bytes& image, const DirectoryEntry& entry, const std::string& folder,
                std::set<std::string>& written) {
    // The name is checked before it is joined to the folder path. Its key goes into written before
    // the data is read, so a later entry with the same key is refused even when the first one
    // failed to extract.
    if (!isFileName(entry.name)) {
        fail("\"" + displayName(entry.name) + "\": not usable as a file name, not extracted");
        return false;
    }
    if (!written.insert(nameKey(entry.name)).second) {
        fail("\"" + displayName(entry.name) + "\": a second file of that name, not extracted");
        return false;
    }
    const Result<Bytes> data = readFile(image, entry);
    if (!data.ok()) {
        fail(data.error);
        return false;
    }
    const std::string path = (std::filesystem::path(folder) / entry.name).string();
    std::string error;
    if (!writeFileAtomically(path, data.value, error)) {
        fail(error);
        return false;
    }
    // Each written path is printed so the user sees exactly what was extracted.
    std::cout << path << "\n";
    return true;
}

bool parseListArgument(const std::string& argument, std::string& path, int& type) {
    type = -1;
    path = argument;
    // Splitting at the last colon keeps earlier colons in the path: "a:b:1F" is the path "a:b"
    // with type 0x1F.
    const size_t colon = argument.rfind(':');
    if (colon == std::string::npos)
        return true;
    const std::string code = argument.substr(colon + 1);
    char* end = nullptr;
    const unsigned long value = std::strtoul(code.c_str(), &end, 16);
    // The type must be non-empty, hex up to its end and no larger than a byte. "mod:14" gives
    // 0x14, while "mod:", "mod:1G" and "mod:100" are refused. Without a colon the type stays -1
    // and the module is not listed.
    if (code.empty() || *end != '\0' || value > 0xFF)
        return false;
    path = argument.substr(0, colon);
    type = static_cast<int>(value);
    return true;
}

} // namespace

int listCommand(const std::string& source) {
    LocatedImage located;
    std::vector<DirectoryEntry> files;
    if (!loadFiles(source, located, files))
        return ExitFailed;
    const size_t slot = findCurrentSlot(located.image).value;
    char line[160];
    std::snprintf(line, sizeof line, "slot %zu in force (sequence 0x%04X), %zu files\n", slot,
                  decodeSlotHeader(located.image, slot).sequence, files.size());
    std::cout << source << ": " << located.origin << ", " << line;
    std::snprintf(line, sizeof line, "%-14s %9s %6s %6s  %s\n", "NAME", "SIZE", "FIRST", "BLOCKS",
                  "CHAIN");
    std::cout << line;
    int status = ExitOk;
    // A file whose block chain cannot be followed still gets a row, showing "-" and "damaged", and
    // the listing goes on; only the exit status records the damage.
    for (const DirectoryEntry& entry : files) {
        const Result<std::vector<uint16_t>> blocks = fileBlocks(located.image, entry);
        const std::string count = blocks.ok() ? std::to_string(blocks.value.size()) : "-";
        const std::string chain = blocks.ok() ? chainText(blocks.value) : "damaged";
        std::snprintf(line, sizeof line, "%-14s %9u %6u %6s  %s\n", displayName(entry.name).c_str(),
                      entry.size, entry.firstBlock, count.c_str(), chain.c_str());
        std::cout << line;
        if (!blocks.ok()) {
            fail(blocks.error);
            status = ExitFailed;
        }
    }
    return status;
}

int effectsCommand(const std::string& source) {
    LocatedImage located;
    std::vector<DirectoryEntry> files;
    if (!loadFiles(source, located, files))
        return ExitFailed;
    for (const DirectoryEntry& entry : files) {
        // Only the first entry named EffectListName is decoded, and the command returns right
        // after it.
        if (entry.name != EffectListName)
            continue;
        const Result<Bytes> data = readFile(located.image, entry);
        // The default Result is never read, because the check below looks at data first.
        const Result<std::vector<EffectListGroup>> groups =
            data.ok() ? decodeEffectList(data.value) : Result<std::vector<EffectListGroup>>{};
        if (!data.ok() || !groups.ok()) {
            fail(data.ok() ? groups.error : data.error);
            return ExitFailed;
        }
        for (const EffectListGroup& group : groups.value) {
            char head[32];
            std::snprintf(head, sizeof head, "group 0x%02X:", group.code);
            std::cout << head;
            for (const std::string& module : group.modules)
                std::cout << " " << displayName(module);
            std::cout << (group.modules.empty() ? " (empty)\n" : "\n");
        }
        return ExitOk;
    }
    fail(source + ": no " + EffectListName + " in the slot in force");
    return ExitFailed;
}

int extractCommand(const std::string& source, const std::string& folder, const std::string* name) {
    LocatedImage located;
    std::vector<DirectoryEntry> files;
    if (!loadFiles(source, located, files))
        return ExitFailed;
    std::error_code created;
    // create_directories makes any missing parents and does not fail when the folder already
    // exists.
    std::filesystem::create_directories(folder, created);
    if (created) {
        fail(folder + ": " + created.message());
        return ExitFailed;
    }
    bool ok = true;
    bool found = false;
    std::set<std::string> written;
    for (const DirectoryEntry& entry : files) {
        // Given a name, only the first matching entry is extracted, and the loop stops there.
        if (name && entry.name != *name)
            continue;
        found = true;
        // extractOne comes before && ok, so one failure does not stop the remaining files from
        // being extracted; the overall result still becomes false.
        ok = extractOne(located.image, entry, folder, written) && ok;
        if (name)
            break;
    }
    if (name && !found) {
        fail(source + ": no file \"" + *name + "\" in the slot in force");
        return ExitFailed;
    }
    return ok ? ExitOk : ExitFailed;
}

int checkCommand(const std::string& source) {
    LocatedImage located;
    if (!loadImage(source, located))
        return ExitFailed;
    const std::vector<std::string> problems = checkImage(located.image);
    if (problems.empty()) {
        const Result<std::vector<DirectoryEntry>> files = listFiles(located.image);
        // The file count comes from a fresh listing of the image that passed the check.
        std::cout << source << ": " << located.origin << " is sound, " << files.value.size()
                  << " files\n";
        return ExitOk;
    }
    std::cout << source << ": " << located.origin << " is damaged, " << problems.size()
              << (problems.size() == 1 ? " problem\n" : " problems\n");
    for (const std::string& problem : problems)
        std::cout << "  " << problem << "\n";
    return ExitFailed;
}

int createCommand(const std::string& output, const std::string& family,
                  const std::vector<std::string>& arguments) {
    ImageFamily imageFamily;
    // The family must be written exactly as px, PX, q or Q. A wrong family is a usage error (exit
    // 2), while an unreadable module is a failure (exit 1).
    if (family == "px" || family == "PX") {
        imageFamily = ImageFamily::Px;
    } else if (family == "q" || family == "Q") {
        imageFamily = ImageFamily::Q;
    } else {
        fail("family \"" + family + "\": px or q (see --help)");
        return ExitUsage;
    }
    std::vector<ImageFile> files;
    std::vector<EffectListItem> items;
    for (const std::string& argument : arguments) {
        std::string path, error;
        int type;
        if (!parseListArgument(argument, path, type)) {
            fail(argument + ": the effect type after ':' is a hex byte (see --help)");
            return ExitUsage;
        }
        // Only the base name goes into the image: "dir/Kik.bin:01" is stored as "Kik.bin" and
        // listed in group 0x01.
        ImageFile file{std::filesystem::path(path).filename().string(), {}};
        if (!readWholeFile(path, file.data, error)) {
            fail(error);
            return ExitFailed;
        }
        if (type >= 0)
            items.push_back({file.name, type});
        files.push_back(std::move(file));
    }
    // The effect list is encoded first, and the image is built only from a list that encoded;
    // whichever step failed supplies the error.
    const Result<Bytes> list = encodeEffectList(items, imageFamily);
    const Result<Bytes> image =
        list.ok() ? writeFreshImage(imageFamily, files, list.value) : Result<Bytes>{};
    std::string error;
    if (!list.ok() || !image.ok()) {
        fail(list.ok() ? image.error : list.error);
        return ExitFailed;
    }
    // Writing atomically means a failure leaves no partial OUT behind.
    if (!writeFileAtomically(output, image.value, error)) {
        fail(error);
        return ExitFailed;
    }
    return ExitOk;
}
