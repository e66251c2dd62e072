// What the page's pixels cost at a phone's pixel ratio, in headless Chromium: a 360 x 800 phone at
// 3 (a 1080 x 2400 drawing buffer), PLAY, the first lesson played (an egg bought, merged, sent
// down a road) and a few enemies sent down every road, so that every frame is drawn; then, over a
// few seconds, the animation frames a second, the mean milliseconds of the game's own frame
// (update and draw, wasm and its GL calls) and the CPU time a frame of the page's renderer process
// and of the GPU process (where software WebGL draws, as a phone's GPU would). Each page in turn,
// ROUNDS times, each in a fresh browser context; a page that can draw its scene without the pixel
// budget (mm_set_scene_budget) is measured both ways.
// Prints one JSON line a page, way and round.
// Usage: node tools/web/dpr-measure.mjs ROUNDS URL... (MM_SCREEN=360x800@3, MM_SECONDS=4)
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";

const [roundsArg, ...urls] = process.argv.slice(2);
const [, cssW, cssH, ratio] = (process.env.MM_SCREEN || "360x800@3").match(/^(\d+)x(\d+)@([\d.]+)$/);
const seconds = Number(process.env.MM_SECONDS || 4);
const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const args = ["--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--no-first-run", "--disable-quic"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const tick = 100;
// CPU seconds so far of this browser's processes of each type (other browsers on the machine left
// out: the processes under the one launched with this script's marker), from /proc.
const marker = `--mm-dpr-measure=${process.pid}`;
args.push(marker);
function processSeconds() {
  const seconds = {};
  const rows = execFileSync("ps", ["-eo", "pid=,ppid=,args="]).toString().trim().split("\n").map((line) => {
    const [pid, ppid, ...rest] = line.trim().split(/\s+/);
    return { pid, ppid, args: rest.join(" ") };
  });
  const ours = new Set(rows.filter((r) => r.args.includes(marker)).map((r) => r.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const r of rows) if (!ours.has(r.pid) && ours.has(r.ppid)) ours.add(r.pid), (grew = true);
  }
  for (const r of rows) {
    const type = (r.args.match(/--type=([a-z-]+)/) || [])[1];
    if (!type || !ours.has(r.pid)) continue;
    try {
      const stat = execFileSync("cat", [`/proc/${r.pid}/stat`]).toString().split(") ")[1].split(" ");
      seconds[type] = (seconds[type] || 0) + (Number(stat[11]) + Number(stat[12])) / tick;
    } catch {}
  }
  return seconds;
}

const browser = await chromium.launch({ executablePath, args, headless: true });

async function measure(url, round) {
  const context = await browser.newContext({ viewport: { width: Number(cssW), height: Number(cssH) }, deviceScaleFactor: Number(ratio) });
  const page = await context.newPage();
  const snapshot = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_snapshot()))).catch(() => null);
  const call = (fn, arg) => page.evaluate(([f, a]) => JSON.parse(Module.UTF8ToString(Module[f](a))), [fn, arg]);
  const screen = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_screen())));
  async function toPage([x, y]) {
    const s = await screen();
    const [cx, cy] = s.column, [dw, dh] = s.drawable;
    return { x: ((x + cx) / dw) * s.css[0], y: ((dh - (y + cy)) / dh) * s.css[1] };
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
  await page.evaluate(() => Module._mm_spawn_enemies(4));
  const ways = (await page.evaluate(() => typeof Module._mm_set_scene_budget === "function")) ? [1, 0] : [null];
  for (const way of ways) {
    if (way !== null) {
      await page.evaluate((w) => Module._mm_set_scene_budget(w), way);
      await page.waitForTimeout(300);
    }
    await page.evaluate(() => Module._mm_frame_cost());
    const cpuBefore = processSeconds();
    const result = await page.evaluate((ms) => new Promise((done) => {
      let frames = 0;
      const start = performance.now();
      const step = (t) => {
        frames++;
        if (t - start < ms) requestAnimationFrame(step);
        else done({ frames, seconds: (t - start) / 1000 });
      };
      requestAnimationFrame(step);
    }), seconds * 1000);
    const gameMs = Math.round(100 * (await page.evaluate(() => Module._mm_frame_cost()))) / 100;
    const cpuAfter = processSeconds();
    const cpuMsPerFrame = {};
    for (const type of ["renderer", "gpu-process"])
      cpuMsPerFrame[type] = Math.round((10 * 1000 * ((cpuAfter[type] || 0) - (cpuBefore[type] || 0))) / result.frames) / 10;
    const s = await screen(), state = await snapshot();
    console.log(JSON.stringify({ url, round, budget: way === null ? "the page's own" : way ? "on" : "off",
      drawable: s.drawable, scene: s.scene ?? s.drawable, units: state?.units.length, state: state?.state,
      fps: Math.round((10 * result.frames) / result.seconds) / 10, gameMs, cpuMsPerFrame }));
  }
  await context.close();
}

for (let round = 1; round <= Number(roundsArg); round++)
  for (const url of urls) await measure(url, round);
await browser.close();
