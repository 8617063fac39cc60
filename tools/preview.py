#!/usr/bin/env python3
"""Contact sheet of generated PNGs for a quick visual check (not an asset).

    python3 tools/preview.py OUT.png assets/sprites/*.png
Each image is shown on a checkerboard and on the game's space colour, scaled
to fit a cell, with its file name underneath.
"""
import os
import sys

from PIL import Image, ImageDraw

CELL = 200


def main():
    out, paths = sys.argv[1], sys.argv[2:]
    cols = min(6, max(1, len(paths)))
    rows = (len(paths) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * CELL * 2, rows * (CELL + 18)), (40, 40, 48))
    dr = ImageDraw.Draw(sheet)
    for i, p in enumerate(paths):
        im = Image.open(p).convert("RGBA")
        s = min((CELL - 8) / im.width, (CELL - 8) / im.height)
        im = im.resize((max(1, int(im.width * s)), max(1, int(im.height * s))), Image.LANCZOS)
        x0 = (i % cols) * CELL * 2
        y0 = (i // cols) * (CELL + 18)
        for k, bg in enumerate(("checker", (16, 18, 52))):
            cell = Image.new("RGBA", (CELL, CELL), (0, 0, 0, 255))
            if bg == "checker":
                cd = ImageDraw.Draw(cell)
                for yy in range(0, CELL, 16):
                    for xx in range(0, CELL, 16):
                        c = 170 if ((xx + yy) // 16) % 2 else 120
                        cd.rectangle([xx, yy, xx + 15, yy + 15], fill=(c, c, c, 255))
            else:
                cell = Image.new("RGBA", (CELL, CELL), bg + (255,))
            cell.alpha_composite(im, ((CELL - im.width) // 2, (CELL - im.height) // 2))
            sheet.paste(cell.convert("RGB"), (x0 + k * CELL, y0))
        dr.text((x0 + 4, y0 + CELL + 2), os.path.basename(p) + " %dx%d" % Image.open(p).size, fill=(230, 230, 230))
    sheet.save(out)


if __name__ == "__main__":
    main()
