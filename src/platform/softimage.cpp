// Soft images: full-size pictures kept in memory (never keyed, never drawn) and
// written out as PNG, the wallpapers' path from source image to file.
#include "platform/handles.h"
#include "platform/image_readers.h"

namespace {

platform::HandleTable<BaseImage, platform::kHandleSoftImage> SoftImages;

}  // namespace

// The file's pixels exactly as read: a wallpaper keeps its pure-green pixels.
int LoadSoftImage(const char* path) {
    BaseImage image;
    if (!platform::LoadImageFile(path, &image) || image.width <= 0 || image.height <= 0) return -1;
    return SoftImages.Add(std::move(image));
}

// A new opaque black picture.
int MakeSoftImage(int width, int height) {
    if (width <= 0 || height <= 0) return -1;
    BaseImage image;
    if (!platform::SizeImage(&image, static_cast<uint32_t>(width), static_cast<uint32_t>(height))) return -1;
    return SoftImages.Add(std::move(image));
}

int GetSoftImageSize(int softImage, int* width, int* height) {
    const BaseImage* image = SoftImages.Get(softImage);
    if (width) *width = image ? image->width : 0;
    if (height) *height = image ? image->height : 0;
    return image ? 0 : -1;
}

// 8 bits per channel at the picture's own size; RGBA only when some pixel is not opaque.
int SaveSoftImageToPng(const char* path, int softImage, int compressionLevel) {
    const BaseImage* image = SoftImages.Get(softImage);
    if (!image) return -1;
    bool withAlpha = false;
    for (uint32_t p : image->pixels) {
        if ((p >> 24) != 255) {
            withAlpha = true;
            break;
        }
    }
    return platform::WritePng(path, image->width, image->height, image->pixels.data(), withAlpha, compressionLevel)
               ? 0
               : -1;
}

int DeleteSoftImage(int softImage) { return SoftImages.Remove(softImage) ? 0 : -1; }

int InitSoftImage() {
    SoftImages.Clear();
    return 0;
}
