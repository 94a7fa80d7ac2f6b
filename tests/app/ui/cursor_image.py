#!/usr/bin/python3
"""Prints the pointer's current cursor image on the X display as size, hot spot and a digest
of its pixels (XFixes), so that a test can tell two cursors apart without naming them."""
import hashlib

from Xlib import display

screen = display.Display()
screen.xfixes_query_version()
image = screen.xfixes_get_cursor_image(screen.screen().root)
pixels = ",".join(str(p) for p in image.cursor_image).encode()
print(f"{image.width}x{image.height}+{image.xhot}+{image.yhot}:{hashlib.sha1(pixels).hexdigest()[:16]}")
