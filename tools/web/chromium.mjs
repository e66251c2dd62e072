// What the browser scripts (tests/web and tools/web) share: the system's headless Chromium launched
// with the same switches every time, and the game's page read and played through the calls its wasm
// exports (Module._mm_*), the answers JSON text.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import assert from "node:assert/strict";

// Debian's Chromium (playwright-core downloads no browser), quiet: no updates, sync or QUIC, and no
// sandbox as root (a container). `extra` switches come last.
export function launch(extra = []) {
  const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
  const args = ["--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", "--disable-quic"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath, args: [...args, ...extra], headless: true });
}

export const snapshot = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_snapshot())));
export const screen = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_screen())));
// An export that takes one argument, such as _mm_area_center(i) or _mm_road_center(r).
export const call = (page, fn, arg) => page.evaluate(([f, a]) => JSON.parse(Module.UTF8ToString(Module[f](a))), [fn, arg]);
// Where the named button is on the game's screen, null where it is not shown.
export const buttonAt = (page, name) =>
  page.evaluate((n) => JSON.parse(Module.ccall("mm_button_center", "string", ["string"], [n])), name);

// A point of the game's screen (device pixels, origin the column's bottom left) as a CSS point of
// the page (origin top left).
export async function toPage(page, [x, y]) {
  const s = await screen(page);
  const [cx, cy] = s.column, [dw, dh] = s.drawable;
  return { x: ((x + cx) / dw) * s.css[0], y: ((dh - (y + cy)) / dh) * s.css[1] };
}

// The game's state once `check` holds, asked every 50 ms for `seconds`; the error names what was
// awaited and the first `shown` characters of the state last seen.
export async function until(page, what, check, seconds = 15, shown = 400) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await snapshot(page).catch(() => null);
    if (last && check(last)) return last;
    await page.waitForTimeout(50);
  }
  throw new Error(`waited ${seconds} s for ${what}; the game's state: ${JSON.stringify(last)?.slice(0, shown)}`);
}

// The menu shown: the page's cover lifted (within `coverMs`) and the game in its main menu, awaited
// with `wait` (a script's own `until`).
export async function ready(page, coverMs = 20000, wait = until) {
  await page.waitForFunction(() => document.getElementById("cover").style.display === "none", null, { timeout: coverMs });
  return wait(page, "the main menu", (s) => s.state === "MainMenu");
}

// One of the tests' checks: `body(page, context)` in a fresh context of `options`; it passes when
// the body throws nothing and the page raised no error. Prints "ok   NAME" or "FAIL NAME" with why
// (then calls `failed`), and returns whether it passed.
export async function checkPage(browser, name, options, body, failed = () => {}) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  try {
    await body(page, context);
    assert.deepEqual(problems, [], "errors on the page");
    console.log(`ok   ${name}`);
    return true;
  } catch (e) {
    console.log(`FAIL ${name}\n     ${e.message.split("\n").join("\n     ")}`);
    failed();
    return false;
  } finally {
    await context.close();
  }
}

// For the measuring scripts: the game's state once `check` holds, asked `tries` times 50 ms apart.
export async function poll(page, check, tries, fails) {
  for (let i = 0; i < tries; i++) {
    const s = await snapshot(page).catch(() => null);
    if (s && check(s)) return s;
    await page.waitForTimeout(50);
  }
  throw new Error(fails);
}

export const firstFrame = (page) => page.waitForFunction(() => window.mmFirstFrameAt !== undefined, null, { timeout: 30000 });
// The service worker keeps its copy after the first frame; what that costs counts to the visit.
export const serviceWorkerKept = (page) =>
  page.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((r) => setTimeout(r, 300))));

// The mouse pressed at `from`, moved to `to` over ten frames or so and let go there.
export async function mouseDrag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= 10; i++) {
    await page.mouse.move(from.x + ((to.x - from.x) * i) / 10, from.y + ((to.y - from.y) * i) / 10);
    await page.waitForTimeout(30);
  }
  await page.mouse.up();
}

// Eggs bought on areas 0 and 1 by mouse; `wait(check)` waits for the game's state.
export async function buyEggs(page, wait) {
  for (const i of [0, 1]) {
    const at = await toPage(page, await call(page, "_mm_area_center", i));
    await page.mouse.click(at.x, at.y);
    await wait((s) => s.areas[i].piece);
  }
}

// From the main menu, by mouse: PLAY, two eggs bought, merged, and the merged one sent down road 0.
export async function playFirstLessons(page, wait) {
  const play = await toPage(page, await buttonAt(page, "Start Button"));
  await page.mouse.click(play.x, play.y);
  await wait((s) => s.state === "Gameplay" && s.tutorial.fingerShown);
  await buyEggs(page, wait);
  await mouseDrag(page, await toPage(page, await call(page, "_mm_area_center", 0)), await toPage(page, await call(page, "_mm_area_center", 1)));
  await wait((s) => s.areas[1].piece?.level === 2);
  await mouseDrag(page, await toPage(page, await call(page, "_mm_area_center", 1)), await toPage(page, await call(page, "_mm_road_center", 0)));
  await wait((s) => s.units.some((u) => u.side === "player"));
}

// The animation frames over `ms`: { frames, seconds }.
export const countFrames = (page, ms) => page.evaluate((ms) => new Promise((done) => {
  let frames = 0;
  const start = performance.now();
  const step = (t) => {
    frames++;
    if (t - start < ms) requestAnimationFrame(step);
    else done({ frames, seconds: (t - start) / 1000 });
  };
  requestAnimationFrame(step);
}), ms);

// The mean milliseconds of the game's own frame (update and draw) since the call before, to 0.01.
export const frameCostMs = async (page) => Math.round(100 * (await page.evaluate(() => Module._mm_frame_cost()))) / 100;

const tick = 100;  // clock ticks a second (USER_HZ)
// The CPU seconds so far of the processes this script started (the browser and all below it), by
// Chromium's process type (its --type: renderer, gpu-process, ...; "browser" for the one without).
export function processSeconds() {
  const stats = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
      stats.set(Number(name), { ppid: Number(fields[1]), cpu: (Number(fields[11]) + Number(fields[12])) / tick });
    } catch { /* gone */ }
  }
  const root = process.pid;
  const seconds = {};
  for (const [pid, s] of stats) {
    if (pid === root) continue;
    for (let p = pid, n = 0; p && n < 10; p = stats.get(p)?.ppid, n++)
      if (p === root) {
        let type = "browser";
        try {
          type = (readFileSync(`/proc/${pid}/cmdline`, "utf8").match(/--type=([a-z-]+)/) || [])[1] ?? type;
        } catch { /* gone */ }
        seconds[type] = (seconds[type] || 0) + s.cpu;
        break;
      }
  }
  return seconds;
}
// The CPU milliseconds a frame of the page's renderer process and of the GPU process (where software
// WebGL draws), between two processSeconds().
export function cpuMsPerFrame(before, after, frames) {
  const ms = {};
  for (const type of ["renderer", "gpu-process"])
    ms[type] = Math.round((10 * 1000 * ((after[type] || 0) - (before[type] || 0))) / frames) / 10;
  return ms;
}
