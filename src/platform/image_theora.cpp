// The first frame of an Ogg Theora stream as a still picture: a file that no image
// reader takes may be a movie, and the game only ever shows it as a graph.
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "platform/image_readers.h"

namespace platform {

namespace {

// Everything libogg and libtheora hold, released in one place whatever path is taken.
struct TheoraState {
    ogg_sync_state sync;
    ogg_stream_state stream;
    bool haveStream = false;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;

    TheoraState() {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~TheoraState() {
        if (decoder) th_decode_free(decoder);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (haveStream) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
};

// The next page of the file; false at its end.
bool NextPage(ImageSource& src, ogg_sync_state* sync, ogg_page* page) {
    for (;;) {
        const int r = ogg_sync_pageout(sync, page);
        if (r == 1) return true;
        if (r < 0) continue;  // skipped bytes before a page
        char* buffer = ogg_sync_buffer(sync, 4096);
        if (!buffer) return false;
        const size_t got = src.ReadSome(buffer, 4096);
        if (got == 0) return false;
        ogg_sync_wrote(sync, static_cast<long>(got));
    }
}

uint8_t Clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

bool ReadTheoraFrame(ImageSource& src, BaseImage* out) {
    uint8_t magic[4];
    if (!src.Read(magic, 4) || std::memcmp(magic, "OggS", 4) != 0 || !src.SeekTo(0)) return false;

    TheoraState st;
    ogg_page page;
    ogg_packet packet;
    bool headersDone = false;
    int headerPackets = 0;
    while (NextPage(src, &st.sync, &page)) {
        if (!st.haveStream) {
            // Only a stream whose first packet is a Theora header is ours; others are skipped.
            if (!ogg_page_bos(&page)) continue;
            ogg_stream_state candidate;
            ogg_stream_init(&candidate, ogg_page_serialno(&page));
            ogg_stream_pagein(&candidate, &page);
            if (ogg_stream_packetpeek(&candidate, &packet) == 1 &&
                th_decode_headerin(&st.info, &st.comment, &st.setup, &packet) > 0) {
                ogg_stream_packetout(&candidate, &packet);
                st.stream = candidate;
                st.haveStream = true;
                headerPackets = 1;
            } else {
                ogg_stream_clear(&candidate);
            }
            continue;
        }
        if (ogg_page_serialno(&page) != st.stream.serialno) continue;
        ogg_stream_pagein(&st.stream, &page);
        while (ogg_stream_packetout(&st.stream, &packet) == 1) {
            if (!headersDone) {
                const int r = th_decode_headerin(&st.info, &st.comment, &st.setup, &packet);
                if (r > 0) {
                    ++headerPackets;
                    continue;
                }
                if (r < 0 || headerPackets < 3) return false;
                headersDone = true;  // r == 0: this packet is the first frame
                if (st.info.pic_width == 0 || st.info.pic_height == 0 || st.info.pic_width > kMaxImageSide ||
                    st.info.pic_height > kMaxImageSide)
                    return false;
                st.decoder = th_decode_alloc(&st.info, st.setup);
                if (!st.decoder) return false;
            }
            const int r = th_decode_packetin(st.decoder, &packet, nullptr);
            if (r != 0) return false;
            th_ycbcr_buffer planes;
            if (th_decode_ycbcr_out(st.decoder, planes) != 0) return false;
            const uint32_t picX = st.info.pic_x, picY = st.info.pic_y;
            const uint32_t w = st.info.pic_width, h = st.info.pic_height;
            if (static_cast<uint64_t>(picX) + w > static_cast<uint64_t>(planes[0].width) ||
                static_cast<uint64_t>(picY) + h > static_cast<uint64_t>(planes[0].height))
                return false;
            const int xShift = st.info.pixel_fmt == TH_PF_444 ? 0 : 1;
            const int yShift = st.info.pixel_fmt == TH_PF_420 ? 1 : 0;
            if (!SizeImage(out, w, h)) return false;
            for (uint32_t y = 0; y < h; ++y) {
                const uint32_t py = picY + y;
                const uint8_t* yRow = planes[0].data + static_cast<ptrdiff_t>(py) * planes[0].stride;
                const uint8_t* cbRow = planes[1].data + static_cast<ptrdiff_t>(py >> yShift) * planes[1].stride;
                const uint8_t* crRow = planes[2].data + static_cast<ptrdiff_t>(py >> yShift) * planes[2].stride;
                for (uint32_t x = 0; x < w; ++x) {
                    const uint32_t px = picX + x;
                    // Studio-range BT.601 in fixed point, so every machine gets the same picture.
                    const int c = 298 * (yRow[px] - 16);
                    const int d = cbRow[px >> xShift] - 128;
                    const int e = crRow[px >> xShift] - 128;
                    out->pixels[static_cast<size_t>(y) * w + x] =
                        Argb(255, Clamp255((c + 409 * e + 128) >> 8), Clamp255((c - 100 * d - 208 * e + 128) >> 8),
                             Clamp255((c + 516 * d + 128) >> 8));
                }
            }
            return true;
        }
    }
    *out = BaseImage{};
    return false;
}

}  // namespace platform
