"""Reads a small region of the X screen fast (XGetImage through libX11), to follow the frames
of the scrolling banner in the tray icon, which change every 30 ms: far quicker than a
screenshot program could follow."""
import ctypes
import ctypes.util
import os

_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
_libc = ctypes.CDLL(ctypes.util.find_library("c"))
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_libc.free.argtypes = [ctypes.c_void_p]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class Grabber:
    def __init__(self):
        self.display = _x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.display:
            raise RuntimeError("cannot open the display")
        self.root = _x11.XDefaultRootWindow(self.display)

    def grab(self, box):
        """The pixels of box = (x, y, w, h): a tuple of rows of (r, g, b); 24-bit screens."""
        x, y, w, h = box
        image = _x11.XGetImage(self.display, self.root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        info = _XImage.from_address(image)
        raw = ctypes.string_at(info.data, info.bytes_per_line * h)
        step = info.bits_per_pixel // 8
        rows = []
        for row in range(h):
            line = raw[row * info.bytes_per_line:row * info.bytes_per_line + w * step]
            # Little-endian 32-bit pixels: blue, green, red, unused.
            rows.append(tuple((line[i + 2], line[i + 1], line[i]) for i in range(0, w * step, step)))
        _libc.free(info.data)
        _libc.free(image)
        return tuple(rows)
