"""The PNG writer of the asset generators: 8-bit RGBA, rows unfiltered, deflated at level 9, so a
generator run again writes its pictures byte for byte as before. A generator imports it by path:

    sys.path.insert(0, ASSETS_FOLDER)
    import pngfile
"""
import struct
import zlib


def encode(pixels, width, height):
    """The PNG file of width x height pixels, each (r, g, b, a) in 0..255, row by row from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter type: none
        for pixel in pixels[y * width:(y + 1) * width]:
            raw += bytes(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def white(width, height, alpha):
    """White pixels for a picture that images tint: the alpha of each is alpha(x, y) at the pixel's
    centre (x to the right, y down from the top-left corner), clamped to 0..1."""
    return [(255, 255, 255, round(max(0.0, min(1.0, alpha(x + 0.5, y + 0.5))) * 255))
            for y in range(height) for x in range(width)]


def write(path, pixels, width, height):
    with open(path, "wb") as f:
        f.write(encode(pixels, width, height))
