// Loads the page N times in headless Chromium from the local server and prints, per load, the
// milliseconds from navigation to the game having booted (content read, scene loaded) and to the game's first drawn frame.
// Usage: node tests/web/first_frame.mjs PAGE_URL [N]
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";

const [url, count = "7"] = process.argv.slice(2);
const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const args = ["--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--no-first-run", "--disable-quic"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath, args, headless: true });
const loads = [];
for (let i = 0; i < Number(count); i++) {
  // A fresh context each time: nothing cached, as on a first visit.
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.mmFirstFrameAt !== undefined, null, { timeout: 30000 });
  loads.push(await page.evaluate(() => {
    const at = (name) => { const e = performance.getEntriesByType("resource").find((r) => r.name.endsWith(name)); return e ? Math.round(e.responseEnd) : null; };
    const marks = Object.fromEntries(Object.entries(window.mmMarks ?? {}).map(([k, v]) => [k, Math.round(v)]));
    return { html: Math.round(performance.getEntriesByType("navigation")[0].responseEnd), js: at("game.js"), wasm: at("game.wasm"),
             data: at("game.data"), ...marks, booted: Math.round(window.mmReadyAt), firstFrame: Math.round(window.mmFirstFrameAt) };
  }));
  // The service worker keeps its copy after the first frame; what that costs counts to the visit.
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((r) => setTimeout(r, 300))));
  await context.close();
}
await browser.close();
console.log(JSON.stringify(loads));
