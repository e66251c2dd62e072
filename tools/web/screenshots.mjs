// Pictures of the page in headless Chromium on phones, a tablet and a laptop (which shows the game in
// a portrait column), each after the same few touches (PLAY, two eggs bought, merged, sent down a
// road), into OUT/page-WxH.png (device pixels).
// Usage: node tools/web/screenshots.mjs PAGE_URL OUT
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import { join } from "node:path";

const [url, out] = process.argv.slice(2);
// Device pixels and CSS pixels to device pixels: phones at 2 or 3, a tablet at 2, a laptop at 1.
const screens = [[1080, 1920, 2], [1080, 2400, 2], [1536, 2048, 2], [1080, 2400, 3], [1280, 720, 1]];
const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const args = ["--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--no-first-run", "--disable-quic"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath, args, headless: true });

const call = (page, fn, arg) => page.evaluate(([f, a]) => JSON.parse(Module.UTF8ToString(Module[f](a))), [fn, arg]);
async function toPage(page, [x, y]) {
  const s = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_screen())));
  const [cx, cy] = s.column, [dw, dh] = s.drawable;
  return { x: ((x + cx) / dw) * s.css[0], y: ((dh - (y + cy)) / dh) * s.css[1] };
}
async function state(page, check) {
  for (let i = 0; i < 300; i++) {
    const s = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_snapshot()))).catch(() => null);
    if (s && check(s)) return s;
    await page.waitForTimeout(50);
  }
  throw new Error("the page did not get where the pictures are taken");
}
async function drag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= 10; i++) {
    await page.mouse.move(from.x + ((to.x - from.x) * i) / 10, from.y + ((to.y - from.y) * i) / 10);
    await page.waitForTimeout(30);
  }
  await page.mouse.up();
}

for (const [w, h, scale] of screens) {
  const context = await browser.newContext({ viewport: { width: w / scale, height: h / scale }, deviceScaleFactor: scale });
  const page = await context.newPage();
  await page.goto(url + "?record");  // frames of exactly 1/60 s, settings in memory
  await page.waitForFunction(() => window.mmFirstFrameAt !== undefined, null, { timeout: 30000 });
  await state(page, (s) => s.state === "MainMenu");
  const play = await toPage(page, await page.evaluate(() => JSON.parse(Module.ccall("mm_button_center", "string", ["string"], ["Start Button"]))));
  await page.mouse.click(play.x, play.y);
  await state(page, (s) => s.state === "Gameplay" && s.tutorial.fingerShown);
  for (const i of [0, 1]) {
    const at = await toPage(page, await call(page, "_mm_area_center", i));
    await page.mouse.click(at.x, at.y);
    await state(page, (s) => s.areas[i].piece);
  }
  await drag(page, await toPage(page, await call(page, "_mm_area_center", 0)), await toPage(page, await call(page, "_mm_area_center", 1)));
  await state(page, (s) => s.areas[1].piece?.level === 2);
  await drag(page, await toPage(page, await call(page, "_mm_area_center", 1)), await toPage(page, await call(page, "_mm_road_center", 0)));
  await state(page, (s) => s.units.some((u) => u.side === "player"));
  for (const i of [0, 1]) {
    const at = await toPage(page, await call(page, "_mm_area_center", i));
    await page.mouse.click(at.x, at.y);
    await state(page, (s) => s.areas[i].piece);
  }
  await page.waitForTimeout(1500);
  await page.evaluate(() => Module._mm_record_hold(1));
  await page.waitForTimeout(200);
  const file = join(out, `page-${w}x${h}${scale === 3 ? "@3" : ""}.png`);
  await page.screenshot({ path: file });
  console.log(file);
  await context.close();
}
await browser.close();
