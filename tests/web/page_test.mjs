// The page in the system's headless Chromium: it loads and boots, a tap on PLAY starts the level,
// a bought egg's money and the tutorial's lessons survive a reload, a damaged stored value is set
// aside, a hidden tab pauses the match and a browser without WebGL is told so.
// Usage: node tests/web/page_test.mjs PAGE_URL
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import assert from "node:assert/strict";

const url = process.argv[2];
const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const args = ["--headless", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--no-first-run", "--disable-quic"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath, args, headless: true });

const snapshot = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_snapshot())));
async function until(page, what, check, seconds = 15) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await snapshot(page).catch(() => null);
    if (last && check(last)) return last;
    await page.waitForTimeout(50);
  }
  throw new Error(`waited ${seconds} s for ${what}; the game's state: ${JSON.stringify(last)?.slice(0, 400)}`);
}
// A world screen point (origin bottom left) as a CSS point of the page (origin top left).
async function toPage(page, [x, y]) {
  const s = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_screen())));
  return { x: (x / s.world[0]) * s.css[0], y: ((s.world[1] - y) / s.world[1]) * s.css[1] };
}
async function buttonCenter(page, name) {
  const at = await page.evaluate((n) => JSON.parse(Module.ccall("mm_button_center", "string", ["string"], [n])), name);
  assert.ok(at, `no button "${name}" on screen`);
  return toPage(page, at);
}
async function ready(page) {
  await page.waitForFunction(() => document.getElementById("cover").style.display === "none", null, { timeout: 20000 });
  return until(page, "the main menu", (s) => s.state === "MainMenu");
}

let failures = 0;
async function check(name, body) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(String(e)));
  const warnings = [];
  page.on("console", (m) => warnings.push(m.text()));
  try {
    await body(page, warnings);
    assert.deepEqual(problems, [], "errors on the page");
    console.log(`ok   ${name}`);
  } catch (e) {
    failures++;
    console.log(`FAIL ${name}\n     ${e.message.split("\n").join("\n     ")}`);
  } finally {
    await context.close();
  }
}

await check("the page boots into the main menu with a drawing buffer in device pixels", async (page) => {
  await page.goto(url);
  const s = await ready(page);
  assert.equal(s.level.started, false);
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [780, 1688]);
});

await check("a tap on PLAY starts the level; money and lessons survive a reload", async (page) => {
  await page.goto(url);
  await ready(page);
  const play = await buttonCenter(page, "Start Button");
  await page.touchscreen.tap(play.x, play.y);
  await until(page, "the level to start", (s) => s.state === "Gameplay" && s.level.started === true);
  // The tutorial's finger points at the first buy area; a player taps it.
  const shown = await until(page, "the tutorial's finger", (s) => s.tutorial.fingerShown === true);
  const area = await toPage(page, await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._mm_area_center(0)))));
  await page.touchscreen.tap(area.x, area.y);
  const bought = await until(page, "an egg bought", (s) => s.money < shown.money);
  assert.ok(Object.keys(bought.prefs).some((k) => k.startsWith("tutorial")), JSON.stringify(bought.prefs));
  await page.reload();
  const again = await ready(page);
  assert.equal(again.money, bought.money);
  assert.deepEqual(again.prefs, bought.prefs);
  const items = await page.evaluate(() => Object.keys(localStorage).sort());
  assert.ok(items.includes("mergemarch.pref.money"), items.join(", "));
});

await check("a second finger is ignored while the first is down", async (page) => {
  await page.goto(url);
  await ready(page);
  const play = await buttonCenter(page, "Start Button");
  const cdp = await page.context().newCDPSession(page);
  const first = { x: 20, y: 300, id: 0 }, second = { x: play.x, y: play.y, id: 1 };
  const touch = (type, touchPoints) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  await touch("touchStart", [first]);
  await touch("touchStart", [first, second]);
  await page.waitForTimeout(200);
  await touch("touchEnd", [first]);
  await touch("touchEnd", []);
  await page.waitForTimeout(200);
  assert.equal((await snapshot(page)).state, "MainMenu", "the second finger pressed PLAY");
  await touch("touchStart", [second]);
  await touch("touchEnd", []);
  await until(page, "the level to start", (s) => s.state === "Gameplay");
});

await check("a damaged stored value is set aside with a warning and the default used", async (page, warnings) => {
  await page.goto(url);
  await ready(page);
  const fresh = (await snapshot(page)).money;
  await page.evaluate(() => localStorage.setItem("mergemarch.pref.money", "lots"));
  await page.reload();
  const s = await ready(page);
  assert.equal(s.money, fresh);
  const aside = await page.evaluate(() => localStorage.getItem("mergemarch.damaged.money"));
  assert.equal(aside, "lots");
  assert.ok(warnings.some((w) => w.includes("set aside")), warnings.join("\n"));
});

await check("a hidden tab pauses the match", async (page) => {
  await page.goto(url);
  await ready(page);
  const play = await buttonCenter(page, "Start Button");
  await page.mouse.click(play.x, play.y);
  await until(page, "the level to start", (s) => s.state === "Gameplay");
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await until(page, "the pause", (s) => s.state === "Pause");
});

await check("a browser without WebGL is told so", async (page) => {
  await page.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
    };
  });
  await page.goto(url);
  await page.waitForFunction(() => /WebGL/.test(document.getElementById("message").textContent), null, { timeout: 10000 });
});

await browser.close();
if (failures) {
  console.log(`page test: ${failures} failed`);
  process.exit(1);
}
console.log("page test: all passed");
