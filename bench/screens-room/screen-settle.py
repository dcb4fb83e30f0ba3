#!/usr/bin/env python3
"""What the player sees after a click, read off the X screen.

Samples a region of the screen of $DISPLAY as fast as it can (MIT-SHM when
the server has it, else XGetImage), hashing each sample with the time it was
taken. The pointer is first put where the act begins and the picture left to
rest; then the act is made through XTest:
  click X Y                  a press and release at (X, Y)
  drag X0 Y0 X1 Y1 SECONDS   a press at (X0, Y0), moves to (X1, Y1) every
                             16 ms over SECONDS, a release there
and sampling goes on until the picture has changed and then not changed for
`--quiet` seconds (or `--limit` seconds have passed). One line reports, in
ms from the act (a click's release; a drag's press):
  first_ms     the first sample that differs from the picture before the act
  final_ms     the first sample from which on the picture is its settled one
  pictures     distinct pictures seen from the act to the settled one,
               the one before excluded, the settled one included
  changes      how often the picture changed in that time
  settled      1 when the picture rested `--quiet` seconds within the limit
  sample_ms    the median time between two samples (the resolution)
  span_pictures  with --span MS: distinct pictures from the first change to
               MS after it (a slide's steps, not what comes after)
and for a drag also
  drag_changes changes of the picture between the press and the release
  drag_fps     those per second of the drag
--timeline FILE writes every sample's time (ms from the act) and picture
number; --pictures DIR writes the first 12 pictures as DIR/NUMBER.ppm.
  usage: screen-settle.py [--region X,Y,W,H] [--quiet S] [--limit S]
                          [--timeline FILE] [--pictures DIR]
                          click X Y | drag X0 Y0 X1 Y1 SECONDS
"""
import argparse
import ctypes
import ctypes.util
import hashlib
import os
import statistics
import sys
import time


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class ShmSegmentInfo(ctypes.Structure):
    _fields_ = [("shmseg", ctypes.c_ulong), ("shmid", ctypes.c_int), ("shmaddr", ctypes.c_void_p),
                ("readOnly", ctypes.c_int)]


ZPixmap = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


def load(name):
    path = ctypes.util.find_library(name)
    if not path:
        sys.exit("screen-settle: no lib%s" % name)
    return ctypes.CDLL(path)


x11 = load("X11")
xext = load("Xext")
xtst = load("Xtst")
libc = ctypes.CDLL(None, use_errno=True)

x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
x11.XRootWindow.restype = ctypes.c_ulong
x11.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDefaultVisual.restype = ctypes.c_void_p
x11.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFlush.argtypes = [ctypes.c_void_p]
xext.XShmQueryExtension.argtypes = [ctypes.c_void_p]
xext.XShmCreateImage.restype = ctypes.POINTER(XImage)
xext.XShmCreateImage.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_void_p,
                                 ctypes.POINTER(ShmSegmentInfo), ctypes.c_uint, ctypes.c_uint]
xext.XShmAttach.argtypes = [ctypes.c_void_p, ctypes.POINTER(ShmSegmentInfo)]
xext.XShmDetach.argtypes = [ctypes.c_void_p, ctypes.POINTER(ShmSegmentInfo)]
xext.XShmGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XImage), ctypes.c_int, ctypes.c_int,
                              ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
libc.shmget.argtypes = [ctypes.c_int, ctypes.c_size_t, ctypes.c_int]
libc.shmat.restype = ctypes.c_void_p
libc.shmat.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
libc.shmdt.argtypes = [ctypes.c_void_p]
libc.shmctl.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_void_p]
IPC_PRIVATE, IPC_CREAT, IPC_RMID = 0, 0o1000, 0


class Screen:
    def __init__(self, region):
        self.dpy = x11.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("screen-settle: cannot open the display %s" % os.environ.get("DISPLAY", ""))
        screen = x11.XDefaultScreen(self.dpy)
        self.root = x11.XRootWindow(self.dpy, screen)
        self.screen = screen
        self.x, self.y, self.w, self.h = region
        self.shm = None
        if xext.XShmQueryExtension(self.dpy):
            info = ShmSegmentInfo()
            image = xext.XShmCreateImage(self.dpy, x11.XDefaultVisual(self.dpy, screen),
                                         x11.XDefaultDepth(self.dpy, screen), ZPixmap, None, ctypes.byref(info),
                                         self.w, self.h)
            size = image.contents.bytes_per_line * self.h
            info.shmid = libc.shmget(IPC_PRIVATE, size, IPC_CREAT | 0o600)
            if info.shmid >= 0:
                info.shmaddr = libc.shmat(info.shmid, None, 0)
                image.contents.data = info.shmaddr
                info.readOnly = 0
                xext.XShmAttach(self.dpy, ctypes.byref(info))
                x11.XSync(self.dpy, 0)
                libc.shmctl(info.shmid, IPC_RMID, None)  # gone once both sides detach
                self.shm = (info, image, (ctypes.c_char * size).from_address(info.shmaddr))

    def pixels(self):
        """The last sample's pixels (MIT-SHM only), row by row, 4 bytes a pixel."""
        return bytes(self.shm[2]) if self.shm else None

    def ppm(self, pixels, path):
        image = self.shm[1].contents
        rows = []
        for y in range(self.h):
            row = pixels[y * image.bytes_per_line:y * image.bytes_per_line + self.w * 4]
            rgb = bytearray(self.w * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            rows.append(bytes(rgb))
        with open(path, "wb") as out:
            out.write(b"P6 %d %d 255\n" % (self.w, self.h) + b"".join(rows))

    def sample(self):
        """The region's hash and the time at the middle of its capture."""
        start = time.monotonic()
        if self.shm:
            info, image, pixels = self.shm
            xext.XShmGetImage(self.dpy, self.root, image, self.x, self.y, ALL_PLANES)
            end = time.monotonic()
            digest = hashlib.blake2b(memoryview(pixels), digest_size=16).digest()
        else:
            image = x11.XGetImage(self.dpy, self.root, self.x, self.y, self.w, self.h, ALL_PLANES, ZPixmap)
            end = time.monotonic()
            size = image.contents.bytes_per_line * self.h
            digest = hashlib.blake2b(ctypes.string_at(image.contents.data, size), digest_size=16).digest()
            x11.XFree(image.contents.data)
            x11.XFree(image)
        return digest, (start + end) / 2

    def move(self, x, y):
        xtst.XTestFakeMotionEvent(self.dpy, self.screen, x, y, 0)
        x11.XSync(self.dpy, 0)

    def button(self, press):
        xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if press else 0, 0)
        x11.XSync(self.dpy, 0)


def rest(screen, quiet, limit, waiting_for=None):
    """Samples until the picture has not changed for `quiet` seconds, and if
    `waiting_for` is a picture, first until the picture is another one; the
    samples and whether it rested within `limit` seconds."""
    samples = [screen.sample()]
    since = samples[0][1]
    waiting = waiting_for is not None and samples[0][0] == waiting_for
    while samples[-1][1] - samples[0][1] < limit and (waiting or samples[-1][1] - since < quiet):
        samples.append(screen.sample())
        if samples[-1][0] != samples[-2][0]:
            since = samples[-1][1]
            waiting = False
    return samples, not waiting and samples[-1][1] - since >= quiet


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--region", default="0,0,1600,900")
    parser.add_argument("--quiet", type=float, default=1.5)
    parser.add_argument("--limit", type=float, default=10.0)
    parser.add_argument("--timeline")
    parser.add_argument("--pictures")
    parser.add_argument("--span", type=float)
    parser.add_argument("act", nargs="+")
    args = parser.parse_args()
    region = [int(v) for v in args.region.split(",")]
    act = args.act
    if act[0] == "click" and len(act) == 3:
        start = (int(act[1]), int(act[2]))
    elif act[0] == "drag" and len(act) == 6:
        start = (int(act[1]), int(act[2]))
        end = (int(act[3]), int(act[4]))
        seconds = float(act[5])
    else:
        parser.error("the act is click X Y or drag X0 Y0 X1 Y1 SECONDS")
    screen = Screen(region)
    kept = {}
    if args.pictures and screen.shm:
        plain = screen.sample

        def sample():
            digest, t = plain()
            if digest not in kept and len(kept) < 13:
                kept[digest] = screen.pixels()
            return digest, t
        screen.sample = sample

    # The pointer where the act begins, and any hover it shows drawn.
    screen.move(*start)
    rest(screen, 0.5, 5.0)
    before = screen.sample()
    drag_from = drag_to = None
    if act[0] == "click":
        xtst.XTestFakeButtonEvent(screen.dpy, 1, 1, 0)
        xtst.XTestFakeButtonEvent(screen.dpy, 1, 0, 0)
        x11.XSync(screen.dpy, 0)
        t0 = time.monotonic()
        samples = []
    else:
        screen.button(True)
        t0 = drag_from = time.monotonic()
        samples = []
        step = 0.016
        moved = 0
        while True:
            now = time.monotonic()
            due = min(int((now - t0) / step), int(seconds / step))
            if due > moved:
                moved = due
                f = moved * step / seconds
                screen.move(round(start[0] + (end[0] - start[0]) * f), round(start[1] + (end[1] - start[1]) * f))
            if moved * step >= seconds:
                break
            samples.append(screen.sample())
        screen.move(*end)
        screen.button(False)
        drag_to = time.monotonic()
    # A slow program's first change may come later than a rest would last.
    unchanged = all(digest == before[0] for digest, _ in samples)
    tail, settled = rest(screen, args.quiet, args.limit, before[0] if unchanged else None)
    samples += tail

    final_hash = samples[-1][0]
    final_at = len(samples) - 1
    while final_at > 0 and samples[final_at - 1][0] == final_hash:
        final_at -= 1
    first = next((s for s in samples if s[0] != before[0]), None)
    shown = samples[:final_at + 1]
    pictures = len({s[0] for s in shown} - {before[0]})
    changes = sum(1 for a, b in zip([before] + shown, shown) if a[0] != b[0])
    gaps = [b[1] - a[1] for a, b in zip(samples, samples[1:])]

    def ms(t):
        return "%.0f" % ((t - t0) * 1000)

    fields = [
        "first_ms=%s" % (ms(first[1]) if first else "none"),
        "final_ms=%s" % (ms(samples[final_at][1]) if first else "none"),
        "pictures=%d" % pictures,
        "changes=%d" % changes,
        "settled=%d" % settled,
        "sample_ms=%.1f" % (statistics.median(gaps) * 1000 if gaps else 0),
    ]
    if args.span is not None:
        spanned = {d for d, t in samples if first and first[1] <= t <= first[1] + args.span / 1000 and d != before[0]}
        fields.append("span_pictures=%d" % len(spanned))
    if drag_from is not None:
        during = [s for s in samples if s[1] <= drag_to]
        drag_changes = sum(1 for a, b in zip([before] + during, during) if a[0] != b[0])
        fields += ["drag_changes=%d" % drag_changes, "drag_fps=%.1f" % (drag_changes / (drag_to - drag_from))]
    print(" ".join(fields))
    if args.timeline:
        numbers = {before[0]: 0}
        with open(args.timeline, "w") as out:
            out.write("%s before 0\n" % ms(before[1]))
            for digest, t in samples:
                numbers.setdefault(digest, len(numbers))
                out.write("%s %d\n" % (ms(t), numbers[digest]))
    if kept:
        os.makedirs(args.pictures, exist_ok=True)
        numbers = {before[0]: 0}
        for digest, t in samples:
            numbers.setdefault(digest, len(numbers))
        for digest, pixels in kept.items():
            if digest in numbers:
                screen.ppm(pixels, os.path.join(args.pictures, "%d.ppm" % numbers[digest]))


if __name__ == "__main__":
    main()
