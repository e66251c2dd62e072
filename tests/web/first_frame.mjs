// Loads the page N times in headless Chromium from the local server and prints, per load, the
// milliseconds from navigation to the game having booted (content read, scene loaded) and to the game's first drawn frame.
// Usage: node tests/web/first_frame.mjs PAGE_URL [N]
import { firstFrame, launch, serviceWorkerKept } from "../../tools/web/chromium.mjs";

const [url, count = "7"] = process.argv.slice(2);
const browser = await launch();
const loads = [];
for (let i = 0; i < Number(count); i++) {
  // A fresh context each time: nothing cached, as on a first visit.
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  await page.goto(url);
  await firstFrame(page);
  loads.push(await page.evaluate(() => {
    const at = (name) => { const e = performance.getEntriesByType("resource").find((r) => r.name.endsWith(name)); return e ? Math.round(e.responseEnd) : null; };
    const marks = Object.fromEntries(Object.entries(window.mmMarks ?? {}).map(([k, v]) => [k, Math.round(v)]));
    return { html: Math.round(performance.getEntriesByType("navigation")[0].responseEnd), js: at("game.js"), wasm: at("game.wasm"),
             data: at("game.data"), ...marks, booted: Math.round(window.mmReadyAt), firstFrame: Math.round(window.mmFirstFrameAt) };
  }));
  await serviceWorkerKept(page);
  await context.close();
}
await browser.close();
console.log(JSON.stringify(loads));
