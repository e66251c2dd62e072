// The page with a crowd, in headless Chromium with the CPU slowed (a phone): a 540 x 1170 drawing
// buffer, PLAY, the first lesson played (an egg bought, merged, sent down a road), then enemies
// sent down every road (mm_spawn_enemies) until the board holds each crowd of UNITS in turn; at
// each, the animation frames a second over a few seconds and the mean milliseconds of the game's
// own frame (update and draw, wasm and its GL calls), and the CPU time a frame of the page's
// renderer process and of the GPU process (where software WebGL draws). A page that can switch
// how it draws the moving shapes (mm_set_moving: instanced, in uniform slots, gathered on the
// CPU) is measured each way at each crowd, in turn.
// Prints one JSON line a crowd and way (with a page that tells them, the steps a frame and the
// milliseconds a frame of deciding and drawing the picture, drawMs: the rest of gameMs is play).
// Usage: node tools/web/crowd-measure.mjs PAGE_URL [UNITS=114,317] [CPU_SLOWDOWN=4] [SECONDS=4]
// With MM_PROFILE=N, the N functions of most self time over each crowd's measured seconds too (a
// build linked with --profiling-funcs names the wasm ones).
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";

const [url, unitList = "114,317", slowdown = "4", seconds = "4"] = process.argv.slice(2);
const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const args = ["--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--no-first-run", "--disable-quic"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath, args, headless: true });
// CPU seconds so far of this browser's processes of each type (the page's renderer, the GPU
// process where software WebGL draws), from /proc.
const tick = 100;
function processSeconds() {
  const seconds = {};
  const out = execFileSync("sh", ["-c", "ps -eo pid=,args= | grep -- '--type=' | grep -v grep || true"]).toString();
  for (const line of out.trim().split("\n")) {
    if (!line.trim()) continue;
    const pid = line.trim().split(/\s+/)[0];
    const type = (line.match(/--type=([a-z-]+)/) || [])[1];
    if (!type || !line.includes(executablePath.split("/").pop())) continue;
    try {
      const stat = execFileSync("cat", [`/proc/${pid}/stat`]).toString().split(") ")[1].split(" ");
      seconds[type] = (seconds[type] || 0) + (Number(stat[11]) + Number(stat[12])) / tick;
    } catch {}
  }
  return seconds;
}
const context = await browser.newContext({ viewport: { width: 540, height: 1170 }, deviceScaleFactor: 1 });
const page = await context.newPage();

const snapshot = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_snapshot()))).catch(() => null);
const call = (fn, arg) => page.evaluate(([f, a]) => JSON.parse(Module.UTF8ToString(Module[f](a))), [fn, arg]);
async function toPage([x, y]) {
  const s = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_screen())));
  return { x: (x / s.world[0]) * s.css[0], y: ((s.world[1] - y) / s.world[1]) * s.css[1] };
}
async function until(check) {
  for (let i = 0; i < 400; i++) {
    const s = await snapshot();
    if (s && check(s)) return s;
    await page.waitForTimeout(50);
  }
  throw new Error("the page did not get there");
}
async function drag(from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= 10; i++) {
    await page.mouse.move(from.x + ((to.x - from.x) * i) / 10, from.y + ((to.y - from.y) * i) / 10);
    await page.waitForTimeout(30);
  }
  await page.mouse.up();
}

await page.goto(url);
await page.waitForFunction(() => window.mmFirstFrameAt !== undefined, null, { timeout: 30000 });
await until((s) => s.state === "MainMenu");
const play = await toPage(await page.evaluate(() => JSON.parse(Module.ccall("mm_button_center", "string", ["string"], ["Start Button"]))));
await page.mouse.click(play.x, play.y);
await until((s) => s.state === "Gameplay" && s.tutorial.fingerShown);
for (const i of [0, 1]) {
  const at = await toPage(await call("_mm_area_center", i));
  await page.mouse.click(at.x, at.y);
  await until((s) => s.areas[i].piece);
}
await drag(await toPage(await call("_mm_area_center", 0)), await toPage(await call("_mm_area_center", 1)));
await until((s) => s.areas[1].piece?.level === 2);
await drag(await toPage(await call("_mm_area_center", 1)), await toPage(await call("_mm_road_center", 0)));
await until((s) => s.units.some((u) => u.side === "player"));

const cdp = await context.newCDPSession(page);
await cdp.send("Emulation.setCPUThrottlingRate", { rate: Number(slowdown) });
for (const wanted of unitList.split(",").map(Number)) {
  // Enemies down every road while the crowd is short of the number, a few at a time (the match
  // ends if they take too long).
  for (let tries = 0; tries < 600; tries++) {
    const s = await snapshot();
    if (!s || s.state !== "Gameplay") throw new Error(`the match ended at ${s?.units.length} units`);
    if (s.units.length >= wanted) break;
    await page.evaluate((n) => Module._mm_spawn_enemies(n), Math.min(12, Math.ceil((wanted - s.units.length) / 3)));
    await page.waitForTimeout(50);
  }
  const ways = await page.evaluate(() => typeof Module._mm_set_moving === "function") ? (process.env.MM_WAYS || "-1,0,1,2").split(",").map(Number) : [null];
  for (const way of ways) {
  if (way !== null) {
    await page.evaluate((w) => Module._mm_set_moving(w), way);
    await page.waitForTimeout(300);
  }
  await page.evaluate(() => Module._mm_frame_cost());
  const split = () => page.evaluate(() => typeof Module._mm_frame_split === "function" ? JSON.parse(Module.UTF8ToString(Module._mm_frame_split())) : null);
  await split();
  const cpuBefore = processSeconds();
  const profile = Number(process.env.MM_PROFILE || 0);
  if (profile) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.start");
  }
  const result = await page.evaluate((ms) => new Promise((done) => {
    let frames = 0;
    const start = performance.now();
    const step = (t) => {
      frames++;
      if (t - start < ms) requestAnimationFrame(step);
      else done({ frames, seconds: (t - start) / 1000 });
    };
    requestAnimationFrame(step);
  }), Number(seconds) * 1000);
  const gameMs = Math.round(100 * (await page.evaluate(() => Module._mm_frame_cost()))) / 100;
  const parts = await split();
  const cpuAfter = processSeconds();
  const cpuMsPerFrame = {};
  for (const type of ["renderer", "gpu-process"])
    cpuMsPerFrame[type] = Math.round((10 * 1000 * ((cpuAfter[type] || 0) - (cpuBefore[type] || 0))) / result.frames) / 10;
  if (profile) {
    const { profile: p } = await cdp.send("Profiler.stop");
    const self = new Map();
    const dt = new Map();
    p.samples.forEach((id, i) => dt.set(id, (dt.get(id) || 0) + (p.timeDeltas[i] || 0)));
    let total = 0;
    for (const n of p.nodes) {
      const name = n.callFrame.functionName || `(${n.callFrame.url.split("/").pop()})`;
      const us = dt.get(n.id) || 0;
      total += us;
      self.set(name, (self.get(name) || 0) + us);
    }
    const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, profile);
    for (const [name, us] of top) console.error(`${((100 * us) / total).toFixed(1)}%\t${name}`);
  }
  const s = await snapshot();
  console.log(JSON.stringify({ wanted, units: s?.units.length, cpuSlowdown: Number(slowdown), way: ["instanced", "slots", "gathered"][way] ?? "the page's own",
    fps: Math.round((10 * result.frames) / result.seconds) / 10, gameMs,
    ...(parts && { stepsPerFrame: Math.round(100 * parts[0]) / 100, drawMs: Math.round(100 * parts[1]) / 100 }), cpuMsPerFrame, state: s?.state }));
  }
}
await browser.close();
