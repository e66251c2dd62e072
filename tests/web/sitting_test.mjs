// A sitting played by touch on the page, with uneven frame pacing (the CPU throttled at rates that
// change as it plays, random waits between gestures), saved with the pause panel's "SAVE THIS
// SITTING", then replayed by the native runner and by the runner under node: every digest the
// recording holds must match (the runner stops at the first that does not), and both replays give
// the same trace. Also: at 12x throttling each frame runs the game time its wall time owes, up to
// 0.1 s. Usage: node tests/web/sitting_test.mjs PAGE_URL NATIVE_BUILD_DIR [SECONDS]
// (MM_SOAK_SEED picks the random play; the node runner is build/web/mergemarch-headless.js.)
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import assert from "node:assert/strict";
import { checkPage, launch, ready as readyWith, snapshot, toPage, until as untilShown } from "../../tools/web/chromium.mjs";

const [url, nativeDir, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 12);
let seed = Number(process.env.MM_SOAK_SEED || Date.now() % 100000);
const seedShown = seed;
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
const between = (lo, hi) => lo + Math.floor(random() * (hi - lo + 1));

const browser = await launch();

const until = (page, what, check, limit = 30) => untilShown(page, what, check, limit, 300);
const point = async (page, fn, arg) => {
  const at = await page.evaluate(([f, a]) => JSON.parse(Module.ccall(f, "string", typeof a === "string" ? ["string"] : ["number"], [a])), [fn, arg]);
  return at ? toPage(page, at) : null;
};
const ready = (page) => readyWith(page, 30000, until);
async function tap(page, at) {
  if (!at) return;
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForTimeout(between(10, 400));
}
async function drag(page, cdp, from, to) {
  if (!from || !to) return;
  const n = between(3, 12);
  const at = (t) => ({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 0 });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(0)] });
  for (let i = 1; i <= n; i++) {
    await page.waitForTimeout(between(5, 60));
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at(i / n)] });
  }
  await page.waitForTimeout(between(5, 80));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await page.waitForTimeout(between(10, 300));
}
function replay(dir, script) {
  const file = join(dir, "sitting.mm");
  writeFileSync(file, script);
  const run = (program, argv, trace) => {
    try {
      execFileSync(program, [...argv, "--memory", "--script", file, "--trace", trace], {
        env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" }, stdio: ["ignore", "pipe", "pipe"] });
    } catch (e) {
      const errors = readFileSync(trace, "utf8").split("\n").filter((l) => l.includes('"kind":"error"'));
      throw new Error(`${program} ${argv.join(" ")}: exit ${e.status} (kept in ${dir}): ${e.stderr}${errors.slice(0, 3).join("\n")}`);
    }
    return readFileSync(trace, "utf8");
  };
  const native = run(join(nativeDir, "mergemarch-headless"), [], join(dir, "native.trace"));
  const node = run("node", ["build/web/mergemarch-headless.js"], join(dir, "node.trace"));
  assert.ok(native === node, `the native and node replays' traces differ (kept in ${dir})`);
}

let failures = 0;
async function check(name, body) {
  const options = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, acceptDownloads: true };
  const passed = await checkPage(browser, name, options, async (page, context) => body(page, await context.newCDPSession(page)));
  if (!passed) failures++;
}

await check(`a sitting by touch at uneven pacing (${seconds} s, seed ${seedShown}) replays natively and under node`, async (page, cdp) => {
  await page.goto(url);
  await ready(page);
  const rates = [];
  const throttle = async () => {
    const rate = [1, 2, 4, 8, 12][between(0, 4)];
    rates.push(rate);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  };
  await throttle();
  await tap(page, await point(page, "mm_button_center", "Start Button"));
  await until(page, "the first lesson", (s) => s.tutorial.caption === "BUY EGG");
  await tap(page, await point(page, "mm_area_center", 0));
  await until(page, "the second lesson", (s) => s.tutorial.caption === "BUY ANOTHER EGG");
  await tap(page, await point(page, "mm_area_center", 1));
  await until(page, "the merge lesson", (s) => s.tutorial.caption === "MERGE EGGS");
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const what = between(0, 9);
    if (what <= 3) await tap(page, await point(page, "mm_area_center", between(0, 7)));
    else if (what <= 5) await drag(page, cdp, await point(page, "mm_area_center", between(0, 7)), await point(page, "mm_area_center", between(0, 7)));
    else if (what <= 7) await drag(page, cdp, await point(page, "mm_area_center", between(0, 7)), await point(page, "mm_road_center", between(0, 2)));
    else if (what === 8) await throttle();
    else {
      await tap(page, await point(page, "mm_button_center", "Pause Button"));
      await tap(page, await point(page, "mm_button_center", "Resume Button"));
    }
  }
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  // Wherever the play ended (a lost or won level, the menu), the pause panel is reached from a match:
  // a level's end panel has no pause button, so it is left by its own button first.
  let s = await snapshot(page);
  if (s.panels.fail || s.panels.success) {
    await tap(page, await point(page, "mm_button_center", s.panels.fail ? "Retry Button" : "Next Level Button"));
    s = await until(page, "the end panel gone", (x) => !x.panels.fail && !x.panels.success, 30).catch(() => s);
  }
  if (s.state !== "Gameplay") {
    await tap(page, await point(page, "mm_button_center", "Start Button"));
    s = await until(page, "a match", (x) => x.state === "Gameplay", 30).catch(() => s);
  }
  await tap(page, await point(page, "mm_button_center", "Pause Button"));
  await until(page, "the pause panel", (x) => x.panels.pause === true);
  const save = await point(page, "mm_button_center", "Save Sitting Button");
  assert.ok(save, "no SAVE THIS SITTING in the pause panel");
  const [download] = await Promise.all([page.waitForEvent("download"), page.touchscreen.tap(save.x, save.y)]);
  const script = readFileSync(await download.path(), "utf8");
  const digests = script.split("\n").filter((l) => l.startsWith("digest ")).length;
  const steps = await page.evaluate(() => Module._mm_sitting_steps());
  assert.ok(digests >= Math.floor(steps / 180) && digests >= 2, `${digests} digests in ${steps} steps:\n${script.slice(0, 400)}`);
  assert.match(script, /^screen 780 1688 /m);
  const dir = mkdtempSync(join(tmpdir(), "mm-sitting-"));
  replay(dir, script);
  rmSync(dir, { recursive: true });
  console.log(`     ${steps} steps, ${script.split("\n").length - 1} lines, ${digests} digests alike; CPU throttled ${rates.join(", ")}x`);
});

// A frame of more than 0.1 s runs six steps (the game slows only below 10 frames a second); a
// shorter one the steps its time owes.
await check("at 12x CPU throttling each frame runs the game time it owes, at most 0.1 s", async (page, cdp) => {
  await page.addInitScript(() => {
    window.mmFrameTimes = [];
    const raf = window.requestAnimationFrame.bind(window);
    // A phone too slow for 10 frames a second: each frame stalls this long before the game's runs.
    window.mmStall = 0;
    window.requestAnimationFrame = (cb) => raf((t) => {
      if (window.mmFrameTimes[window.mmFrameTimes.length - 1] !== t) {
        window.mmFrameTimes.push(t);
        const until = performance.now() + window.mmStall;
        while (performance.now() < until);
      }
      cb(t);
    });
  });
  await page.goto(url);
  await ready(page);
  await tap(page, await point(page, "mm_button_center", "Start Button"));
  await until(page, "the first lesson", (s) => s.tutorial.caption === "BUY EGG");
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 12 });
  await page.waitForTimeout(2000);
  const fast = await page.evaluate(() => [Module._mm_sitting_steps(), window.mmFrameTimes.slice()]);
  await page.evaluate(() => { window.mmStall = 130; });
  await page.waitForTimeout(500);
  const before = await page.evaluate(() => [Module._mm_sitting_steps(), window.mmFrameTimes.length]);
  await page.waitForTimeout(4000);
  const after = await page.evaluate(() => [Module._mm_sitting_steps(), window.mmFrameTimes.slice()]);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  const owedOf = (times) => {
    let owed = 0, wall = 0, long = 0;
    for (let i = 1; i < times.length; i++) {
      const dt = (times[i] - times[i - 1]) / 1000;
      owed += Math.min(dt, 0.1) * 60;
      wall += dt;
      if (dt > 0.1) long++;
    }
    return { owed, wall, long, frames: times.length - 1 };
  };
  const periods = [["throttled 12x", fast[1].slice(-90), null], ["and stalled 130 ms a frame", after[1].slice(before[1] - 1), after[0] - before[0]]];
  for (const [what, times, known] of periods) {
    const o = owedOf(times);
    const ran = known ?? null;
    console.log(`     ${what}: ${o.frames} frames in ${o.wall.toFixed(2)} s, ${o.long} over 0.1 s` +
      (ran === null ? "" : `, ran ${ran} steps (owed ${o.owed.toFixed(0)}; game time ${(ran / 60 / o.wall).toFixed(2)}x wall time)`));
    if (ran === null) continue;
    assert.ok(o.long > o.frames / 2, "the stalled frames were not longer than 0.1 s");
    // The frames counted here may lag the game's by one or two.
    assert.ok(ran >= o.owed * 0.9 - 12, `${ran} steps ran in ${o.frames} frames (${o.wall.toFixed(2)} s) that owed ${o.owed.toFixed(0)}`);
  }
});

// The loading screen runs 56 steps of game time: on a page stalled 130 ms a frame it is over in
// ten frames or so, six steps each; counted as 1/60 s a frame, it took 56.
await check("a page stalled 130 ms a frame runs the loading screen's 56 steps in about ten frames", async (page) => {
  await page.addInitScript(() => {
    window.mmLoad = { frames: 0, first: -1, menu: -1 };
    const raf = window.requestAnimationFrame.bind(window);
    let last = -1;
    window.requestAnimationFrame = (cb) => raf((t) => {
      const fresh = t !== last;
      last = t;
      if (fresh) {
        const until = performance.now() + 130;
        while (performance.now() < until);
      }
      cb(t);
      if (!fresh || window.mmLoad.menu >= 0 || typeof Module === "undefined" || !Module._mm_snapshot) return;
      const s = JSON.parse(Module.UTF8ToString(Module._mm_snapshot()));
      if (!s) return;
      window.mmLoad.frames++;
      if (s.state === "MainMenu") window.mmLoad.menu = window.mmLoad.frames;
    });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.mmLoad.menu >= 0, null, { timeout: 60000 });
  const frames = await page.evaluate(() => window.mmLoad.menu);
  console.log(`     the menu after ${frames} frames of 130 ms`);
  assert.ok(frames <= 20, `the loading screen took ${frames} frames of 130 ms`);
});

await browser.close();
process.exit(failures ? 1 : 0);
