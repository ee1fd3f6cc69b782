#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets (tests/fuzz/corpus/<target>/seed-*)
from a generated sample data folder and from small hand-built records.

    tools/scripts/fuzz-seeds.py build/asan/data

Inputs that once found a fault (tests/fuzz/corpus/<target>/fault-*) are kept
by hand and never rewritten here. Multi-file inputs are parts of a 2-byte
little-endian length followed by the bytes (tests/fuzz/FuzzSupport.h)."""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CORPUS = os.path.join(ROOT, "tests", "fuzz", "corpus")


def read(data, path):
    with open(os.path.join(data, path), "rb") as f:
        return f.read()


def parts(*files):
    return b"".join(struct.pack("<H", len(f)) + f for f in files)


def seed(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def tga(width, height, bits, rle=False):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0,
                         width, height, bits, 8 if bits == 32 else 0)
    pixel = bytes(range(bits // 8))
    if rle:
        body = b"".join(bytes([0x80 | (width - 1)]) + pixel for _ in range(height))
    else:
        body = pixel * (width * height)
    return header + body


def pack(entries):
    directory = b""
    offset = 28 + 136 * len(entries)
    for name, body in entries:
        directory += name.encode().ljust(128, b"\0") + struct.pack("<ii", offset, len(body))
        offset += len(body)
    return b"\0" * 24 + struct.pack("<i", len(directory)) + directory + \
        b"".join(body for _, body in entries)


def request(code, slot, name):
    return (b"TSCLIENT\0" + bytes([0, code, slot]) + name.encode().ljust(25, b"\0") +
            bytes([0, 0, 0, 0]) + bytes(32) + bytes([0]) + bytes(2) + bytes(16))


def server_info(command, slot):
    players = b""
    for p in range(4):
        players += request(0, p if p < 2 else 255, "Ann" if p else "Host")
    return (b"TRAILSCOUT\0\0" + struct.pack("<f", 0.1) + b"Moor".ljust(17, b"\0") +
            b"Moor".ljust(32, b"\0") + bytes([0, 0, 0, 7, command, slot, 0]) +
            struct.pack("<iiiii", 2, 4, 16, 0, 50) + bytes(16) + players)


def command(sequence, commands, how=0x08):
    """A "CX" datagram part of the network targets: sent by client 1, sealed."""
    body = b"CX" + struct.pack("<iBB", sequence, 0, len(commands)) + commands
    return parts(bytes([how]) + body)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = sys.argv[1]
    for name in ("Keys.cfg", "Options.cfg"):
        seed("cfglist", name, read(data, "Cfg/" + name))
        seed("cfgreader", name, bytes([0]) + read(data, "Cfg/" + name))
    seed("cfgreader", "section", bytes([1]) + b"[Options]\r\nResolution=640x480\r\n[Car0]\r\n")
    seed("pack", "two", pack([("Cfg/Keys.cfg", read(data, "Cfg/Keys.cfg")),
                              ("effects/txt/viz.tex", read(data, "effects/txt/viz.tex"))]))
    for path in ("skydome/sun.tex", "car/Desert_Fox/multi/txt/shadow.tex"):
        seed("texfile", path.replace("/", "_"), read(data, path))
    for bits in (24, 32):
        seed("tga", "plain%d" % bits, tga(4, 3, bits))
        seed("tga", "rle%d" % bits, tga(4, 3, bits, rle=True))
        seed("texfile", "tga%d" % bits, tga(4, 3, bits))
    for path in ("car/Settings/Single/kerekold_csusz.fv",
                 "car/Ridge_Runner/single/engines/3.2P_6L/alt_csusz.fv"):
        seed("curve", os.path.basename(path), read(data, path))
    car = "car/Desert_Fox/single/jeep."
    cvz = read(data, car + "cvz")
    triangles = struct.unpack("<H", cvz[:2])[0]
    # A one-cell grid and a tor without entries keep the seed small.
    blb = struct.pack("<f6h", 1.0, 0, 0, 0, 0, 0, 0) + struct.pack("<fh", 1.0, 0)
    tor = struct.pack("<h", 0) + b"\0\0" * triangles
    seed("carmodel", "desert_fox", parts(*(read(data, car + e) for e in
                                            ("vaz", "cvz", "tng", "box", "ker")), blb, tor,
                                          read(data, car + "utk")))
    fox = "car/Desert_Fox/single/"
    seed("carsetup", "desert_fox", b"\r\n".join(read(data, f) for f in (
        fox + "carsetup.cfg", fox + "engines/2.5P_4L/enginesetup.cfg", "Cfg/kerekek.cfg",
        "car/Settings/Single/kerekek.cfg", fox + "engines/2.5P_4L/engineautom.cfg")))
    mesh = "objects/fencepost/"
    mesh_files = [read(data, mesh + f) for f in ("verticle.dat", "faces.dat", "textures.dat",
                                                 "mapcoord.dat", "norms.dat", "fnorms.dat")]
    seed("mesh", "fencepost", parts(*mesh_files))
    moor = "terrain/multi/moorcross/"
    draw, phy = read(data, moor + "cairnhill_draw.tre"), read(data, moor + "cairnhill_phy.tre")
    seed("terrainobjects", "cairnhill", parts(draw, phy, draw, phy))
    seed("route", "cairnhill", phy)
    seed("spline", "quarry", read(data, "terrain/single/highmoor/quarry.spl"))
    ai = read(data, moor + "AI/Ai_config.cfg")
    seed("navigation", "moorrally", parts(ai, read(data, moor + "AI/moorrally.pth")))
    seed("navigation", "config", parts(read(data, "terrain/single/highmoor/AI/Ai_config.cfg")))
    best = b"".join(struct.pack("<iii", 1000 * g, 0 if g < 3 else 99999, 10 * g) for g in range(255))
    seed("besttime", "three_gates", best)
    ghost_name = b"Fox/single".ljust(256, b"\0")
    samples = b"".join(struct.pack("<i3f16f", 40 * k, 1.0 * k, 2.0, 3.0, *([1.0] + [0.0] * 15))
                       for k in range(3))
    vertices = struct.pack("<H12f", 4, 1, 5, 3, 3, 5, 3, 2, 8, 5, 2, 6, 5)
    faces = struct.pack("<H12H", 4, 0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3)
    seed("ghost", "three_samples", parts(ghost_name + struct.pack("<I", 3) + samples,
                                         vertices, faces))
    seed("lobby", "login", parts(bytes([0]) + request(0, 255, "Bea"),
                                 bytes([3]) + server_info(6, 1)))
    seed("lobby", "server_info", server_info(0, 255))
    seed("lobby", "request", request(0, 255, "Bea"))
    # A command: CMD_SET_SCORE (31) for player 1, then its acknowledgement.
    set_score = bytes([31]) + struct.pack("<ii", 1, 5)
    seed("command", "set_score", command(1, set_score) + command(2, set_score, 0x0c))
    seed("netmessage", "command", command(1, set_score))


if __name__ == "__main__":
    main()
