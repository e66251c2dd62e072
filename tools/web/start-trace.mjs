// Where the page's start goes, from one fresh load in headless Chromium with the browser's tracing
// on: the page's own steps (window.mmMarks: context made, code compiled, content in, runtime up,
// renderer ready, booted, first frame) and, between each step and the next, what the page's main
// thread spent its time on: the wasm functions compiled on their first call, waits for the GPU
// process, script, layout and style, and the rest. Tracing slows the browser a little; the
// proportions are what to read. Writes the whole trace too, for chrome://tracing or Perfetto.
// Usage: node tools/web/start-trace.mjs PAGE_URL [TRACE.json]
import { firstFrame, launch } from "./chromium.mjs";
import { readFileSync } from "node:fs";

const [url, out = "start-trace.json"] = process.argv.slice(2);
const browser = await launch();
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
const page = await context.newPage();
await browser.startTracing(page, { path: out, categories: ["devtools.timeline", "v8", "v8.wasm", "blink", "blink.user_timing", "loading", "navigation", "toplevel", "gpu"] });
await page.goto(url);
await firstFrame(page);
const marks = await page.evaluate(() => ({ ...window.mmMarks, booted: window.mmReadyAt, firstFrame: window.mmFirstFrameAt }));
await browser.stopTracing();
await browser.close();

const events = JSON.parse(readFileSync(out, "utf8")).traceEvents;
const threads = new Map(events.filter((e) => e.ph === "M" && e.name === "thread_name").map((e) => [`${e.pid}:${e.tid}`, e.args.name]));
const start = events.find((e) => e.name === "navigationStart" && JSON.stringify(e.args).includes(url.replace(/\/$/, "")));
if (!start) throw new Error("no navigation to the page in the trace");
const main = events.filter((e) => e.ph === "X" && e.pid === start.pid && threads.get(`${e.pid}:${e.tid}`) === "CrRendererMain");
const at = (e) => (e.ts - start.ts) / 1000;
// The innermost kind wins: a lazy compile inside a script call counts as compiling.
const kinds = [
  ["wasm compiled on first call", (e) => e.name === "wasm.CompileLazy"],
  ["waiting for the GPU process", (e) => /^(GLES2|CommandBuffer)/.test(e.name)],
  ["layout and style", (e) => /^(Layout|UpdateLayoutTree|Document::UpdateStyleAndLayout)$/.test(e.name)],
  ["script and the game's code", (e) => /^(v8\.run|v8\.callFunction|EvaluateScript|FunctionCall|RunMicrotasks)$/.test(e.name)],
  ["other tasks", (e) => e.name === "RunTask"],
];
const steps = Object.entries(marks).filter(([, v]) => typeof v === "number").sort((a, b) => a[1] - b[1]);
let from = 0;
console.log("ms from navigation | step | main thread busy since the step before (ms)");
for (const [name, to] of steps) {
  // Exclusive time per kind: each slice of time goes to the innermost event of a known kind.
  const share = new Map(kinds.map(([k]) => [k, 0]));
  const step = 0.05;
  const inside = main.filter((e) => at(e) < to && at(e) + e.dur / 1000 > from && kinds.some(([, f]) => f(e)));
  for (let t = from; t < to; t += step) {
    let best = null;
    for (const e of inside) {
      if (at(e) > t || at(e) + e.dur / 1000 <= t) continue;
      const kind = kinds.findIndex(([, f]) => f(e));
      if (best === null || kind < best) best = kind;
    }
    if (best !== null) share.set(kinds[best][0], share.get(kinds[best][0]) + step);
  }
  const busy = [...share].filter(([, v]) => v >= 0.5).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(", ");
  console.log(`${to.toFixed(0).padStart(5)} | ${name.padEnd(10)} | ${busy || "idle"}`);
  from = to;
}
console.log(`(trace in ${out})`);
