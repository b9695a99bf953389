/*
 * Turns one path component into the form that archive name entries are compared against:
 * upper-cased, zero-padded to 4-byte units, with a byte sum taken as it copies.
 */
#include "archive/archive_format.h"

int BuildSearchName(const char* component, SearchName* out, int* consumed) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(component);
    int length = 0;
    uint16_t parity = 0;
    while (in[length] != 0 && in[length] != '\\' && in[length] != '/') {
        uint8_t c = in[length];
        if (c >= 0x81) {
            if (in[length + 1] == 0) break;  // a lead byte with nothing to pair ends the name
            if (length + 2 > kArchiveComponentMax) return -1;
            out->name[length] = c;
            out->name[length + 1] = in[length + 1];
            parity = static_cast<uint16_t>(parity + c + in[length + 1]);
            length += 2;
            continue;
        }
        if (length + 1 > kArchiveComponentMax) return -1;
        if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
        out->name[length] = c;
        parity = static_cast<uint16_t>(parity + c);
        length++;
    }
    // At least one zero byte always follows the name. A length of 8 gives 3 units and four zero
    // bytes, and a length of 5 gives 2 units and three zero bytes.
    int units = (length + 4) / 4;
    std::memset(out->name + length, 0, static_cast<size_t>(units * 4 - length));
    out->parity = parity;
    out->unitCount = static_cast<uint16_t>(units);
    if (consumed) *consumed = length;
    return 0;
}
