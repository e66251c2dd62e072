// The page's stored progress in headless Chromium, against the faults a phone's browser really has:
// a storage full but for a few characters, full at the start, filled or denied while playing,
// shared with a second tab, cleared while playing, and damaged values. An init script fills the
// storage, makes setItem throw or makes the storage itself throw; the game is played ahead on its
// own clock through runner commands (Module._mm_test_script) where a real finger would take long.
// Usage: node tests/web/storage_test.mjs PAGE_URL
import assert from "node:assert/strict";
import { call, checkPage, launch, ready as readyWith, snapshot, toPage, until as untilShown } from "../../tools/web/chromium.mjs";

const url = process.argv[2];
const browser = await launch();

const until = (page, what, check, seconds = 15) => untilShown(page, what, check, seconds, 600);
const ready = (page) => readyWith(page, 20000, until);
// Runner commands on the live game; they must all pass.
async function play(page, script) {
  const status = await page.evaluate((s) => Module.ccall("mm_test_script", "number", ["string"], [s]), script + "\n");
  assert.equal(status, 0, `the runner's commands failed (${status}):\n${script}`);
  return snapshot(page);
}
// A finger's tap on buy area `i`.
async function tapArea(page, i) {
  const at = await toPage(page, await call(page, "_mm_area_center", i));
  await page.touchscreen.tap(at.x, at.y);
}
const stored = (page) => page.evaluate(() => {
  const items = {};
  for (const k of Object.keys(localStorage)) if (k.startsWith("mergemarch.pref.")) items[k.slice(16)] = Number(localStorage.getItem(k));
  return items;
});

// Run in the page: fills the storage to its quota but for `room` characters (the key and value
// of one item that is taken out again), with items of halving size.
function fillStorage(room) {
  localStorage.setItem("filler.room", "r".repeat(room));
  for (let size = 1 << 22, i = 0; size >= 1;) {
    try {
      localStorage.setItem("filler." + i, "x".repeat(size));
      i++;
    } catch (e) {
      size >>= 1;
    }
  }
  localStorage.removeItem("filler.room");
}
function freeStorage() {
  for (const k of Object.keys(localStorage)) if (k.startsWith("filler.")) localStorage.removeItem(k);
}
// An init script that runs once in a context (not again on a reload).
const once = (body, arg) => `if (!sessionStorage.getItem("mm.once")) { sessionStorage.setItem("mm.once", "1"); (${body})(${JSON.stringify(arg)}); }`;
const fillOnce = (room) => once(`function (room) { ${fillStorage.toString()}; fillStorage(room); }`, room);

let failures = 0;
async function check(name, body) {
  const warnings = [];
  const passed = await checkPage(browser, name, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, hasTouch: true }, async (page, context) => {
    page.on("console", (m) => warnings.push(m.text()));
    await body(page, warnings, context);
  }, () => { if (process.env.MM_VERBOSE) console.log(warnings.slice(-8).join("\n")); });
  if (!passed) failures++;
}

// A player past the lessons on level 8 with 5,000.
const returning = { levelindex: 7, levelnum: 8, money: 5000, tutorialBuyIndex: 1, tutorialBuyIndexDouble: 1,
  tutorialMergeIndex: 1, tutorialRoadIndex: 1, tutorialUpgradeIndex: 1 };
function storeProgress(progress) {
  for (const [k, v] of Object.entries(progress)) localStorage.setItem("mergemarch.pref." + k, String(v));
}

await check("storage full but for a few characters: a new player's first lesson goes on, with the notice", async (page) => {
  // Room for the old probe's item, not for the lesson's counter.
  await page.addInitScript(fillOnce(10));
  await page.goto(url);
  await ready(page);
  await play(page, 'click "Start Button"\nframes 2');
  await until(page, "the first lesson", (s) => s.tutorial.caption === "BUY EGG" && s.tutorial.fingerShown);
  await tapArea(page, 0);
  const s = await until(page, "the second lesson", (x) => x.tutorial.caption === "BUY ANOTHER EGG");
  assert.equal(s.areas[0].piece?.level, 1);
  assert.equal(s.hud.saveNotice, true, "no notice that the progress is not saved");
});

for (const [how, init] of [
  ["storage full", once(`function (p) { ${storeProgress.toString()}; ${fillStorage.toString()}; storeProgress(p); fillStorage(0); }`, returning)],
  ["setItem always throws (a private window)", `(${storeProgress.toString()})(${JSON.stringify(returning)});
    Storage.prototype.setItem = function () { throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); };`],
]) {
  await check(`${how} at the start: a returning player's progress is read, with the notice`, async (page, warnings) => {
    await page.addInitScript(init);
    await page.goto(url);
    const s = await ready(page);
    assert.equal(s.money, 5000);
    assert.equal(s.level.index, 7);
    assert.equal(s.level.number, 8);
    const started = await play(page, 'click "Start Button"\nframes 2\ntap area 0\nframes 2');
    assert.ok(started.money < 5000 && started.areas[0].piece?.level >= 1, "no egg bought");
    assert.equal(started.hud.saveNotice, true, "no notice that the progress is not saved");
    assert.ok(warnings.some((w) => /progress cannot be saved/.test(w)), warnings.join("\n"));
  });
}

await check("storage filling while playing: the won level's progress is kept, stored once there is room", async (page) => {
  await page.goto(url);
  await ready(page);
  await page.evaluate(fillStorage, 0);
  const won = await play(page, `click "Start Button"
frames 1
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 0
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 1
tap area 0
tap area 1
drag area 0 area 1
drag area 1 road 2
until state == LevelSuccess 60
frames 1
click "Next Level Button"
frames 1`);
  assert.equal(won.level.index, 1, "the campaign went back to its first level");
  assert.equal(won.level.number, 2);
  assert.equal(won.hud.levelDisplay, true);
  assert.equal(won.hud.saveNotice, true, "no notice that the progress is not saved");
  await page.evaluate(freeStorage);
  const saved = await until(page, "the notice to go", (s) => s.hud.saveNotice === false, 5);
  assert.deepEqual(await stored(page), saved.prefs);
  await page.reload();
  const again = await ready(page);
  assert.equal(again.level.index, 1);
  assert.equal(again.level.number, 2);
  assert.equal(again.money, saved.money);
});

await check("storage denied while playing: frames go on, the notice shows until access returns", async (page) => {
  await page.goto(url);
  await ready(page);
  await play(page, 'click "Start Button"\nframes 2');
  await until(page, "the first lesson", (s) => s.tutorial.caption === "BUY EGG" && s.tutorial.fingerShown);
  await page.evaluate(() => {
    window.mmStorage = Object.getOwnPropertyDescriptor(window, "localStorage");
    Object.defineProperty(window, "localStorage", { configurable: true,
      get() { throw new DOMException("The operation is insecure.", "SecurityError"); } });
  });
  await tapArea(page, 0);
  let s = await until(page, "the second lesson", (x) => x.tutorial.caption === "BUY ANOTHER EGG", 5);
  s = await until(page, "the notice", (x) => x.hud.saveNotice === true, 5);
  await tapArea(page, 1);
  s = await until(page, "the merge lesson", (x) => x.tutorial.caption === "MERGE EGGS", 5);
  await page.evaluate(() => Object.defineProperty(window, "localStorage", window.mmStorage));
  const saved = await until(page, "the notice to go", (x) => x.hud.saveNotice === false, 5);
  assert.deepEqual(await stored(page), saved.prefs);
  await page.reload();
  const again = await ready(page);
  assert.deepEqual(again.prefs, saved.prefs);
  assert.equal(again.money, saved.money);
});

await check("a second tab: the first stops and says so, never storing its stale values; playing there again takes the newer progress", async (a, warnings, context) => {
  await a.goto(url);
  await ready(a);
  await play(a, 'click "Start Button"\nframes 1\ntap area 0\nframes 1');
  const b = await context.newPage();
  await b.bringToFront();
  await b.goto(url);
  const atB = await ready(b);
  assert.equal(atB.money, (await snapshot(a)).money, "the second tab did not read the first one's progress");
  await a.waitForFunction(() => /open in another tab/.test(document.getElementById("message").textContent), null, { timeout: 5000 });
  // The first tab's game has stopped: nothing it does is stored over the second's.
  const bought = await play(b, 'click "Start Button"\nframes 1\ntap area 1\nframes 1\ntap area 2\nframes 1');
  assert.deepEqual(await stored(b), bought.prefs);
  await a.bringToFront();
  await a.click("#here");
  const again = await ready(a);
  assert.equal(again.money, bought.money);
  assert.deepEqual(again.prefs, bought.prefs);
  await b.waitForFunction(() => /open in another tab/.test(document.getElementById("message").textContent), null, { timeout: 5000 });
  assert.deepEqual(await stored(a), bought.prefs, "the second tab stored something after the first took over");
});

await check("progress cleared while playing is stored again whole at the next write, not in part", async (page) => {
  await page.goto(url);
  await ready(page);
  await play(page, 'click "Start Button"\nframes 1\ntap area 0\ntap area 1\nframes 1');
  await page.evaluate(() => localStorage.clear());
  const merged = await play(page, "drag area 0 area 1\nframes 1");
  await page.reload();
  const again = await ready(page);
  assert.deepEqual(again.prefs, merged.prefs);
  assert.equal(again.money, merged.money);
});

for (const [what, value, aside] of [
  ["a value with a NUL inside", "5\u0000junk", true],
  ["a 3 MB value whose copy does not fit", "x".repeat(3_000_000), false],
]) {
  await check(`${what} is damaged: ${aside ? "set aside" : "kept where it is, since its copy failed"}, and the default used`, async (page, warnings) => {
    await page.addInitScript(once(`function (v) { localStorage.setItem("mergemarch.pref.money", v); }`, value));
    await page.goto(url);
    const s = await ready(page);
    assert.equal(s.money, 310);
    assert.equal(s.prefs.money, undefined);
    const items = await page.evaluate(() => [localStorage.getItem("mergemarch.pref.money"), localStorage.getItem("mergemarch.damaged.money")]);
    if (aside) assert.deepEqual(items, [null, value]);
    else assert.ok(items[0] === value && items[1] === null, `the original was lost: ${items.map((i) => i?.length)}`);
    assert.ok(warnings.some((w) => /not a whole number/.test(w)), warnings.join("\n"));
  });
}

await browser.close();
if (failures) {
  console.log(`storage test: ${failures} failed`);
  process.exit(1);
}
console.log("storage test: all passed");
