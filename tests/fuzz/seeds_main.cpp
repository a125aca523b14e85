// Writes the seed corpus of one fuzz target: inputs in that target's form,
// made from what the programs themselves write and what a pedal sends.
#include "builds/build_config.h"
#include "flashfs/effect_list.h"
#include "protocol/crc32.h"
#include "protocol/seven_bit.h"
#include "protocol/sysex_messages.h"
#include "resources/image_checksums.h"
#include "resources/resource_table.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Seeds = std::map<std::string, Bytes>;

// Copies the string's bytes without its terminating null.
Bytes text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The reply carries the data length in two 7-bit groups, the data packed into 7-bit bytes, and the
// CRC-32 of the unpacked data in five groups before the end byte.
Bytes readReply(uint8_t model, const Bytes& data) {
    Bytes m = MakeMakerHeader(model, RPL_READ_DATA);
    m.insert(m.end(), {READ_DATA_MARK, CMD_READ, 0x00, 0x00});
    AppendSplit7(m, uint32_t(data.size()), 2);
    const size_t at = m.size();
    m.resize(at + Packed7Size(data.size()));
    Pack7(data.data(), data.size(), m.data() + at);
    AppendSplit7(m, UpdateCrc32(data.data(), data.size()), 5);
    m.push_back(SYSEX_END);
    return m;
}

Seeds pollReplies() {
    const uint8_t model = 0x35;
    Bytes block(300);
    // i * 7 wraps past 127 from i = 19 on, so the block includes bytes with bit 7 set that packing
    // must carry.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 7);
    const Bytes status = join({MakeMakerHeader(model, RPL_STATUS), {STATUS_CRC_ERROR, SYSEX_END}});
    const Bytes ok = join({MakeMakerHeader(model, RPL_OK), {SYSEX_END}});
    const Bytes request = join({MakeMakerHeader(model, 0x04), {SYSEX_END}});
    const Bytes session =
        join({MakeIdentityReply(model), status, ok, request, MakeIdentityRequest()});
    // The second reply carries no data, an empty read.
    const Bytes reads = join({readReply(model, block), readReply(model, {}), ok});
    // In the first byte, bit 0 turns read-back on and bits 1-3 give batches less one: 0x04 is off
    // with 3 batches, 0x03 on with 2, 0x05 on with 3, and 0x00 off with one.
    return {{"update", join({{0x04, model}, session})},
            {"update_read_back", join({{0x03, model}, session})},
            {"read_back", join({{0x05, model}, reads})},
            {"read_without_buffer", join({{0x00, model}, reads})}};
}

Seeds sevenBit() {
    Bytes data(64);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(0xFF - i * 3);
    Bytes packed(Packed7Size(data.size()));
    Pack7(data.data(), data.size(), packed.data());
    // The number seed's first four bytes become the 32-bit value split and joined again, and its
    // fifth byte makes the five-group Join7 run on them.
    return {{"data", data}, {"packed", packed}, {"number", {0x78, 0x56, 0x34, 0x12, 0x0F}}};
}

Seeds effectList() {
    using namespace flashfs;
    const std::vector<EffectListItem> items = {
        {"COMP.TDL", 0x01}, {"ZDRV.TDL", 0x03}, {"160_COMP.TDL", 0x14}, {"ADRV.TDL", 0x03}};
    // After a leading byte, each item is written as its type byte, a one-byte name length and the
    // name.
    Bytes itemInput = {0x00};
    for (const EffectListItem& item : items) {
        itemInput.push_back(uint8_t(item.type));
        itemInput.push_back(uint8_t(item.moduleName.size()));
        itemInput.insert(itemInput.end(), item.moduleName.begin(), item.moduleName.end());
    }
    // This seed differs from the item seed in its leading byte and carries a whole Q-family effect
    // list file as encodeEffectList writes it.
    Bytes fileInput = {0x03};
    const Bytes file = encodeEffectList(items, ImageFamily::Q).value;
    fileInput.insert(fileInput.end(), file.begin(), file.end());
    return {{"items", itemInput}, {"file_q", fileInput}};
}

Seeds resourceTable() {
    const std::vector<CResourceEntry> entries = {{"BIN", 137, RESOURCE_LANGUAGE_JAPANESE, 16, 64},
                                                 {"BIN", 136, RESOURCE_LANGUAGE_JAPANESE, 0, 16}};
    Bytes file(80, 0x5A);
    const Bytes table = EncodeResourceTable(entries, uint32_t(file.size()));
    file.insert(file.end(), table.begin(), table.end());
    // A clear bit 0 selects entry mode; the next four bytes make the table offset 80 on a
    // little-endian host. Then each 20-byte entry holds its type padded to four bytes and four
    // fields, low byte first.
    Bytes entryInput = {0x00, 80, 0, 0, 0};
    for (const CResourceEntry& e : entries) {
        const uint32_t fields[] = {e.nId, e.nLanguage, e.nOffset, e.nSize};
        entryInput.insert(entryInput.end(), {'B', 'I', 'N', 0});
        for (uint32_t f : fields)
            for (int i = 0; i < 4; ++i)
                entryInput.push_back(uint8_t(f >> (8 * i)));
    }
    // A leading 0x01 sets bit 0, so the fuzzer takes the remaining bytes as a whole file.
    return {{"file", join({{0x01}, file})}, {"entries", entryInput}};
}

// What the packer appends after a build's file-system image, the image erased:
// the template fuzzer's input for Stompset's model index.
Bytes templateTail(uint8_t modelIndex, const char* pszBuild) {
    const BuildConfig& build = *FindBuildConfig(pszBuild);
    const Bytes image(build.nFileSystemSize, 0xFF);
    const Bytes program = text("a program");
    const Bytes boot(64, 0x42);
    std::vector<CResourceEntry> entries = {{"BIN", uint32_t(build.nFileSystemId),
                                            RESOURCE_LANGUAGE_JAPANESE, build.nFileSystemOffset,
                                            build.nFileSystemSize}};
    // Each add places its resource right after the previous one, so offsets stay contiguous and at
    // finally points where the table begins.
    uint32_t at = build.nFileSystemOffset + build.nFileSystemSize;
    const auto add = [&](const char* pszType, uint32_t nId, const Bytes& bytes) {
        entries.push_back({pszType, nId, RESOURCE_LANGUAGE_JAPANESE, at, uint32_t(bytes.size())});
        at += uint32_t(bytes.size());
    };
    add("BIN", 129, program);
    add("BIN", BOOT_IMAGE_ID, boot);
    const Bytes name = text(pszBuild);
    add(BUILD_RESOURCE_TYPE, BUILD_RESOURCE_ID, name);
    // Checksums cover the image, program and boot resources but not the build name or the list
    // itself; the image CRC is taken over the erased image.
    const Bytes list = EncodeChecksumList(
        {{uint32_t(build.nFileSystemId), build.nFileSystemSize,
          ImageCrc32(image.data(), image.size())},
         {129, uint32_t(program.size()), ImageCrc32(program.data(), program.size())},
         {BOOT_IMAGE_ID, uint32_t(boot.size()), ImageCrc32(boot.data(), boot.size())}});
    add(CHECKSUM_RESOURCE_TYPE, CHECKSUM_RESOURCE_ID, list);
    // After the model index, the resource bytes follow in the order they were added, ending with
    // the table at offset at.
    return join({{modelIndex}, program, boot, name, list, EncodeResourceTable(entries, at)});
}

Seeds updaterTemplate() {
    return {{"px30", templateTail(2, "PX-30")}, {"q2", templateTail(5, "Q2")}};
}

Seeds catalog() {
    // The two seeds share this text and differ only in their four leading bytes; the last line
    // ends in a bare LF while the others end in CRLF.
    const Bytes header = text("Key;Name;File;Bass;PX-10;PX-20;PX-30;Q1;Q2;En;Ru;Type;Code;End\r\n");
    const Bytes lines = text("1;Small;E1.TDL;;+;+;+;+;+;one;odin;Dynamics;01;\r\n"
                             "2;Edge;E4090.TDL;;+;;+;Q1P;Q2P;edge;kray;Drive;03;\r\n"
                             "3;Over;E4091.TDL;;;+;;;;over;nad;Amp;04;\r\n"
                             "4;Bass;E0.TDL;B1.TDL;;+;;+;+;bass;bas;Bass Amp;05;\r\n"
                             "5;Sized;V.TDL;V.TDL;+;+;+;+;+;sized;razmer;Bass Drive;14;\r\n"
                             "6;Away;../outside.TDL;LINK.TDL;+;;;;;away;von;Delay;09;\r\n"
                             "7;Folder;DIR.TDL;;+;;;;;dir;papka;Reverb;0A;\n");
    return {{"catalog", join({{0x00, 0x20, 0x00, 0x00}, header, lines})},
            {"catalog_large_module", join({{0xFF, 0xFF, 0xFF, 0x7F}, header, lines})}};
}

Seeds listFile() {
    // The serialised seed holds an @Variant value, which the list file fuzzer requires to be
    // refused rather than read as plain. The last seed carries an @ inside a quoted string.
    return {
        {"stompset_list",
         text("[main]\nversion=1\n\n[options]\nstompBoxIndex=5\nwriteDrumSamples=false\n\n"
              "[filters]\nPX_10=true\nType_Amp=false\n\n[effects]\n1=true\n2=false\n3=true\n")},
        {"quoted_and_commented",
         text("; saved by hand\n[options]\nstompBoxIndex = \"4\"\n[effects]\n7=true, false\n")},
        {"serialised", text("[effects]\n1=@Variant(\\0\\0\\0\\x1\\x1)\n")},
        {"settings_as_qt_writes_them",
         text("[main]\nlastEffectsListPatch=\"/home/\\x44e\\x437\\x435\\x440/\\x61, b=@c\"\n"
              "[options]\nlanguage=ru\nstompBoxIndex=7\n[columns]\ncolumn_PX-10_visible=false\n")}};
}

// Keys are the target names accepted as the first argument; each maps to the function that builds
// that target's seeds.
const std::map<std::string, std::function<Seeds()>> targets = {
    {"poll_replies", pollReplies},     {"seven_bit", sevenBit}, {"effect_list", effectList},
    {"resource_table", resourceTable}, {"catalog", catalog},    {"list_file", listFile},
    {"template", updaterTemplate}};

} // namespace

int main(int argc, char** argv) {
    // The target is looked up only when there are exactly two arguments; anything else prints
    // usage and exits with 2.
    const auto target = argc == 3 ? targets.find(argv[1]) : targets.end();
    if (target == targets.end()) {
        std::fprintf(stderr, "usage: fuzz_seeds TARGET FOLDER\n");
        return 2;
    }
    // Each seed is written as FOLDER/name; the first failure exits with 1, leaving earlier seeds
    // already written.
    for (const auto& [name, input] : target->second()) {
        const std::string path = std::string(argv[2]) + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        const bool ok = file && std::fwrite(input.data(), 1, input.size(), file) == input.size();
        if (!file || std::fclose(file) != 0 || !ok) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
