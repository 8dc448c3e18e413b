#include "engine/image/PictureCodec.h"

#include <fmt/format.h>
#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers
#include <cstdlib>
#include <cstring>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace engine {

namespace {

// A progressive JPEG may hold any number of scans, each a pass over the whole picture: past this
// many a picture is taken for an attack on the decoder's time, not a photograph.
constexpr int kMaxJpegScans = 256;
// What libjpeg may allocate besides the rows it fills, at the largest side it is given.
constexpr long kJpegWorkingMemory = 256L << 20;
// libpng's own ceiling on a side it writes.
constexpr int kMaxPngSide = 1000000;

const unsigned char* Bytes(std::string_view b) {
  return reinterpret_cast<const unsigned char*>(b.data());
}

bool IsPng(std::string_view b) { return b.size() >= 8 && png_sig_cmp(Bytes(b), 0, 8) == 0; }

bool IsJpeg(std::string_view b) {
  return b.size() >= 3 && Bytes(b)[0] == 0xFF && Bytes(b)[1] == 0xD8 && Bytes(b)[2] == 0xFF;
}

bool IsWebP(std::string_view b) {
  return b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP";
}

// libwebp fills rows top to bottom; textures keep them bottom to top.
void FlipRows(Texture2D& t) {
  const size_t row = static_cast<size_t>(t.width()) * 4;
  std::vector<uint8_t> spare(row);
  uint8_t* pixels = t.MutablePixels().data();
  for (int top = 0, bottom = t.height() - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = pixels + static_cast<size_t>(top) * row;
    uint8_t* b = pixels + static_cast<size_t>(bottom) * row;
    std::memcpy(spare.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, spare.data(), row);
  }
}

std::string TooLarge(int width, int height, int maxSide) {
  return fmt::format("the picture is {} x {} pixels, larger than the {} a side taken", width,
                     height, maxSide);
}

// ---- PNG (libpng's simplified interface, which keeps its own error handling) ----

struct PngReading {
  png_image image;
  PngReading() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngReading() { png_image_free(&image); }
  PngReading(const PngReading&) = delete;
  PngReading& operator=(const PngReading&) = delete;
  bool Begin(std::string_view bytes) {
    return png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0;
  }
};

// ---- JPEG (libjpeg reports a fault by a call that must not return: it jumps back) ----

struct JpegFault {
  jpeg_error_mgr manager;  // first, so that the decoder's pointer to it points to this
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  bool cutShort;
  char message[JMSG_LENGTH_MAX];
};

// What a JPEG decode asks of its caller once the header is read: where the rows go (null refuses
// the picture, with the reason in `why`), or nothing when only the header was wanted.
struct JpegTarget {
  bool headerOnly = false;
  int maxSide = kMaxPictureSide;
  int width = 0, height = 0;
  std::shared_ptr<Texture2D> texture;
  std::string name, why;
};

uint8_t* JpegRows(JpegTarget& t, int width, int height) {
  t.width = width;
  t.height = height;
  if (t.headerOnly) return nullptr;
  if (width > t.maxSide || height > t.maxSide) {
    t.why = TooLarge(width, height, t.maxSide);
    return nullptr;
  }
  t.texture = std::make_shared<Texture2D>(std::move(t.name), width, height);
  return t.texture->MutablePixels().data();
}

void JpegFailed(JpegTarget& t, const char* message) {
  t.texture.reset();
  t.why = std::string("not a readable JPEG: ") + message;
}

// A decompressor or compressor, cleared, whose faults jump back to fault.jump with the message.
template <class Info>
void Prepare(Info& info, JpegFault& fault) {
  std::memset(&info, 0, sizeof info);
  std::memset(&fault, 0, sizeof fault);
  info.err = jpeg_std_error(&fault.manager);
  fault.manager.error_exit = [](j_common_ptr c) {
    auto* f = reinterpret_cast<JpegFault*>(c->err);
    (*c->err->format_message)(c, f->message);
    std::longjmp(f->jump, 1);
  };
}

// Runs libjpeg over the bytes. A fault leaves this frame by longjmp, so only plain data lives in
// it; the texture is made and kept by the target.
bool RunJpeg(std::string_view bytes, JpegTarget& target) {
  jpeg_decompress_struct info;
  JpegFault fault;
  Prepare(info, fault);
  // Warnings are not printed; the one that matters, data ending early, fails the picture.
  fault.manager.emit_message = [](j_common_ptr c, int level) {
    if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF)
      reinterpret_cast<JpegFault*>(c->err)->cutShort = true;
  };
  fault.progress.progress_monitor = [](j_common_ptr c) {
    if (!c->is_decompressor ||
        reinterpret_cast<j_decompress_ptr>(c)->input_scan_number <= kMaxJpegScans)
      return;
    auto* f = reinterpret_cast<JpegFault*>(c->err);
    std::snprintf(f->message, sizeof f->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(f->jump, 1);
  };
  if (setjmp(fault.jump)) {
    jpeg_destroy_decompress(&info);
    JpegFailed(target, fault.message);
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &fault.progress;
  info.mem->max_memory_to_use = kJpegWorkingMemory;
  jpeg_mem_src(&info, Bytes(bytes), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    JpegFailed(target, "no picture in the file");
    return false;
  }
  const int width = static_cast<int>(info.image_width),
            height = static_cast<int>(info.image_height);
  uint8_t* pixels = JpegRows(target, width, height);
  if (!pixels) {
    jpeg_destroy_decompress(&info);
    return target.headerOnly;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const size_t row = static_cast<size_t>(width) * 4;
  while (info.output_scanline < info.output_height) {
    // Textures keep their rows bottom to top.
    JSAMPROW at = pixels + static_cast<size_t>(height - 1 - info.output_scanline) * row;
    jpeg_read_scanlines(&info, &at, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (fault.cutShort) {
    JpegFailed(target, "the data ends before the picture does");
    return false;
  }
  return true;
}

// Appends what libpng writes to a text.
void AppendPng(png_structp png, png_bytep data, size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// libpng's full writer, which takes depths below 8 bits. A fault jumps back here, so only plain
// data lives in this frame.
bool WriteBlankPng(std::string* out, const unsigned char* row, int width, int height,
                   int bitDepth) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, &AppendPng, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               bitDepth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Rows of zeros need no filter, and the best compression makes the smallest file.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, row);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// What libjpeg writes into: memory of its own, which the caller frees.
struct JpegOutput {
  unsigned char* memory = nullptr;
  unsigned long size = 0;
};

// libjpeg's compressor over RGBA rows bottom to top. Only plain data lives in this frame; what
// the compressor changes lives in the caller's.
bool WriteJpeg(JpegOutput* out, const Texture2D& t, int quality, bool progressive) {
  jpeg_compress_struct info;
  JpegFault fault;
  Prepare(info, fault);
  if (setjmp(fault.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &out->memory, &out->size);
  info.image_width = static_cast<JDIMENSION>(t.width());
  info.image_height = static_cast<JDIMENSION>(t.height());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  const size_t row = static_cast<size_t>(t.width()) * 4;
  while (info.next_scanline < info.image_height) {
    auto* at = const_cast<JSAMPROW>(t.pixels().data() +
                                    static_cast<size_t>(t.height() - 1 - info.next_scanline) * row);
    jpeg_write_scanlines(&info, &at, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<PictureHeader> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.empty()) return fail("no bytes to decode");
  if (IsPng(bytes)) {
    PngReading png;
    if (!png.Begin(bytes)) return fail(std::string("not a readable PNG: ") + png.image.message);
    return PictureHeader{PictureFormat::Png, static_cast<int>(png.image.width),
                         static_cast<int>(png.image.height)};
  }
  if (IsJpeg(bytes)) {
    JpegTarget target;
    target.headerOnly = true;
    if (!RunJpeg(bytes, target)) return fail(target.why);
    return PictureHeader{PictureFormat::Jpeg, target.width, target.height};
  }
  if (IsWebP(bytes)) {
    int width = 0, height = 0;
    if (!WebPGetInfo(Bytes(bytes), bytes.size(), &width, &height))
      return fail("not a readable WebP: its header is broken");
    return PictureHeader{PictureFormat::WebP, width, height};
  }
  return fail("not a picture: the bytes are neither a PNG, a JPEG nor a WebP file");
}

std::shared_ptr<Texture2D> DecodePicture(std::string_view bytes, std::string name,
                                         std::string* error, int maxSide) {
  auto fail = [&](std::string why) -> std::shared_ptr<Texture2D> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (IsJpeg(bytes)) {
    JpegTarget target;
    target.maxSide = maxSide;
    target.name = std::move(name);
    if (!RunJpeg(bytes, target)) return fail(target.why);
    return target.texture;
  }
  if (IsWebP(bytes)) {
    std::string why;
    const std::optional<PictureHeader> header = ReadPictureHeader(bytes, &why);
    if (!header) return fail(why);
    if (header->width > maxSide || header->height > maxSide)
      return fail(TooLarge(header->width, header->height, maxSide));
    auto texture = std::make_shared<Texture2D>(std::move(name), header->width, header->height);
    std::vector<uint8_t>& pixels = texture->MutablePixels();
    if (!WebPDecodeRGBAInto(Bytes(bytes), bytes.size(), pixels.data(), pixels.size(),
                            header->width * 4))
      return fail("not a readable WebP: the data is cut short, damaged or animated");
    FlipRows(*texture);
    return texture;
  }
  if (!IsPng(bytes)) {
    std::string why;
    ReadPictureHeader(bytes, &why);
    return fail(why);
  }
  PngReading png;
  if (!png.Begin(bytes)) return fail(std::string("not a readable PNG: ") + png.image.message);
  const int width = static_cast<int>(png.image.width), height = static_cast<int>(png.image.height);
  if (width > maxSide || height > maxSide) return fail(TooLarge(width, height, maxSide));
  png.image.format = PNG_FORMAT_RGBA;
  auto texture = std::make_shared<Texture2D>(std::move(name), width, height);
  // A negative stride fills the buffer from the picture's last row: bottom to top, as textures
  // keep them.
  if (!png_image_finish_read(&png.image, nullptr, texture->MutablePixels().data(),
                             -static_cast<png_int_32>(width * 4), nullptr))
    return fail(std::string("not a readable PNG: ") + png.image.message);
  return texture;
}

std::optional<std::string> EncodePng(const Texture2D& texture, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.width());
  image.height = static_cast<png_uint_32>(texture.height());
  image.format = PNG_FORMAT_RGBA;
  const auto stride = -static_cast<png_int_32>(texture.width() * 4);
  std::string out(PNG_IMAGE_PNG_SIZE_MAX(image), '\0');
  png_alloc_size_t size = out.size();
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, texture.pixels().data(), stride,
                                 nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

std::optional<std::string> EncodeJpeg(const Texture2D& image, int quality, bool progressive) {
  JpegOutput written;
  const bool ok = WriteJpeg(&written, image, std::clamp(quality, 1, 100), progressive);
  std::optional<std::string> out;
  if (ok) out.emplace(reinterpret_cast<const char*>(written.memory), written.size);
  std::free(written.memory);
  return out;
}

std::optional<std::string> EncodeBlankPng(int width, int height, int bitDepth) {
  if (width < 1 || height < 1 || width > kMaxPngSide || height > kMaxPngSide ||
      (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16))
    return std::nullopt;
  const std::vector<unsigned char> row((static_cast<size_t>(width) * bitDepth + 7) / 8, 0);
  std::string out;
  if (!WriteBlankPng(&out, row.data(), width, height, bitDepth)) return std::nullopt;
  return out;
}

}  // namespace engine
