"""Reads TrueType files with fontTools and writes what they hold as JSON.

read_fonts.py OUTPUT FONT... writes to OUTPUT one object per font, in the
order given: every table decompiled, every warning that fontTools logs kept
as a complaint, and the glyphs, metrics, kerning, codes and names as the
file stores them. One run reads many fonts, so that a test starts Python once.
"""
import io
import json
import logging
import struct
import sys

from fontTools.ttLib import TTFont


def whole_file_sum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def read(path, complaints):
    font = TTFont(path, checkChecksums=1, lazy=False)
    for tag in font.keys():
        font[tag]
    order = font.getGlyphOrder()
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    glyphs = []
    for name in order:
        glyph = glyf[name]
        coordinates, ends, flags = glyph.getCoordinates(glyf)
        contours = []
        start = 0
        for end in ends:
            contours.append([[coordinates[i][0], coordinates[i][1], flags[i] & 1]
                             for i in range(start, end + 1)])
            start = end + 1
        advance, lsb = hmtx[name]
        glyphs.append({"contours": contours, "advance": advance, "lsb": lsb,
                       "box": [getattr(glyph, k, 0) for k in ("xMin", "yMin", "xMax", "yMax")]})
    index = {name: i for i, name in enumerate(order)}
    kerning = []
    if "kern" in font:
        for table in font["kern"].kernTables:
            for (left, right), value in table.kernTable.items():
                kerning.append([index[left], index[right], value])
    cmaps = {}
    for table in font["cmap"].tables:
        cmaps["%d.%d.%d" % (table.platformID, table.platEncID, table.format)] = {
            str(code): index[name] for code, name in table.cmap.items()}
    names = {str(record.nameID): record.toUnicode()
             for record in font["name"].names if record.platformID == 3}
    head, hhea, os2 = font["head"], font["hhea"], font["OS/2"]
    with open(path, "rb") as stream:
        total = whole_file_sum(stream.read())
    return {
        "tables": sorted(font.reader.keys()),
        "glyphs": glyphs,
        "kerning": sorted(kerning),
        "cmaps": cmaps,
        "names": names,
        "head": {"unitsPerEm": head.unitsPerEm, "macStyle": head.macStyle,
                 "box": [head.xMin, head.yMin, head.xMax, head.yMax]},
        "hhea": {"ascent": hhea.ascent, "descent": hhea.descent, "lineGap": hhea.lineGap},
        "os2": {"fsSelection": os2.fsSelection, "weight": os2.usWeightClass,
                "typo": [os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap]},
        "post": font["post"].formatType,
        "fileSumOk": total == 0xB1B0AFBA,
    }


def main():
    log = io.StringIO()
    handler = logging.StreamHandler(log)
    handler.setLevel(logging.WARNING)
    logging.getLogger().addHandler(handler)
    results = []
    for path in sys.argv[2:]:
        log.seek(0)
        log.truncate()
        try:
            result = read(path, log)
        except Exception as error:  # a font that does not load is reported, not raised
            result = {"error": "%s: %s" % (type(error).__name__, error)}
        result["complaints"] = [line for line in log.getvalue().splitlines() if line]
        results.append(result)
    with open(sys.argv[1], "w") as out:
        json.dump(results, out)


main()
