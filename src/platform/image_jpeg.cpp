// JPEG reader over libjpeg: grey and colour pictures become opaque ARGB.
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <vector>

#include "platform/image_readers.h"

namespace platform {

namespace {

// Wraps libjpeg's source manager with the stream and a 4096-byte buffer. The manager must stay the
// first member: libjpeg only holds `cinfo->src`, and the callbacks cast that pointer back to the
// whole JpegSource.
struct JpegSource {
    jpeg_source_mgr manager;
    ImageSource* src;
    JOCTET buffer[4096];
};

// The error manager comes first so that `cinfo->err` can be cast back to reach the jump buffer
// that ReadJpegImage arms with setjmp.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// Nothing to prepare: the buffer starts empty, so libjpeg's first need for bytes goes straight to
// JpegFillInput.
void JpegInitSource(j_decompress_ptr) {}

// libjpeg calls this whenever the buffer runs dry. It hands over up to 4096 fresh bytes, fewer
// near the end of the stream. ERREXIT never returns here, because it jumps out through
// JpegErrorExit.
boolean JpegFillInput(j_decompress_ptr cinfo) {
    auto* s = reinterpret_cast<JpegSource*>(cinfo->src);
    const size_t got = s->src->ReadSome(s->buffer, sizeof s->buffer);
    if (got == 0) {
        // A truncated file: refuse it rather than decode a picture with a grey tail.
        ERREXIT(cinfo, JERR_INPUT_EOF);
    }
    s->manager.next_input_byte = s->buffer;
    s->manager.bytes_in_buffer = got;
    return TRUE;
}

// Skips across refills. For example, 10000 bytes with 100 buffered takes 100, then 4096, then
// 4096, then the last 1708 from a fourth fill. A stream that ends first stops the decode through
// JpegFillInput's error. A zero or negative count does nothing.
void JpegSkipInput(j_decompress_ptr cinfo, long count) {
    auto* s = reinterpret_cast<JpegSource*>(cinfo->src);
    while (count > 0) {
        if (s->manager.bytes_in_buffer == 0) JpegFillInput(cinfo);
        const size_t take = std::min<size_t>(static_cast<size_t>(count), s->manager.bytes_in_buffer);
        s->manager.next_input_byte += take;
        s->manager.bytes_in_buffer -= take;
        count -= static_cast<long>(take);
    }
}

// Nothing to release: the ImageSource belongs to the caller.
void JpegTermSource(j_decompress_ptr) {}

// error_exit must not return to libjpeg, so it longjmps back to ReadJpegImage. Messages are
// dropped rather than printed.
void JpegErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void JpegOutputMessage(j_common_ptr) {}

}  // namespace

// Accepts only streams that begin FF D8 FF. It then rewinds, because libjpeg must see that
// start-of-image marker itself. Any libjpeg failure returns false and leaves `out` reset.
bool ReadJpegImage(ImageSource& src, BaseImage* out) {
    uint8_t marker[3];
    if (!src.Read(marker, 3) || marker[0] != 0xFF || marker[1] != 0xD8 || marker[2] != 0xFF) return false;
    if (!src.SeekTo(0)) return false;

    // All state lives on the heap behind pointers fixed before setjmp.
    struct State {
        jpeg_decompress_struct cinfo;
        JpegError error;
        JpegSource source;
        std::vector<uint8_t> row;
    };
    // Locals changed after setjmp would be indeterminate after the longjmp. Only this const
    // pointer is held, and the unique_ptr frees the state on both returns.
    const std::unique_ptr<State> state = std::make_unique<State>();
    jpeg_decompress_struct* const cinfo = &state->cinfo;
    cinfo->err = jpeg_std_error(&state->error.manager);
    state->error.manager.error_exit = JpegErrorExit;
    state->error.manager.output_message = JpegOutputMessage;
    // A nonzero result means a libjpeg error jumped here. Clearing `out` keeps a half-decoded
    // picture from being used.
    if (setjmp(state->error.jump)) {
        jpeg_destroy_decompress(cinfo);
        *out = BaseImage{};
        return false;
    }
    jpeg_create_decompress(cinfo);
    state->source.src = &src;
    state->source.manager.init_source = JpegInitSource;
    state->source.manager.fill_input_buffer = JpegFillInput;
    state->source.manager.skip_input_data = JpegSkipInput;
    state->source.manager.resync_to_restart = jpeg_resync_to_restart;
    state->source.manager.term_source = JpegTermSource;
    state->source.manager.bytes_in_buffer = 0;
    state->source.manager.next_input_byte = nullptr;
    cinfo->src = &state->source.manager;

    // With TRUE, a stream holding only tables and no image is an error.
    jpeg_read_header(cinfo, TRUE);
    // Only one-component (grey) or three-component pictures are taken, and libjpeg is asked for
    // RGB. The check after jpeg_start_decompress confirms that three channels really come out.
    if (cinfo->num_components != 1 && cinfo->num_components != 3) ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
    cinfo->out_color_space = JCS_RGB;
    // Refused before jpeg_start_decompress, so no decoder buffers are allocated for an absurd
    // header.
    if (cinfo->image_width > kMaxImageSide || cinfo->image_height > kMaxImageSide) ERREXIT(cinfo, JERR_IMAGE_TOO_BIG);
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3 || !SizeImage(out, cinfo->output_width, cinfo->output_height))
        ERREXIT(cinfo, JERR_IMAGE_TOO_BIG);
    // One scanline of packed RGB, for example 1920 bytes for a width of 640.
    state->row.resize(static_cast<size_t>(cinfo->output_width) * 3);
    while (cinfo->output_scanline < cinfo->output_height) {
        // Read before jpeg_read_scanlines, which advances output_scanline.
        const size_t y = cinfo->output_scanline;
        JSAMPROW rowPointer = state->row.data();
        // Getting no line back counts as truncated input.
        if (jpeg_read_scanlines(cinfo, &rowPointer, 1) != 1) ERREXIT(cinfo, JERR_INPUT_EOF);
        uint32_t* dst = out->pixels.data() + y * cinfo->output_width;
        for (size_t x = 0; x < cinfo->output_width; ++x) {
            const uint8_t* p = &state->row[x * 3];
            dst[x] = Argb(255, p[0], p[1], p[2]);
        }
    }
    // Reads on to the end marker. An error there also jumps back, resetting `out`.
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

}  // namespace platform
