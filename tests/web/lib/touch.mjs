// A child's finger: taps through Playwright's touchscreen, drags as raw touch events over the
// DevTools protocol (touchStart, a touchMove per step, touchEnd), paced like a real drag.
import { sleep } from './browser.mjs';

export async function touchDriver(page) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 6, radiusY: 6, force: 1 }];
  return {
    async tap(p) {
      await page.touchscreen.tap(p.x, p.y);
    },
    async drag(from, to, { seconds = 0.5, steps = 20 } = {}) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
      // A few frames held still first, as a finger lands before it moves.
      await sleep(80);
      for (let i = 1; i <= steps; ++i) {
        const t = i / steps;
        await cdp.send('Input.dispatchTouchEvent', {
          type: 'touchMove',
          touchPoints: point({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }),
        });
        await sleep((seconds * 1000) / steps);
      }
      await sleep(80);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    },
    async detach() {
      await cdp.detach().catch(() => {});
    },
  };
}
