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
import { countFrames, cpuMsPerFrame, firstFrame, frameCostMs, launch, playFirstLessons, poll, processSeconds, snapshot as read }
  from "./chromium.mjs";

const [url, unitList = "114,317", slowdown = "4", seconds = "4"] = process.argv.slice(2);
const browser = await launch();
const context = await browser.newContext({ viewport: { width: 540, height: 1170 }, deviceScaleFactor: 1 });
const page = await context.newPage();

const snapshot = () => read(page).catch(() => null);
const until = (check) => poll(page, check, 400, "the page did not get there");

await page.goto(url);
await firstFrame(page);
await until((s) => s.state === "MainMenu");
await playFirstLessons(page, until);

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
  await frameCostMs(page);
  const split = () => page.evaluate(() => typeof Module._mm_frame_split === "function" ? JSON.parse(Module.UTF8ToString(Module._mm_frame_split())) : null);
  await split();
  const cpuBefore = processSeconds();
  const profile = Number(process.env.MM_PROFILE || 0);
  if (profile) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.start");
  }
  const result = await countFrames(page, Number(seconds) * 1000);
  const gameMs = await frameCostMs(page);
  const parts = await split();
  const cpuAfter = processSeconds();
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
    ...(parts && { stepsPerFrame: Math.round(100 * parts[0]) / 100, drawMs: Math.round(100 * parts[1]) / 100 }),
    cpuMsPerFrame: cpuMsPerFrame(cpuBefore, cpuAfter, result.frames), state: s?.state }));
  }
}
await browser.close();
