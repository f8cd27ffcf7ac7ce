// Naming the colour of a pixel the way a person would ("that bus is red"): by hue, for pixels
// bright and saturated enough to have one; near-white and the rest apart.
export function hueClass([r, g, b]) {
  const max = Math.max(r, g, b), min = Math.min(r, g, b);
  const v = max / 255, s = max === 0 ? 0 : (max - min) / max;
  if (s < 0.15 && v > 0.9) return 'white';
  if (s < 0.45 || v < 0.45) return null;
  let h;
  const d = max - min;
  if (max === r) h = (60 * ((g - b) / d) + 360) % 360;
  else if (max === g) h = 60 * ((b - r) / d) + 120;
  else h = 60 * ((r - g) / d) + 240;
  if (h >= 345 || h < 15) return 'red';
  if (h < 40) return 'orange';
  if (h < 66) return 'yellow';
  if (h >= 75 && h < 160) return 'green';
  if (h >= 185 && h < 235) return 'blue';
  if (h >= 250 && h < 300) return 'purple';
  return null;
}

// Within a per-channel tolerance of an exact colour.
export function near([r, g, b], [R, G, B], tolerance) {
  return Math.abs(r - R) <= tolerance && Math.abs(g - G) <= tolerance && Math.abs(b - B) <= tolerance;
}
