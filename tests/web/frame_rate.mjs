// Frames a second of the page in headless Chromium (software WebGL) with a 540 x 1170 drawing
// buffer, during a match: PLAY, the lessons played (eggs bought, merged, sent down a road), then
// the animation frames counted over a few seconds, with the mean milliseconds the game's own frame
// took (update and draw). Prints {"fps", "frames", "seconds", "gameMs", "drawingBuffer", "units"}.
// Usage: node tests/web/frame_rate.mjs PAGE_URL [SECONDS]
import { countFrames, firstFrame, frameCostMs, launch, playFirstLessons, poll, snapshot } from "../../tools/web/chromium.mjs";

const [url, seconds = "5"] = process.argv.slice(2);
const browser = await launch();
const context = await browser.newContext({ viewport: { width: 540, height: 1170 }, deviceScaleFactor: 1 });
const page = await context.newPage();
const until = (check) => poll(page, check, 400, "the page did not get into a match");

await page.goto(url);
await firstFrame(page);
await until((s) => s.state === "MainMenu");
const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
await playFirstLessons(page, until);
await frameCostMs(page);
const result = await countFrames(page, Number(seconds) * 1000);
const gameMs = await frameCostMs(page);
const units = (await snapshot(page)).units.length;
await browser.close();
console.log(JSON.stringify({ fps: Math.round((10 * result.frames) / result.seconds) / 10, ...result, gameMs, drawingBuffer: size, units }));
