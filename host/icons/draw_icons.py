#!/usr/bin/env python3
"""Draws the host's icons (standard library only): two interlocking rings.

  tray-icon-symbolic.svg
                       the tray icon as a symbolic icon: the rings as filled
                       shapes in one colour, which panels replace with the
                       text colour of a light or dark panel
  32x32.png, 128x128.png, 128x128@2x.png
                       white rings on a near-black rounded square

Run from this folder after changing the drawing; the PNGs are committed.
"""
import math
import struct
import zlib

SAMPLES = 4  # per axis, for smooth edges


def ring_coverage(x, y, size, ring_scale):
    """Fraction of the pixel (x, y) covered by either ring."""
    covered = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = (x + (sx + 0.5) / SAMPLES) / size
            py = (y + (sy + 0.5) / SAMPLES) / size
            for cx in (0.5 - 0.13 * ring_scale, 0.5 + 0.13 * ring_scale):
                d = math.hypot(px - cx, py - 0.5)
                if abs(d - 0.22 * ring_scale) <= 0.045 * ring_scale:
                    covered += 1
                    break
    return covered / (SAMPLES * SAMPLES)


def square_coverage(x, y, size):
    """Fraction of the pixel inside a rounded square with a small margin."""
    margin, radius = 0.06, 0.2
    covered = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = (x + (sx + 0.5) / SAMPLES) / size
            py = (y + (sy + 0.5) / SAMPLES) / size
            qx = max(abs(px - 0.5) - (0.5 - margin - radius), 0)
            qy = max(abs(py - 0.5) - (0.5 - margin - radius), 0)
            if math.hypot(qx, qy) <= radius:
                covered += 1
    return covered / (SAMPLES * SAMPLES)


def png(size, pixel):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(size)) for y in range(size)
    )

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def tray_symbolic_svg(ring_scale=1.05, size=16):
    """The rings of ring_coverage() as two even-odd annuli on a 16x16 canvas."""
    def circle(cx, cy, r):
        return (f"M{cx - r:.3f} {cy:.3f}a{r:.3f} {r:.3f} 0 1 0 {2 * r:.3f} 0"
                f"a{r:.3f} {r:.3f} 0 1 0 {-2 * r:.3f} 0z")
    paths = []
    for cx in (0.5 - 0.13 * ring_scale, 0.5 + 0.13 * ring_scale):
        middle, half = 0.22 * ring_scale, 0.045 * ring_scale
        outer = circle(cx * size, 0.5 * size, (middle + half) * size)
        inner = circle(cx * size, 0.5 * size, (middle - half) * size)
        paths.append(f'  <path fill="#bebebe" fill-rule="evenodd" d="{outer}{inner}"/>\n')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" '
            'viewBox="0 0 16 16">\n  <title>콩지</title>\n' + "".join(paths) + "</svg>\n")


def app_pixel(size):
    def pixel(x, y):
        square = square_coverage(x, y, size)
        ring = ring_coverage(x, y, size, 0.9)
        shade = round(20 + (255 - 20) * ring)
        return (shade, shade, shade, round(255 * square))
    return pixel


if __name__ == "__main__":
    with open("tray-icon-symbolic.svg", "w", encoding="utf-8") as f:
        f.write(tray_symbolic_svg())
    for name, size in (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256)):
        with open(name, "wb") as f:
            f.write(png(size, app_pixel(size)))
