// The 7-bit encodings of numbers and data, fed arbitrary bytes: decoding
// never reads or writes past its bounds, and what is encoded decodes back.
#include "fuzz_require.h"
#include "protocol/seven_bit.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Any packed text of p bytes unpacks into p - ceil(p / 8) bytes, each
    // group's data byte keeping its low 7 bits.
    std::vector<uint8_t> unpacked(size - (size + 7) / 8);
    FUZZ_REQUIRE(Unpack7(data, size, unpacked.data()) == unpacked.size());
    for (size_t i = 0, out = 0; i < size; ++i)
        if (i % 8 != 0)
            FUZZ_REQUIRE((unpacked[out++] & 0x7F) == (data[i] & 0x7F));

    // Data packs into 7-bit bytes only and unpacks as it was.
    std::vector<uint8_t> packed(Packed7Size(size));
    FUZZ_REQUIRE(Pack7(data, size, packed.data()) == packed.size());
    for (uint8_t b : packed)
        FUZZ_REQUIRE(b < 0x80);
    std::vector<uint8_t> back(size);
    FUZZ_REQUIRE(Unpack7(packed.data(), packed.size(), back.data()) == size);
    FUZZ_REQUIRE(size == 0 || std::memcmp(back.data(), data, size) == 0);

    // Numbers: 5 groups carry any 32-bit value; fewer carry its low bits.
    if (size >= 4) {
        uint32_t value;
        std::memcpy(&value, data, 4);
        for (int groups = 1; groups <= 5; ++groups) {
            uint8_t split[5];
            Split7(value, split, groups);
            for (int i = 0; i < groups; ++i)
                FUZZ_REQUIRE(split[i] < 0x80);
            const uint32_t mask = groups >= 5 ? 0xFFFFFFFFu : (1u << (7 * groups)) - 1;
            FUZZ_REQUIRE(Join7(split, groups) == (value & mask));
        }
    }
    if (size >= 5)
        Join7(data, 5); // bytes with bit 7 set, as a damaged message carries them
    return 0;
}
