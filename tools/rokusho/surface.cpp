/*
 * Draws a figure from filled ellipses and writes it as a PNG without an image library. draw paints
 * a CANVAS, surface_png turns it into rows of bytes, zlib_stored wraps these, and chunk frames
 * each part with its length and checksum. The bytes must follow the PNG format exactly, or readers
 * refuse the image.
 */
#include "surface.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "zip.h"

namespace {

struct RGB {
  unsigned char r, g, b;
};
const RGB BACKGROUND{0, 255, 0}, OUTLINE{60, 40, 40}, SKIN{255, 228, 205}, HAIR{120, 70, 40},
    DRESS{200, 70, 80}, FUR{250, 200, 120}, EYE{40, 30, 30};

struct CANVAS {
  int width, height;
  std::vector<RGB> pixels;
};

// Points outside the canvas are skipped, so a shape may reach over the edge. Both radii must be
// above zero, as they divide.
void fill_ellipse(CANVAS &c, int cx, int cy, int rx, int ry, RGB colour) {
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x) {
      const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
      if (x >= 0 && y >= 0 && x < c.width && y < c.height && dx * dx + dy * dy <= 1.0)
        c.pixels[size_t(y) * size_t(c.width) + size_t(x)] = colour;
    }
}

// An outlined ellipse: the outline colour first, the colour inside it.
void shape(CANVAS &c, int cx, int cy, int rx, int ry, RGB colour) {
  fill_ellipse(c, cx, cy, rx + 2, ry + 2, OUTLINE);
  fill_ellipse(c, cx, cy, rx, ry, colour);
}

// Later shapes cover earlier ones, so the hair must come before the face. The shapes have to stay
// clear of the top-left pixel, whose colour becomes the transparent one.
CANVAS draw(bool main) {
  CANVAS c{main ? 160 : 120, main ? 280 : 130, {}};
  c.pixels.assign(size_t(c.width) * size_t(c.height), BACKGROUND);
  const int cx = c.width / 2;
  if (main) {
    shape(c, cx, 210, 55, 65, DRESS);
    shape(c, cx, 80, 52, 62, HAIR);
    shape(c, cx, 92, 42, 44, SKIN);
  } else {
    shape(c, cx, 90, 40, 32, FUR);
    shape(c, cx, 50, 34, 30, FUR);
  }
  const int eyes = main ? 92 : 48, apart = main ? 16 : 12;
  fill_ellipse(c, cx - apart, eyes, 4, 6, EYE);
  fill_ellipse(c, cx + apart, eyes, 4, 6, EYE);
  return c;
}

// Highest byte first, as PNG and the zlib checksum both need: 160 becomes 00 00 00 A0.
void put32(std::string &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += char((v >> shift) & 0xFF);
}

void chunk(std::string &out, const char *kind, const std::string &data) {
  // The length counts the data alone, while the checksum covers the kind as well.
  put32(out, uint32_t(data.size()));
  const std::string body = kind + data;
  out += body;
  put32(out, zip_crc32(body));
}

// The rows as a zlib stream of stored blocks: no compression needed for a few images.
std::string zlib_stored(const std::string &raw) {
  std::string out = "\x78\x01";
  size_t at = 0;
  do {
    // A stored block holds at most 65535 bytes. The main image has 280 rows of 481 bytes, 134680
    // in all, and so takes blocks of 65535, 65535 and 3610, the last one marked final.
    const size_t n = std::min<size_t>(raw.size() - at, 0xFFFF);
    out += char(at + n == raw.size() ? 1 : 0);
    out += char(n & 0xFF);
    out += char(n >> 8);
    out += char(~n & 0xFF);
    out += char((~n >> 8) & 0xFF);
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  // Adler-32 of the rows themselves, without the block headers.
  uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(out, (b << 16) | a);
  return out;
}

} // namespace

std::string surface_png(bool main) {
  const CANVAS c = draw(main);
  std::string raw;
  for (int y = 0; y < c.height; ++y) {
    raw += char(0); // no filter
    for (int x = 0; x < c.width; ++x) {
      const RGB &p = c.pixels[size_t(y) * size_t(c.width) + size_t(x)];
      raw += char(p.r);
      raw += char(p.g);
      raw += char(p.b);
    }
  }
  std::string header;
  put32(header, uint32_t(c.width));
  put32(header, uint32_t(c.height));
  // The length is given because the text holds zero bytes; without it the string would end after
  // two.
  header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlib_stored(raw));
  chunk(png, "IEND", "");
  return png;
}
