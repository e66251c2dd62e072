// Two (or more) builds of the page side by side: fresh loads of each in turn, in one headless
// Chromium, so that a busy machine weighs on all of them alike. Prints each load's steps
// (window.mmMarks, ms from navigation) and, per page, the median of the first frame, its range,
// and the medians of the steps from the runtime's start to the first frame.
// Serve each build first (node tools/web/serve.mjs DIR 0 prints its address).
// Usage: node tools/web/compare-start.mjs ROUNDS PAGE_URL...
import { firstFrame, launch, serviceWorkerKept } from "./chromium.mjs";

const [rounds, ...urls] = process.argv.slice(2);
if (!(Number(rounds) > 0) || urls.length === 0) throw new Error("usage: compare-start.mjs ROUNDS PAGE_URL...");
const browser = await launch();
const loads = urls.map(() => []);
for (let i = 0; i < Number(rounds); i++)
  for (const [k, url] of urls.entries()) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
    const page = await context.newPage();
    await page.goto(url);
    await firstFrame(page);
    const load = await page.evaluate(() => {
      const marks = Object.entries(window.mmMarks ?? {}).map(([step, at]) => [step, Math.round(at)]);
      return { ...Object.fromEntries(marks), booted: Math.round(window.mmReadyAt), firstFrame: Math.round(window.mmFirstFrameAt) };
    });
    loads[k].push(load);
    console.log(k, JSON.stringify(load));
    // As on a first visit, the service worker keeps its copy before the next load.
    await serviceWorkerKept(page);
    await context.close();
  }
await browser.close();

const median = (values) => {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
};
for (const [k, list] of loads.entries()) {
  const first = list.map((l) => l.firstFrame).sort((a, b) => a - b);
  const step = (a, b) => median(list.map((l) => l[b] - l[a]));
  console.log(`${k} ${urls[k]}: first frame median ${median(first)} ms (${first[0]}-${first[first.length - 1]}: ${first.join(" ")});` +
    ` runtime up ${median(list.map((l) => l.runtime))}, then renderer ${step("context", "renderer")},` +
    ` boot ${step("renderer", "booted")}, first frame ${step("booted", "firstFrame")}`);
}
