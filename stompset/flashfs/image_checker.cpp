/*
 * Collects every rule an image breaks as a list of messages instead of stopping at the first. The
 * size must name a family before any offset is read. After that, the header is compared with the
 * encoder's and each used slot header is checked. With one slot in force, each live entry's chain
 * is walked for its blocks, back links and block ownership. Names and the effect list are then
 * checked against the same file list.
 */
#include "flashfs/image_checker.h"

#include "flashfs/effect_list.h"

#include "flashfs/image_encoder.h"
#include "flashfs/image_reader.h"

#include <cstdio>
#include <map>
#include <set>

namespace flashfs {

namespace {

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

void checkSlotHeaders(const Bytes& image, ImageFamily family, std::vector<std::string>& problems) {
    for (size_t slot = 0; slot < SlotCount; ++slot) {
        const SlotHeader header = decodeSlotHeader(image, slot);
        if (!header.used)
            continue;
        const std::string where = "directory slot " + std::to_string(slot) + ": ";
        // The high byte must be 0xA5, as in FreshSequence 0xA501; the low byte may be anything.
        if (header.sequence >> 8 != 0xA5)
            problems.push_back(where + "sequence number " + hex(header.sequence, 4) +
                               " does not start with 0xA5");
        if (header.state != StateLive && header.state != StateSuperseded)
            problems.push_back(where + "state " + hex(header.state, 2) +
                               " is neither in force (0xFF) nor superseded (0x00)");
        // Block 0 is never a data block, so 0 is out of range along with anything past the
        // family's last block.
        if (header.lastAllocatedBlock < FirstDataBlock ||
            header.lastAllocatedBlock > lastDataBlock(family))
            problems.push_back(
                where + "last allocated block " + std::to_string(header.lastAllocatedBlock) +
                " is outside the data blocks 1.." + std::to_string(lastDataBlock(family)));
    }
}

// The reader needs no back links; a sound chain still carries them.
void checkBackLinks(const Bytes& image, const DirectoryEntry& entry,
                    const std::vector<uint16_t>& blocks, std::vector<std::string>& problems) {
    for (size_t k = 0; k < blocks.size(); ++k) {
        // The first block links back to NoBlock and each later one to the block before it in the
        // chain. For chain 3, 4, 9 the expected values are NoBlock, 3 and 4.
        const uint16_t expected = k == 0 ? NoBlock : blocks[k - 1];
        const uint16_t previous = getU16(&image[blockOffset(blocks[k])]);
        if (previous != expected) {
            problems.push_back(
                "\"" + displayName(entry.name) + "\": block " + std::to_string(blocks[k]) +
                " links back to " + (previous == NoBlock ? "no block" : std::to_string(previous)) +
                ", expected " + (expected == NoBlock ? "no block" : std::to_string(expected)));
            // Only the first wrong link of a file is reported, so one broken chain gives one
            // message.
            return;
        }
    }
}

// A name extract could not write as it is, or that would overwrite an
// earlier file on extraction.
void checkNames(const std::vector<DirectoryEntry>& files, std::vector<std::string>& problems) {
    // Keys are upper-cased, so "comp.tdl" after "COMP.TDL" is a second file; a name that fails
    // isFileName never enters the set.
    std::set<std::string> keys;
    for (const DirectoryEntry& entry : files) {
        const std::string name = "\"" + displayName(entry.name) + "\"";
        if (!isFileName(entry.name))
            problems.push_back(name + ": not an 8.3 name of letters, digits, '_' and '-'");
        else if (!keys.insert(nameKey(entry.name)).second)
            problems.push_back(name + ": a second file of that name");
    }
}

// The pedal offers what the list names: the list must decode, and every
// module it names must be a file of the image.
void checkEffectList(const Bytes& image, const std::vector<DirectoryEntry>& files,
                     std::vector<std::string>& problems) {
    std::set<std::string> names;
    const DirectoryEntry* list = nullptr;
    for (const DirectoryEntry& entry : files) {
        // The set holds exact names, so a module the list names in other case than the entry
        // counts as missing.
        names.insert(entry.name);
        if (entry.name == EffectListName)
            list = &entry;
    }
    if (!list)
        return;
    const Result<Bytes> file = readFile(image, *list);
    // fileBlocks in checkImage walks the same chain and has already put its error in the list.
    if (!file.ok())
        return; // the chain check reports it
    const Result<std::vector<EffectListGroup>> groups = decodeEffectList(file.value);
    if (!groups.ok()) {
        problems.push_back(groups.error);
        return;
    }
    for (const EffectListGroup& group : groups.value)
        for (const std::string& module : group.modules)
            if (!names.count(module))
                problems.push_back(std::string(EffectListName) + " names \"" + displayName(module) +
                                   "\", which the image does not hold");
}

} // namespace

std::vector<std::string> checkImage(const Bytes& image) {
    std::vector<std::string> problems;
    const Result<ImageFamily> family = imageFamily(image);
    // Every offset depends on the size, so a wrong size ends the check with that one message.
    if (!family.ok())
        return {family.error};
    const Bytes header = encodeImageHeader(family.value);
    // The image is at least as long as the header here, since its size matched a family.
    if (!std::equal(header.begin(), header.end(), image.begin()))
        problems.push_back("image header differs from the " +
                           std::string(familyName(family.value)) + " header");
    checkSlotHeaders(image, family.value, problems);
    const Result<std::vector<DirectoryEntry>> files = listFiles(image);
    // Without exactly one slot in force there is no file list to walk, so the chain, name and
    // effect-list checks are skipped.
    if (!files.ok()) {
        problems.push_back(files.error);
        return problems;
    }
    // Maps each block to the first file whose chain reached it.
    std::map<uint16_t, const DirectoryEntry*> owners;
    std::set<std::pair<size_t, size_t>> sharing; // one report per pair of files
    for (const DirectoryEntry& entry : files.value) {
        const Result<std::vector<uint16_t>> blocks = fileBlocks(image, entry);
        if (!blocks.ok()) {
            problems.push_back(blocks.error);
            continue;
        }
        checkBackLinks(image, entry, blocks.value, problems);
        for (uint16_t block : blocks.value) {
            // emplace fails when the block already has an owner. The pair of directory positions
            // goes into sharing, so two files that share many blocks are reported once, at the
            // first shared block.
            const auto owner = owners.emplace(block, &entry);
            if (!owner.second &&
                sharing.emplace(owner.first->second->position, entry.position).second)
                problems.push_back("block " + std::to_string(block) + " belongs to both \"" +
                                   displayName(owner.first->second->name) + "\" and \"" +
                                   displayName(entry.name) + "\"");
        }
    }
    checkNames(files.value, problems);
    checkEffectList(image, files.value, problems);
    return problems;
}

} // namespace flashfs
