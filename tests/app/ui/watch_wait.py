#!/usr/bin/python3
"""Watches a screen region and the pointer while korv waits, in one process, so that a sample
takes milliseconds even on a loaded machine.

  watch_wait.py snap FILE                   keeps the whole screen's pixels in FILE
  watch_wait.py watch FILE WxH+X+Y ARROW S  samples for up to S seconds until the region shows
                                            the kept pixels again (all but 2 %) under a cursor
                                            other than ARROW (cursor_image.py's form)

watch prints "ok", "ended" (the window titled "Upload" that ends the wait was up when a sample
was taken, before any sample passed) or "stale N cursor C" (the last sample's figures; N is
counted up to 2 % of the region).
"""
import hashlib
import pickle
import re
import sys
import time

from Xlib import X, display

screen = display.Display()
root = screen.screen().root


def pixels(x, y, w, h):
    return root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data


def cursor():
    image = screen.xfixes_get_cursor_image(root)
    digest = hashlib.sha1(",".join(str(p) for p in image.cursor_image).encode()).hexdigest()[:16]
    return f"{image.width}x{image.height}+{image.xhot}+{image.yhot}:{digest}"


def shown(window, title):
    for child in window.query_tree().children:
        try:
            if child.get_attributes().map_state == X.IsViewable:
                if child.get_wm_name() == title or shown(child, title):
                    return True
        except Exception:  # a window that went away while it was walked
            continue
    return False


def stale_pixels(now, kept, w, h, enough):
    """Pixels of the region that differ from the kept ones, counted up to `enough`: rows alike
    are compared whole, so a sample stays cheap on a loaded machine."""
    stride, stale = w * 4, 0
    for row in range(0, h * stride, stride):
        a, b = now[row:row + stride], kept[row:row + stride]
        if a == b:
            continue
        stale += sum(1 for i in range(0, stride, 4) if a[i:i + 3] != b[i:i + 3])
        if stale >= enough:
            break
    return stale


def main(argv):
    if argv[1] == "snap":
        geometry = root.get_geometry()
        with open(argv[2], "wb") as f:
            pickle.dump((geometry.width, pixels(0, 0, geometry.width, geometry.height)), f)
        return 0
    with open(argv[2], "rb") as f:
        width, before = pickle.load(f)
    w, h, x, y = map(int, re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", argv[3]).groups())
    arrow, end = argv[4], time.monotonic() + float(argv[5])
    screen.xfixes_query_version()
    kept = b"".join(before[((y + row) * width + x) * 4:((y + row) * width + x + w) * 4] for row in range(h))
    stale, pointer = w * h, arrow
    while time.monotonic() < end:
        now = pixels(x, y, w, h)
        pointer = cursor()
        if shown(root, "Upload"):
            print("ended")
            return 0
        stale = stale_pixels(now, kept, w, h, w * h // 50)
        if stale < w * h // 50 and pointer != arrow:
            print("ok")
            return 0
        time.sleep(0.02)
    print(f"stale {stale} cursor {pointer}")
    return 0


sys.exit(main(sys.argv))
