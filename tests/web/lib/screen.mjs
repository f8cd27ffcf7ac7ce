// A picture of the page (or a PNG the game wrote) read in the game's own units: points and
// boxes of the reference view (canvas units, origin at the centre, y up).
import { decodePng, pixel } from './png.mjs';
import { hueClass } from './colours.mjs';

export function unitsPicture(img, pixelsPerUnit) {
  const cx = img.width / 2, cy = img.height / 2;
  const toPixel = (x, y) => ({ px: Math.round(cx + x * pixelsPerUnit), py: Math.round(cy - y * pixelsPerUnit) });
  return {
    img,
    pixelsPerUnit,
    toPixel,
    at(x, y) {
      const { px, py } = toPixel(x, y);
      return pixel(img, Math.min(img.width - 1, Math.max(0, px)), Math.min(img.height - 1, Math.max(0, py)));
    },
    // Every pixel of the box [x0, x1] x [y0, y1] (units), with its position in units.
    *pixels(x0, y0, x1, y1) {
      const a = toPixel(x0, y1), b = toPixel(x1, y0);
      for (let py = Math.max(0, a.py); py <= Math.min(img.height - 1, b.py); ++py) {
        for (let px = Math.max(0, a.px); px <= Math.min(img.width - 1, b.px); ++px) {
          yield { x: (px - cx) / pixelsPerUnit, y: (cy - py) / pixelsPerUnit, rgb: pixel(img, px, py) };
        }
      }
    },
    // For each colour name: how much of the box has it (0..1) and the mean x of those pixels.
    colours(x0, y0, x1, y1) {
      const out = {};
      let total = 0;
      for (const p of this.pixels(x0, y0, x1, y1)) {
        ++total;
        const c = hueClass(p.rgb);
        if (!c) continue;
        const e = out[c] || (out[c] = { share: 0, x: 0, y: 0 });
        e.share += 1;
        e.x += p.x;
        e.y += p.y;
      }
      for (const e of Object.values(out)) {
        e.x /= e.share;
        e.y /= e.share;
        e.share /= total || 1;
      }
      return out;
    },
  };
}

// A screenshot of the whole page at CSS scale, read in units through the page's mapping.
export async function pageShot(page, mapping, path) {
  const bytes = await page.screenshot({ scale: 'css', path });
  return unitsPicture(decodePng(bytes), mapping.cssPerUnit);
}

// The result celebration: its animation brings the five buses in a row along the bottom, the
// yellow, red and blue ones first from the left, a quarter of the view apart.
export function celebrating(shot) {
  const row = shot.colours(-960, -430, 400, -395);
  const at = { yellow: -796, red: -536, blue: -275 };
  return Object.entries(at).every(([c, x]) => row[c] && row[c].share > 0.01 && Math.abs(row[c].x - x) < 110);
}
