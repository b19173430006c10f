#!/usr/bin/env python3
"""Writes the small Flash movies the quiz host is tested with.

    make_swf.py KIND OUTPUT

KIND is one of the movies below. Every movie is a stage of 521 x 497 pixels, the size of
the quiz area, so that what the player shows can be checked pixel by pixel.
"""

import lzma
import struct
import sys
import zlib

TWIPS = 20  # twips per pixel inside a movie
STAGE_W, STAGE_H = 521, 497


class Bits:
    """Most-significant-bit-first writer, as the movie format packs its records."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, width):
        for i in reversed(range(width)):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc = self.n = 0

    def align(self):
        if self.n:
            self.put(0, 8 - self.n)
        return bytes(self.out)


def signed_bits(*values):
    """Bits needed to hold each value as a two's complement field."""
    return max(max(v.bit_length() for v in values) + 1, 1)


def rect(xmin, xmax, ymin, ymax):
    n = signed_bits(xmin, xmax, ymin, ymax)
    b = Bits()
    b.put(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.put(v & ((1 << n) - 1), n)
    return b.align()


def tag(code, body=b""):
    if len(body) < 0x3F:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def rgb(colour):
    return bytes(colour)


def set_background(colour):
    return tag(9, rgb(colour))


def define_shape(shape_id, colour, boxes):
    """One solid fill over a set of rectangles, given in pixels as (x, y, w, h)."""
    xs = [x for x, _, w, _ in boxes] + [x + w for x, _, w, _ in boxes]
    ys = [y for _, y, _, h in boxes] + [y + h for _, y, _, h in boxes]
    bounds = rect(min(xs) * TWIPS, max(xs) * TWIPS, min(ys) * TWIPS, max(ys) * TWIPS)
    body = struct.pack("<H", shape_id) + bounds
    body += bytes([1, 0x00]) + rgb(colour)  # one solid fill style
    body += bytes([0])  # no line styles
    b = Bits()
    b.put(1, 4)  # fill index bits
    b.put(0, 4)  # line index bits
    for x, y, w, h in boxes:
        x, y, w, h = x * TWIPS, y * TWIPS, w * TWIPS, h * TWIPS
        # Style change: move to the corner, fill style 1 on the right of the edges.
        b.put(0, 1)
        b.put(0b00101, 5)
        n = signed_bits(x, y)
        b.put(n, 5)
        b.put(x & ((1 << n) - 1), n)
        b.put(y & ((1 << n) - 1), n)
        b.put(1, 1)
        # Clockwise on screen: right, down, left, up.
        for horizontal, delta in ((True, w), (False, h), (True, -w), (False, -h)):
            n = signed_bits(delta)
            n = max(n, 2)
            b.put(1, 1)  # edge
            b.put(1, 1)  # straight
            b.put(n - 2, 4)
            b.put(0, 1)  # one axis only
            b.put(0 if horizontal else 1, 1)
            b.put(delta & ((1 << n) - 1), n)
    b.put(0, 6)  # end of shape
    body += b.align()
    return tag(2, body)


def place(shape_id, depth, replace=False):
    flags = 0x02 | (0x01 if replace else 0)
    return tag(26, struct.pack("<BHH", flags, depth, shape_id))


def show_frame():
    return tag(1)


def stop():
    return tag(12, bytes([0x07, 0x00]))


def frame_header(fps=12.0, frames=1, stage=(STAGE_W, STAGE_H)):
    return rect(0, stage[0] * TWIPS, 0, stage[1] * TWIPS) + struct.pack("<HH", int(fps * 256), frames)


def lzma_packed(body):
    """The movie format's LZMA: the coder's five bytes, then the stream, with no size."""
    packed = lzma.compress(body, format=lzma.FORMAT_ALONE)
    return packed[:5], packed[13:]


def movie(tags, frames, fps=12.0, compressed=False, version=10, stage=(STAGE_W, STAGE_H)):
    """compressed: False, True (zlib) or "lzma"."""
    body = frame_header(fps, frames, stage)
    body += tag(69, struct.pack("<I", 0))  # file attributes: no network, no AS3
    body += b"".join(tags) + tag(0)
    length = 8 + len(body)
    if compressed == "lzma":
        props, stream = lzma_packed(body)
        return b"ZWS" + struct.pack("<BII", 13, length, len(stream)) + props + stream
    if compressed:
        return b"CWS" + struct.pack("<BI", version, length) + zlib.compress(body)
    return b"FWS" + struct.pack("<BI", version, length) + body


# Colours the tests look for.
BACKGROUND = (32, 128, 64)
PAPER = (255, 255, 255)
SQUARE = (200, 30, 30)
FIRST = (220, 40, 40)
SECOND = (30, 60, 200)
CENTRE_SQUARE = (STAGE_W // 2 - 100, STAGE_H // 2 - 100, 200, 200)
WHOLE_STAGE = (0, 0, STAGE_W, STAGE_H)


def background():
    """Only a background colour."""
    return movie([set_background(BACKGROUND), show_frame()], 1)


def shape():
    """A square in the middle of white paper; compressed, as most real movies are."""
    tags = [set_background(PAPER), define_shape(1, SQUARE, [CENTRE_SQUARE]), place(1, 1),
            show_frame()]
    return movie(tags, 1, compressed=True)


def frames():
    """Two frames two seconds apart: the first all red, the second all blue, where it stops.
    The first lasts long enough for a busy machine to show it."""
    tags = [set_background(PAPER),
            define_shape(1, FIRST, [WHOLE_STAGE]), place(1, 1), show_frame(),
            define_shape(2, SECOND, [WHOLE_STAGE]), place(2, 1, replace=True), stop(),
            show_frame()]
    return movie(tags, 2, fps=0.5)


def timed():
    """The first frame all red for two seconds at 24 frames a second, then all blue, where it
    stops: a timer of the first frame that does not wait for a slow frame rate."""
    still = 48
    tags = [set_background(PAPER), define_shape(1, FIRST, [WHOLE_STAGE]), place(1, 1)]
    tags += [show_frame()] * still
    tags += [define_shape(2, SECOND, [WHOLE_STAGE]), place(2, 1, replace=True), stop(),
             show_frame()]
    return movie(tags, still + 1, fps=24.0)


def wide():
    """A stage of another shape than the quiz area, compressed: a strip in its own colour
    with a square in the middle, which the area shows with margins above and below."""
    tags = [set_background(BACKGROUND), define_shape(1, SQUARE, [(250, 50, 100, 100)]),
            place(1, 1), show_frame()]
    return movie(tags, 1, compressed=True, stage=(600, 200))


def broken():
    """The signature of a compressed movie on a body that does not decompress."""
    good = frames()
    return b"CWS" + good[3:8] + bytes((b * 37 + 11) & 0xFF for b in range(400))


def shape_lzma():
    """The square again, compressed with LZMA as newer tools do."""
    tags = [set_background(PAPER), define_shape(1, SQUARE, [CENTRE_SQUARE]), place(1, 1),
            show_frame()]
    return movie(tags, 1, compressed="lzma")


def truncated():
    """A movie cut off half way, as an interrupted copy leaves it."""
    whole = frames()
    return whole[: len(whole) // 2]


def truncated_packed():
    """A compressed movie cut off: its stream stops before the end."""
    whole = shape()
    return whole[: len(whole) * 2 // 3]


def junk():
    """A sound header, then 4 KB of noise where the tags should be."""
    noise = bytes((i * 7919 + (i >> 3) * 31 + 17) & 0xFF for i in range(4096))
    return b"FWS" + struct.pack("<BI", 10, 8 + len(noise)) + noise


def huge():
    """A small file whose header says it unpacks to 1 GB."""
    body = frame_header() + tag(1) + tag(0)
    return b"CWS" + struct.pack("<BI", 10, 1 << 30) + zlib.compress(body)


def zeros_stream(pack, size):
    """`size` zero bytes after a frame header, packed a megabyte at a time."""
    out = [pack(frame_header())]
    block = bytes(1 << 20)
    for _ in range(size >> 20):
        out.append(pack(block))
    return b"".join(out)


BOMB_BYTES = 64 << 20  # past the host's bound of 50 MB


def bomb():
    """64 KB that inflate to 64 MB, behind a header that claims a small movie."""
    packer = zlib.compressobj(9)
    stream = zeros_stream(packer.compress, BOMB_BYTES) + packer.flush()
    return b"CWS" + struct.pack("<BI", 10, 1000) + stream


def bomb_lzma():
    """The same with LZMA, whose stream the emulator reads past the length it is told."""
    packer = lzma.LZMACompressor(format=lzma.FORMAT_ALONE)
    packed = zeros_stream(packer.compress, BOMB_BYTES) + packer.flush()
    props, stream = packed[:5], packed[13:]
    return b"ZWS" + struct.pack("<BII", 13, 1000, len(stream)) + props + stream


def do_action(actions):
    return tag(12, actions + b"\x00")


def push_name(name):
    body = b"\x00" + name + b"\x00"
    return struct.pack("<BH", 0x96, len(body)) + body


def jump(offset):
    return struct.pack("<BHh", 0x99, 2, offset)


def stuck():
    """A first frame whose script jumps onto itself for ever: nothing is ever drawn."""
    return movie([set_background((30, 60, 200)), do_action(jump(-5)), show_frame()], 1)


def greedy():
    """A first frame whose script doubles a string for ever: memory grows without end."""
    start = push_name(b"a") + push_name(b"x") + b"\x1d"
    loop = push_name(b"a") + push_name(b"a") + b"\x1c" + push_name(b"a") + b"\x1c" + b"\x47\x1d"
    loop += jump(-(len(loop) + 5))
    return movie([set_background((30, 60, 200)), do_action(start + loop), show_frame()], 1)


def not_flash():
    return b"<html><body>Isto non e unha pelicula.</body></html>\n"


KINDS = {
    "background": background,
    "shape": shape,
    "frames": frames,
    "timed": timed,
    "wide": wide,
    "broken": broken,
    "shape_lzma": shape_lzma,
    "truncated": truncated,
    "truncated_packed": truncated_packed,
    "junk": junk,
    "huge": huge,
    "bomb": bomb,
    "bomb_lzma": bomb_lzma,
    "not_flash": not_flash,
    "stuck": stuck,
    "greedy": greedy,
}


def main(argv):
    if len(argv) != 3 or argv[1] not in KINDS:
        sys.stderr.write("usage: make_swf.py {%s} OUTPUT\n" % ",".join(KINDS))
        return 2
    with open(argv[2], "wb") as f:
        f.write(KINDS[argv[1]]())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
