#!/usr/bin/env python3
"""Watches for a program's first window and its first drawn frame under X.

Usage: first_frame.py PID T0 -- prints "WINDOW_ID WINDOW_S FRAME_S": the seconds from T0 (a Unix
time, the program's launch) until a viewable window of that process (by _NET_WM_PID) is there,
and until that window shows more than one colour. Polls every 5 ms through libX11 itself, so
neither is rounded to a helper's own start or sleep."""
import ctypes
import sys
import time

pid, t0 = int(sys.argv[1]), float(sys.argv[2])
x = ctypes.CDLL("libX11.so.6")
V, UL, I, UI = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
x.XOpenDisplay.restype = V
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = UL
x.XDefaultRootWindow.argtypes = [V]
x.XInternAtom.restype = UL
x.XInternAtom.argtypes = [V, ctypes.c_char_p, I]
x.XQueryTree.argtypes = [V, UL, ctypes.POINTER(UL), ctypes.POINTER(UL), ctypes.POINTER(ctypes.POINTER(UL)), ctypes.POINTER(UI)]
x.XGetWindowProperty.argtypes = [V, UL, UL, ctypes.c_long, ctypes.c_long, I, UL, ctypes.POINTER(UL), ctypes.POINTER(I),
                                 ctypes.POINTER(UL), ctypes.POINTER(UL), ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
x.XGetWindowAttributes.argtypes = [V, UL, V]
x.XGetImage.restype = V
x.XGetImage.argtypes = [V, UL, I, I, UI, UI, UL, I]
x.XFree.argtypes = [V]
ERROR_HANDLER = ctypes.CFUNCTYPE(I, V, V)(lambda d, e: 0)  # a window gone meanwhile is no error
x.XSetErrorHandler(ERROR_HANDLER)


class XImage(ctypes.Structure):
    _fields_ = [("width", I), ("height", I), ("xoffset", I), ("format", I), ("data", V), ("byte_order", I),
                ("bitmap_unit", I), ("bitmap_bit_order", I), ("bitmap_pad", I), ("depth", I),
                ("bytes_per_line", I), ("bits_per_pixel", I)]


display = x.XOpenDisplay(None)
if not display:
    sys.exit("first_frame.py: no X display")
root = x.XDefaultRootWindow(display)
wm_pid = x.XInternAtom(display, b"_NET_WM_PID", 0)
attrs = (I * 64)()  # XWindowAttributes: width and height are its third and fourth ints


def children(w):
    r, p, kids, n = UL(), UL(), ctypes.POINTER(UL)(), UI()
    if not x.XQueryTree(display, w, ctypes.byref(r), ctypes.byref(p), ctypes.byref(kids), ctypes.byref(n)):
        return []
    out = [kids[i] for i in range(n.value)]
    if kids:
        x.XFree(kids)
    return out


def owner(w):
    t, f, n, after, data = UL(), I(), UL(), UL(), ctypes.POINTER(ctypes.c_ubyte)()
    if x.XGetWindowProperty(display, w, wm_pid, 0, 1, 0, 0, ctypes.byref(t), ctypes.byref(f), ctypes.byref(n),
                            ctypes.byref(after), ctypes.byref(data)) != 0 or not data:
        return None
    value = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if n.value == 1 and f.value == 32 else None
    x.XFree(data)
    return value


def viewable(w):
    return x.XGetWindowAttributes(display, w, attrs) and attrs[23] == 2  # map_state: IsViewable


def find():
    # Top-level windows and, under a window manager, their frames' children.
    for w in children(root):
        for c in [w] + children(w):
            if owner(c) == pid and viewable(c):
                return c
    return None


def drawn(w):
    if not x.XGetWindowAttributes(display, w, attrs) or attrs[2] <= 0 or attrs[3] <= 0:
        return False
    img = x.XGetImage(display, w, 0, 0, attrs[2], attrs[3], 0xFFFFFFFF, 2)  # ZPixmap
    if not img:
        return False
    im = XImage.from_address(img)
    px = ctypes.string_at(im.data, im.bytes_per_line * im.height)
    step = im.bits_per_pixel // 8
    x.XFree(im.data)
    x.XFree(img)
    return step > 0 and px != px[:step] * (len(px) // step) + px[:len(px) % step]


deadline = time.time() + 60
win = None
while win is None and time.time() < deadline:
    win = find()
    if win is None:
        time.sleep(0.005)
if win is None:
    sys.exit("first_frame.py: no window of process %d" % pid)
window_s = time.time() - t0
while not drawn(win):
    if time.time() > deadline:
        sys.exit("first_frame.py: window %d never drawn" % win)
    time.sleep(0.005)
print("%d %.3f %.3f" % (win, window_s, time.time() - t0))
