// The page's sound in the system's headless Chromium: the game asks for the menu's music at once,
// but the page makes no sound before a gesture; the first tap wakes the audio context and the music
// plays; a hidden tab suspends it (and pauses the match) and a shown one resumes it.
// Usage: node tests/web/sound_test.mjs PAGE_URL (run-page-test serves the page)
import assert from "node:assert/strict";
import { buttonAt, launch, snapshot as read, toPage } from "../../tools/web/chromium.mjs";

const url = process.argv[2];
const browser = await launch();
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true });
// Playwright runs page.evaluate as a user gesture, so the browser's own record of activation would
// count the test's polling as a touch; the page sees the record as a phone's browser keeps it: no
// gesture until the first real one.
await context.addInitScript(() => {
  let active = false;
  for (const e of ["pointerdown", "touchstart", "mousedown", "keydown"])
    window.addEventListener(e, () => { active = true; }, true);
  Object.defineProperty(navigator, "userActivation", { configurable: true,
    get: () => ({ hasBeenActive: active, isActive: active }) });
});
const page = await context.newPage();
const problems = [];
page.on("pageerror", (e) => problems.push(String(e)));

const snapshot = () => read(page);
const audio = () => page.evaluate(() => ({ state: Module.mmAudio.ctx.state, voices: Module.mmAudio.voices.size,
  buffers: Module.mmAudio.buffers.length, unlocked: Module.mmAudio.unlocked }));
const setHidden = (hidden) => page.evaluate((h) => {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);
async function until(what, check, seconds = 15) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await check().catch(() => null);
    if (last) return last;
    await page.waitForTimeout(50);
  }
  throw new Error(`waited ${seconds} s for ${what}`);
}

try {
  await page.goto(url);
  await until("the main menu", async () => (await snapshot())?.state === "MainMenu");
  const music = (await snapshot()).sounds.find((s) => s.clip === "music");
  assert.equal(music.playing, true, "the game asks for the music in the menu");
  let a = await audio();
  assert.equal(a.unlocked, false);
  assert.equal(a.voices, 0, "no sound before a gesture");

  const play = await toPage(page, await buttonAt(page, "Start Button"));
  await page.touchscreen.tap(play.x, play.y);
  // The music is rendered a step a frame from the menu's first frames: a tap before it is whole
  // hears it a few frames later.
  a = await until("the music after the first tap", async () => {
    const now = await audio();
    return now.state === "running" && now.voices >= 1 && now.buffers >= 2 ? now : null;
  });
  assert.ok(a.buffers >= 2, "the music and the button's tick were rendered");
  assert.equal((await snapshot()).state, "Gameplay");

  await setHidden(true);
  await until("the suspended sound of a hidden tab", async () => (await audio()).state === "suspended");
  assert.equal((await snapshot()).state, "Pause");
  await setHidden(false);
  await until("the sound back with the tab", async () => (await audio()).state === "running");
  assert.ok((await audio()).voices >= 1, "the music goes on where it was");
  assert.deepEqual(problems, [], "errors on the page");
  console.log("ok   the page sounds from the first touch and falls silent while hidden");
} catch (e) {
  console.log(`FAIL the page's sound\n     ${e.message.split("\n").join("\n     ")}`);
  process.exitCode = 1;
} finally {
  await browser.close();
}
