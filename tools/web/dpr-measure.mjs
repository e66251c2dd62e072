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
import { countFrames, cpuMsPerFrame, firstFrame, frameCostMs, launch, playFirstLessons, poll, processSeconds, screen as readScreen,
  snapshot as readSnapshot } from "./chromium.mjs";

const [roundsArg, ...urls] = process.argv.slice(2);
const [, cssW, cssH, ratio] = (process.env.MM_SCREEN || "360x800@3").match(/^(\d+)x(\d+)@([\d.]+)$/);
const seconds = Number(process.env.MM_SECONDS || 4);
const browser = await launch();

async function measure(url, round) {
  const context = await browser.newContext({ viewport: { width: Number(cssW), height: Number(cssH) }, deviceScaleFactor: Number(ratio) });
  const page = await context.newPage();
  const snapshot = () => readSnapshot(page).catch(() => null);
  const screen = () => readScreen(page);
  const until = (check) => poll(page, check, 400, "the page did not get there");
  await page.goto(url);
  await firstFrame(page);
  await until((s) => s.state === "MainMenu");
  await playFirstLessons(page, until);
  await page.evaluate(() => Module._mm_spawn_enemies(4));
  const ways = (await page.evaluate(() => typeof Module._mm_set_scene_budget === "function")) ? [1, 0] : [null];
  for (const way of ways) {
    if (way !== null) {
      await page.evaluate((w) => Module._mm_set_scene_budget(w), way);
      await page.waitForTimeout(300);
    }
    await frameCostMs(page);
    const cpuBefore = processSeconds();
    const result = await countFrames(page, seconds * 1000);
    const gameMs = await frameCostMs(page);
    const cpuAfter = processSeconds();
    const s = await screen(), state = await snapshot();
    console.log(JSON.stringify({ url, round, budget: way === null ? "the page's own" : way ? "on" : "off",
      drawable: s.drawable, scene: s.scene ?? s.drawable, units: state?.units.length, state: state?.state,
      fps: Math.round((10 * result.frames) / result.seconds) / 10, gameMs, cpuMsPerFrame: cpuMsPerFrame(cpuBefore, cpuAfter, result.frames) }));
  }
  await context.close();
}

for (let round = 1; round <= Number(roundsArg); round++)
  for (const url of urls) await measure(url, round);
await browser.close();
