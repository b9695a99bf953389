// The kit's raw image reader: "BGRA" files with 8 or 16 bits per channel, read
// through a stream interface into a base image.
#pragma once

#include "archive/plain_file.h"
#include "platform/platform_internal.h"

// 0 when the stream holds a raw image (the base image is filled), -1 when it is
// refused: another format, an unknown channel width, an 8-bit image with no pixels,
// a size whose pixel block does not fit in 32 bits, or a stream shorter than its
// head announces. Reads only whole requests; nothing outside its blocks.
int LoadBgraImage(const StreamInterface* stream, StreamHandle handle, BaseImage* image);

// The same reader on a handle of the kit's file streams, for the kit's reader chain.
int ReadRawImage(StreamHandle handle, BaseImage* image);
// The same on a file read whole, on any thread: it touches no stream of the kit.
int ReadRawImageFromMemory(const uint8_t* data, size_t size, BaseImage* image);
