#!/usr/bin/python3
"""Counts the text lines on rendered pages: textzeilen.py [--quer] PAGE.pgm...
A text line is a band of pixel rows with at least one dark pixel; with
--quer (a landscape page the spooler turned onto portrait paper, its lines
running upwards) a band of pixel columns. Prints the count of each page and
the sum, as "page<TAB>count" lines and "sum<TAB>n"."""
import sys


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    # Header: P5, width, height, maxval, each separated by white space.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P5":
        raise ValueError("not a binary PGM: " + path)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos:pos + width * height]


def bands(path, columns):
    width, height, pixels = read_pgm(path)
    if columns:
        lines = [pixels[x::width] for x in range(width)]
    else:
        lines = [pixels[y * width:(y + 1) * width] for y in range(height)]
    count = 0
    inside = False
    for line in lines:
        dark = min(line) < 128
        if dark and not inside:
            count += 1
        inside = dark
    return count


args = sys.argv[1:]
columns = bool(args) and args[0] == "--quer"
if columns:
    args = args[1:]
total = 0
for page in args:
    n = bands(page, columns)
    total += n
    print("%s\t%d" % (page, n))
print("sum\t%d" % total)
