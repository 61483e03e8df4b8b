#pragma once
// RGBA images drawn by the model tool (liveries, dashboard faces, signs, facades) and their
// PNG encoding. Drawing is plain and deterministic; text comes from the DejaVu fonts that the
// game also uses.
#include <cstdint>
#include <string>
#include <vector>

namespace modelgen {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" to a colour (black on a malformed string).
Rgba hex(const char* s);
Rgba mix(Rgba a, Rgba b, double t);

class Image {
 public:
  Image(int width, int height, Rgba fill = {});
  int width() const { return width_; }
  int height() const { return height_; }

  Rgba get(int x, int y) const;
  void set(int x, int y, Rgba c);
  // Paints `c` over the pixel with coverage `amount` (0 … 1).
  void blend(int x, int y, Rgba c, double amount = 1.0);

  // Pixel rectangles [x0, x1) × [y0, y1), clipped to the image.
  void fill(int x0, int y0, int x1, int y1, Rgba c);
  void frame(int x0, int y0, int x1, int y1, int width, Rgba c);
  // Anti-aliased disc and ring (radii in pixels).
  void disc(double cx, double cy, double radius, Rgba c);
  void ring(double cx, double cy, double inner, double outer, Rgba c);
  // Anti-aliased thick line.
  void line(double x0, double y0, double x1, double y1, double width, Rgba c);
  // Vertical gradient over a rectangle.
  void gradient(int x0, int y0, int x1, int y1, Rgba top, Rgba bottom);
  // Multiplies every pixel by a value noise 1 ± amount (grain), seeded.
  void grain(double amount, uint32_t seed);

  enum class Font { Sans, SansBold, Mono };
  enum class Align { Left, Centre, Right };
  // Draws text with its baseline at y; `pixelHeight` is the font's em size. Returns the width.
  double text(const std::string& s, double x, double y, double pixelHeight, Rgba c,
              Font font = Font::SansBold, Align align = Align::Left);
  double textWidth(const std::string& s, double pixelHeight, Font font = Font::SansBold) const;

  std::vector<uint8_t> png() const;

 private:
  int width_, height_;
  std::vector<double> px_;  // RGBA, rows from the top
};

}  // namespace modelgen
