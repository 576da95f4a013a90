#pragma once
// Pixel formats of surfaces. The number is stored in every surface and is
// what scripts and the blend routine choice see.
//
//   0  one 8-bit value per pixel (masks and rule images)
//   1  B, G, R, X bytes (0xXXRRGGBB little-endian); the fourth byte is
//      ignored when drawing
//   2  B, G, R, A bytes with straight (not premultiplied) alpha
//
// Rows are stored top-down without padding: pitch = width * bytes per pixel.

constexpr int kPixelFormatGrey = 0;
constexpr int kPixelFormatOpaque = 1;
constexpr int kPixelFormatAlpha = 2;

inline bool isKnownPixelFormat(int format) { return format >= kPixelFormatGrey && format <= kPixelFormatAlpha; }

// 1 for format 0, 4 for every other format.
inline int bytesPerPixel(int format) { return format == kPixelFormatGrey ? 1 : 4; }
