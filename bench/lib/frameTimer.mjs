// Time from an event on the page to the first frame drawn after it: armed before the action,
// read after it, so that the measure starts in the page, not in the test driving it.

export function armFrameTimer(page, type) {
  return page.evaluate(
    (eventType) =>
      new Promise((armed) => {
        window.__frameTime = new Promise((resolve) => {
          document.addEventListener(
            eventType,
            () => {
              const start = performance.now();
              requestAnimationFrame(() =>
                setTimeout(() => resolve(performance.now() - start), 0),
              );
            },
            { capture: true, once: true },
          );
        });
        armed();
      }),
    type,
  );
}

export const frameTime = (page) => page.evaluate(() => window.__frameTime);
