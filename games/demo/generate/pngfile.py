"""Minimal PNG writer (8-bit RGBA or grey, no filtering)."""
import struct
import zlib


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def _write(name, width, height, colour_type, rows):
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(name, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
                  _chunk(b"IDAT", zlib.compress(rows, 9)) + _chunk(b"IEND", b""))


def write_rgba(name, width, height, pixel):
    """pixel(x, y) gives (r, g, b, a), each 0-255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    _write(name, width, height, 6, bytes(rows))


def write_grey(name, width, height, value):
    """value(x, y) gives the grey level 0-255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        rows.extend(value(x, y) for x in range(width))
    _write(name, width, height, 0, bytes(rows))
