// Pictures of the page in headless Chromium on phones, a tablet and a laptop (which shows the game in
// a portrait column), each after the same few touches (PLAY, two eggs bought, merged, sent down a
// road), into OUT/page-WxH.png (device pixels).
// Usage: node tools/web/screenshots.mjs PAGE_URL OUT
import { join } from "node:path";
import { buyEggs, firstFrame, launch, playFirstLessons, poll } from "./chromium.mjs";

const [url, out] = process.argv.slice(2);
// Device pixels and CSS pixels to device pixels: phones at 2 or 3, a tablet at 2, a laptop at 1.
const screens = [[1080, 1920, 2], [1080, 2400, 2], [1536, 2048, 2], [1080, 2400, 3], [1280, 720, 1]];
const browser = await launch();

for (const [w, h, scale] of screens) {
  const context = await browser.newContext({ viewport: { width: w / scale, height: h / scale }, deviceScaleFactor: scale });
  const page = await context.newPage();
  const state = (check) => poll(page, check, 300, "the page did not get where the pictures are taken");
  await page.goto(url + "?record");  // frames of exactly 1/60 s, settings in memory
  await firstFrame(page);
  await state((s) => s.state === "MainMenu");
  await playFirstLessons(page, state);
  await buyEggs(page, state);
  await page.waitForTimeout(1500);
  await page.evaluate(() => Module._mm_record_hold(1));
  await page.waitForTimeout(200);
  const file = join(out, `page-${w}x${h}${scale === 3 ? "@3" : ""}.png`);
  await page.screenshot({ path: file });
  console.log(file);
  await context.close();
}
await browser.close();
