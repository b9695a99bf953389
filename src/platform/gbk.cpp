// GBK <-> UTF-8 through glibc iconv. One converter pair per thread, opened on first use.
#include "platform/gbk.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

struct Converter {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    Converter(const char* to, const char* from) { cd = iconv_open(to, from); }
    ~Converter() {
        if (Ok()) iconv_close(cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// Length of the UTF-8 sequence a lead byte starts (1 for a stray byte, so we always advance).
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// Converts `in` piece by piece; on a character the target cannot hold or an invalid input
// sequence, `onBad` appends a replacement and returns how many input bytes to skip.
template <typename OnBad>
std::string Convert(Converter& conv, std::string_view in, OnBad onBad) {
    std::string out;
    out.reserve(in.size() * 2 + 4);
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a sequence cut short at the end): replace and step over it.
        std::size_t skip = onBad(out, reinterpret_cast<const unsigned char*>(src), srcLeft);
        if (skip == 0) skip = 1;
        if (skip > srcLeft) skip = srcLeft;
        src += skip;
        srcLeft -= skip;
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

Converter& ToGbk() {
    thread_local Converter conv("GBK", "UTF-8");
    return conv;
}

Converter& FromGbk() {
    thread_local Converter conv("UTF-8", "GBK");
    return conv;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    Converter& conv = ToGbk();
    if (!conv.Ok()) return std::string(utf8);
    return Convert(conv, utf8, [](std::string& out, const unsigned char* at, std::size_t left) {
        out.push_back('?');
        std::size_t n = Utf8SequenceLength(at[0]);
        // Only skip continuation bytes that are really there, so one bad byte costs one '?'.
        std::size_t k = 1;
        while (k < n && k < left && (at[k] & 0xC0) == 0x80) ++k;
        return k;
    });
}

std::string GbkToUtf8(std::string_view gbk) {
    Converter& conv = FromGbk();
    if (!conv.Ok()) return std::string(gbk);
    return Convert(conv, gbk, [](std::string& out, const unsigned char*, std::size_t) {
        out.append("\xEF\xBF\xBD");
        return std::size_t{1};
    });
}

bool CopyUtf8ToGbkField(char* field, std::size_t fieldSize, std::string_view utf8) {
    if (field == nullptr || fieldSize == 0) return false;
    const std::string gbk = Utf8ToGbk(utf8);
    const std::size_t room = fieldSize - 1;
    std::size_t used = 0;
    while (used < gbk.size()) {
        const std::size_t width =
            (static_cast<unsigned char>(gbk[used]) >= 0x81 && used + 1 < gbk.size()) ? 2 : 1;
        if (used + width > room) break;
        used += width;
    }
    std::memcpy(field, gbk.data(), used);
    field[used] = '\0';
    return used == gbk.size();
}
