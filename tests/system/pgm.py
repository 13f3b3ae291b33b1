"""Reads a greyscale page that pdftoppm rendered (binary PGM), for the system tests."""


def dark_pixels(path, below=128):
    """The page's width, height and the (x, y) of every pixel darker than `below`."""
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    w, h, pix = int(parts[1]), int(parts[2]), parts[4]
    return w, h, [(i % w, i // w) for i, v in enumerate(pix[: w * h]) if v < below]
