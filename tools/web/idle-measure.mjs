// What the page costs while nothing moves, and how soon its menu comes: for each build (URL), in
// turn over ROUNDS rounds in one browser, a fresh load on a 360 x 800 phone at a pixel ratio of 3:
// - menu: ms from the game's first drawn frame to the menu shown (the cover lifted), on localhost
//   and with the CPU slowed 4x;
// - on the idle menu, over 3 s after it settled: the animation frames, the frames that drew
//   (any WebGL draw call), and the CPU time of all the browser's processes (GPU process included);
// - the canvas's drawing buffer and the console's debug lines up to then.
// Usage: node tools/web/idle-measure.mjs ROUNDS URL...
import { launch, processSeconds } from "./chromium.mjs";

const [rounds, ...urls] = process.argv.slice(2);
const browser = await launch();

// The CPU seconds of every process this script started (the browser and all below it).
const browserCpu = () => Object.values(processSeconds()).reduce((sum, s) => sum + s, 0);

async function load(url, slow) {
  const context = await browser.newContext({ viewport: { width: 360, height: 800 }, deviceScaleFactor: 3 });
  await context.addInitScript(() => {
    window.mmFrames = 0, window.mmDrawnFrames = 0;
    let drew = false;
    for (const name of ["drawElements", "drawArrays"]) {
      const original = WebGLRenderingContext.prototype[name];
      WebGLRenderingContext.prototype[name] = function (...a) { drew = true; return original.apply(this, a); };
    }
    const step = () => { window.mmFrames++; if (drew) window.mmDrawnFrames++; drew = false; requestAnimationFrame(step); };
    requestAnimationFrame(step);
  });
  const page = await context.newPage();
  let debugLines = 0;
  page.on("console", (m) => { if (m.type() === "debug") debugLines++; });
  if (slow) {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  }
  await page.goto(url);
  await page.waitForFunction(() => window.mmMenuAt !== undefined, null, { timeout: 60000 });
  const menu = await page.evaluate(() => window.mmMenuAt - window.mmFirstFrameAt);
  const result = { menu: Math.round(menu) };
  if (!slow) {
    await page.waitForTimeout(2000);
    const before = await page.evaluate(() => [window.mmFrames, window.mmDrawnFrames]);
    const cpu0 = browserCpu();
    await page.waitForTimeout(3000);
    const cpu1 = browserCpu();
    const after = await page.evaluate(() => [window.mmFrames, window.mmDrawnFrames]);
    result.framesPerSecond = (after[0] - before[0]) / 3;
    result.drawnPerSecond = (after[1] - before[1]) / 3;
    result.browserCpuShare = +((cpu1 - cpu0) / 3).toFixed(3);
    result.buffer = await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
    result.debugLines = debugLines;
  }
  await context.close();
  return result;
}

const results = urls.map(() => []);
for (let r = 0; r < Number(rounds); r++)
  for (let i = 0; i < urls.length; i++) {
    const fast = await load(urls[i], false);
    const slow = await load(urls[i], true);
    results[i].push({ ...fast, menuAt4x: slow.menu });
  }
await browser.close();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (let i = 0; i < urls.length; i++) {
  const rs = results[i];
  const pick = (k) => rs.map((x) => x[k]);
  console.log(urls[i]);
  console.log(`  menu after the first frame: median ${median(pick("menu"))} ms (${pick("menu").join(", ")}); at 4x CPU ${median(pick("menuAt4x"))} ms (${pick("menuAt4x").join(", ")})`);
  console.log(`  idle menu: ${median(pick("framesPerSecond")).toFixed(1)} frames/s, ${median(pick("drawnPerSecond")).toFixed(1)} drawn/s, browser CPU ${(100 * median(pick("browserCpuShare"))).toFixed(0)} % of a core (${pick("browserCpuShare").map((x) => (100 * x).toFixed(0)).join(", ")})`);
  console.log(`  drawing buffer ${rs[0].buffer}; console debug lines up to the idle menu: ${median(pick("debugLines"))}`);
}
