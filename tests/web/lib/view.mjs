// Where a point of the game's 1920 x 1080 reference view (canvas units, origin at the centre,
// y up) lands on the page. The canvas fills the window and holds CSS size x devicePixelRatio
// pixels; the game fits the reference view into those pixels uniformly around the centre (the
// shorter side sets the scale, the longer shows more around it), so one factor serves both axes.
export const REFERENCE = { width: 1920, height: 1080 };

export function viewMapping({ width, height }, deviceScaleFactor = 1) {
  const pw = Math.round(width * deviceScaleFactor), ph = Math.round(height * deviceScaleFactor);
  const scale = Math.min(pw / REFERENCE.width, ph / REFERENCE.height); // canvas pixels per unit
  const cssPerUnit = scale / deviceScaleFactor;
  return {
    canvasPixels: { width: pw, height: ph },
    cssPerUnit,
    // The reference view's rectangle on the page, in CSS pixels.
    view: {
      x: width / 2 - (REFERENCE.width / 2) * cssPerUnit,
      y: height / 2 - (REFERENCE.height / 2) * cssPerUnit,
      width: REFERENCE.width * cssPerUnit,
      height: REFERENCE.height * cssPerUnit,
    },
    // A scene point (canvas units from the centre, y up) -> CSS pixels (top-left origin).
    toPage(x, y) {
      return { x: width / 2 + x * cssPerUnit, y: height / 2 - y * cssPerUnit };
    },
    // A point of the demo script's `view` targets (reference pixels from the lower left).
    fromViewPoint(vx, vy) {
      return this.toPage(vx - REFERENCE.width / 2, vy - REFERENCE.height / 2);
    },
  };
}
