#!/usr/bin/python3
"""Writes a small OpenType (CFF) font of the glyphs Z and x, two boxes, with
fontTools: an independent maker of the fonts the page of a run shows.

make_open_type.py OUTPUT.otf
"""
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
fb = FontBuilder(1000, isTTF=False)
names = [".notdef", "Z", "x"]
fb.setupGlyphOrder(names)
fb.setupCharacterMap({ord("Z"): "Z", ord("x"): "x"})
strings = {}
for n in names:
    pen = T2CharStringPen(600, None)
    if n != ".notdef":
        pen.moveTo((50, 0)); pen.lineTo((550, 0)); pen.lineTo((550, 700)); pen.lineTo((50, 700)); pen.closePath()
    strings[n] = pen.getCharString()
fb.setupCFF("ZorbelOpen", {"FullName": "Zorbel Open"}, strings, {})
fb.setupHorizontalMetrics({n: (600, 50) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Zorbel Open", "styleName": "Regular"})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
