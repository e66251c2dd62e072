// The page in the system's headless Chromium: it loads and boots; the first lessons played by touch
// (taps buy, a drag merges, a drag sends a piece down a road) give the trace that the native runner
// gives for the same input, and a picture of the board that the native screenshot matches; a bought
// egg's money and the tutorial's lessons survive a reload; a second visit starts with the network
// gone; one bar fills from the first byte to the menu; a first sitting writes no warning; the safe area reaches the game; a damaged stored value is set aside, a hidden tab pauses the match, a host that
// serves the wasm under another content type still starts the game, and a browser without WebGL is told so.
// Usage: node tests/web/page_test.mjs PAGE_URL NATIVE_BUILD_DIR
// (NATIVE_BUILD_DIR holds mergemarch-headless and mergemarch, the desktop program whose
// screenshot mode draws the board natively.)
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import assert from "node:assert/strict";
import { buttonAt, call, checkPage, launch, ready, screen, snapshot, toPage, until } from "../../tools/web/chromium.mjs";

const url = process.argv[2];
const nativeDir = process.argv[3];
const browser = await launch();

async function buttonCenter(page, name) {
  const at = await buttonAt(page, name);
  assert.ok(at, `no button "${name}" on screen`);
  return toPage(page, at);
}
const areaCenter = async (page, i) => toPage(page, await call(page, "_mm_area_center", i));
const roadCenter = async (page, r) => toPage(page, await call(page, "_mm_road_center", r));
// A finger pressed at `from`, moved over several frames to `to` and lifted there.
async function touchDrag(page, from, to, steps = 12) {
  const cdp = await page.context().newCDPSession(page);
  const at = (t) => ({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 0 });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(0)] });
  await page.waitForTimeout(50);
  for (let i = 1; i <= steps; i++) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at(i / steps)] });
    await page.waitForTimeout(35);
  }
  await page.waitForTimeout(50);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}
// How far two PNG pictures of one size are apart, compared in a blank page of the browser: the
// share of pixels that differ at all and by more than 8 levels in a channel, the mean of the
// largest channel difference, and the share of pixels out of place (the page smooths edges and the
// native screenshot does not, so an edge's pixels differ a lot without anything being elsewhere).
async function pictureDifference(a, b) {
  const context = await browser.newContext();
  const page = await context.newPage();
  try {
    return await page.evaluate(async ([a, b]) => {
      const load = async (data) => {
        const image = new Image();
        image.src = "data:image/png;base64," + data;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const g = canvas.getContext("2d");
        g.drawImage(image, 0, 0);
        return g.getImageData(0, 0, image.width, image.height);
      };
      const x = await load(a), y = await load(b);
      if (x.width !== y.width || x.height !== y.height) return { sizes: [[x.width, x.height], [y.width, y.height]] };
      const n = x.width * x.height;
      let differ = 0, far = 0, sum = 0;
      for (let i = 0; i < n; i++) {
        let d = 0;
        for (let c = 0; c < 3; c++) d = Math.max(d, Math.abs(x.data[4 * i + c] - y.data[4 * i + c]));
        if (d > 0) differ++;
        if (d > 8) far++;
        sum += d;
      }
      // A pixel is out of place when a channel lies more than 8 levels outside what the other
      // picture has around it (3 x 3): an edge smoothed in one and not the other stays within.
      let outside = 0;
      const beyond = (p, q, at, px, py) => {
        for (let c = 0; c < 3; c++) {
          let lo = 255, hi = 0;
          for (let yy = Math.max(0, py - 1); yy <= Math.min(x.height - 1, py + 1); yy++)
            for (let xx = Math.max(0, px - 1); xx <= Math.min(x.width - 1, px + 1); xx++) {
              const v = q.data[4 * (yy * x.width + xx) + c];
              lo = Math.min(lo, v);
              hi = Math.max(hi, v);
            }
          const v = p.data[at + c];
          if (v < lo - 8 || v > hi + 8) return true;
        }
        return false;
      };
      for (let py = 0; py < x.height; py++)
        for (let px = 0; px < x.width; px++) {
          const at = 4 * (py * x.width + px);
          if (beyond(x, y, at, px, py) || beyond(y, x, at, px, py)) outside++;
        }
      return { differ: differ / n, far: far / n, mean: sum / n, outside: outside / n };
    }, [a.toString("base64"), b.toString("base64")]);
  } finally {
    await context.close();
  }
}
// The native programs of NATIVE_BUILD_DIR, on a script the page wrote.
function runNative(program, args) {
  return execFileSync(join(nativeDir, program), args, {
    env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0", SDL_AUDIODRIVER: "dummy" },
    stdio: ["ignore", "pipe", "pipe"],
  });
}

let failures = 0;
async function check(name, body, options = {}) {
  const passed = await checkPage(browser, name, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, ...options }, async (page) => {
    const warnings = [], messages = [];
    page.on("console", (m) => { warnings.push(m.text()); messages.push({ type: m.type(), text: m.text() }); });
    await body(page, warnings, messages);
  });
  if (!passed) failures++;
}

await check("the page boots into the main menu with a drawing buffer in device pixels", async (page) => {
  // Under the cover, the canvas stays hidden until the game has drawn into it (the page is read
  // before the game's code runs).
  await page.addInitScript(() => document.addEventListener("DOMContentLoaded", () => {
    window.canvasWhileRead = getComputedStyle(document.getElementById("canvas")).visibility;
  }));
  await page.goto(url);
  const s = await ready(page);
  assert.equal(await page.evaluate(() => window.canvasWhileRead), "hidden");
  assert.equal(await page.evaluate(() => getComputedStyle(Module.canvas).visibility), "visible");
  assert.equal(s.level.started, false);
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [780, 1688]);
  const scene = (await screen(page)).scene;
  assert.deepEqual(scene, [780, 1688]);
});

await check("a phone at a pixel ratio of 3 has all its pixels, the 3D scene under the UI drawn at 2", async (page) => {
  await page.goto(url);
  await ready(page);
  assert.deepEqual(await page.evaluate(() => [Module.canvas.width, Module.canvas.height]), [1080, 2400]);
  const s = await screen(page);
  assert.deepEqual(s.drawable, [1080, 2400]);
  assert.deepEqual(s.scene, [720, 1600]);
}, { viewport: { width: 360, height: 800 }, deviceScaleFactor: 3, hasTouch: true });

await check("the first lessons by touch; the native runner gives the page's trace for its input and draws its board", async (page) => {
  await page.goto(url + "?record");
  await ready(page);
  const play = await buttonCenter(page, "Start Button");
  await page.touchscreen.tap(play.x, play.y);
  await until(page, "the level to start", (s) => s.state === "Gameplay" && s.level.started === true);
  await until(page, "the first lesson", (s) => s.tutorial.caption === "BUY EGG" && s.tutorial.fingerShown);
  let at = await areaCenter(page, 0);
  await page.touchscreen.tap(at.x, at.y);
  await until(page, "the second lesson", (s) => s.areas[0].piece?.level === 1 && s.tutorial.caption === "BUY ANOTHER EGG");
  at = await areaCenter(page, 1);
  await page.touchscreen.tap(at.x, at.y);
  await until(page, "the merge lesson", (s) => s.areas[1].piece?.level === 1 && s.tutorial.caption === "MERGE EGGS");
  await touchDrag(page, await areaCenter(page, 0), await areaCenter(page, 1));
  const merged = await until(page, "the merge", (s) => s.areas[1].piece?.level === 2 && s.areas[0].piece === null);
  assert.equal(merged.tutorial.caption, "DRAG THE EGG");
  await touchDrag(page, await areaCenter(page, 1), await roadCenter(page, 0));
  const sent = await until(page, "a unit on road 0", (s) => s.units.some((u) => u.side === "player" && u.road === 0 && u.hatched));
  assert.equal(sent.areas[1].piece, null);
  assert.equal(sent.tutorial.captionShown, false, "the lessons are over");
  await page.waitForTimeout(500);  // a few frames of march and enemies
  await page.evaluate(() => { Module._mm_record_dump(); Module._mm_record_hold(1); });
  const script = await page.evaluate(() => Module.UTF8ToString(Module._mm_record_script()));
  const trace = await page.evaluate(() => Module.UTF8ToString(Module._mm_record_trace()));
  assert.ok(/^press /m.test(script) && /^click "Start Button"$/m.test(script), script.slice(0, 300));
  await page.waitForTimeout(200);  // the held world drawn once more
  const picture = await page.locator("canvas").screenshot();

  const world = (await screen(page)).world;
  const dir = mkdtempSync(join(tmpdir(), "mm-page-"));
  try {
    writeFileSync(join(dir, "page.mm"), script);
    const size = `${world[0]}x${world[1]}`;
    runNative("mergemarch-headless", ["--memory", "--screen", size, "--script", join(dir, "page.mm"), "--trace", join(dir, "native.trace")]);
    const native = readFileSync(join(dir, "native.trace"), "utf8");
    if (native !== trace) {
      writeFileSync(join(dir, "page.trace"), trace);
      const a = native.split("\n"), b = trace.split("\n");
      const line = a.findIndex((l, i) => l !== b[i]);
      assert.fail(`the traces differ from line ${line + 1} (kept in ${dir}):\n native ${a[line]?.slice(0, 300)}\n page   ${b[line]?.slice(0, 300)}`);
    }
    // At the page's pixel ratio, so that its 3D scene is drawn at the page's budget too (1080 x
    // 2340 is over its 1.7 million pixels).
    const ratio = await page.evaluate(() => window.devicePixelRatio);
    runNative("mergemarch", ["--memory", "--screen", size, "--pixel-ratio", String(ratio), "--script", join(dir, "page.mm"), "--screenshot", join(dir, "native.png")]);
    const d = await pictureDifference(picture, readFileSync(join(dir, "native.png")));
    assert.ok(!d.sizes, `the pictures' sizes differ: ${JSON.stringify(d.sizes)}`);
    // 0.2 %: the page smooths every edge and the board has many (scenery, creatures, labels); the
    // same play drawn 60 frames later is several times further out.
    assert.ok(d.outside < 0.002 && d.mean < 1, `the page's board is not the native one: ${JSON.stringify(d)}`);
    console.log(`     ${script.split("\n").length - 1} script lines, ${trace.split("\n").length - 1} trace lines alike; pictures: ${(100 * d.differ).toFixed(2)} % of pixels differ, ${(100 * d.far).toFixed(2)} % by more than 8 levels, ${(100 * d.outside).toFixed(3)} % out of place`);
    rmSync(dir, { recursive: true });
  } catch (e) {
    writeFileSync(join(dir, "page.png"), picture);
    throw e;
  }
}, { viewport: { width: 540, height: 1170 }, deviceScaleFactor: 2 });

// Phones, a tablet and a laptop: the game is told its screen (the page's, or a portrait column of
// a laptop's height), a touch or a click on PLAY starts the level, the lesson finger's tip lies on
// area 0 and a tap there buys its egg. The labels' layout on these screens is the native one,
// checked by the desktop tests.
for (const [width, height, touch] of [[360, 800, true], [390, 844, true], [768, 1024, true], [1280, 720, false]]) {
  await check(`at ${width}x${height}${touch ? " by touch" : " with a mouse"} the game plays in its ${width > height ? "column" : "page"}`, async (page) => {
    await page.goto(url);
    await ready(page);
    const s = await screen(page);
    if (width * 4 > height * 3) {
      const column = Math.round(height * 9 / 16);
      assert.deepEqual(s.world, [column, height]);
      assert.deepEqual(s.column, [Math.floor((width - column) / 2), 0]);
    } else {
      assert.deepEqual(s.world, [width, height]);
    }
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "none");
    const tap = (at) => (touch ? page.touchscreen.tap(at.x, at.y) : page.mouse.click(at.x, at.y));
    // Beside the column a press starts nothing.
    if (width > height) {
      await page.mouse.click(5, height / 2);
      await page.waitForTimeout(150);
      assert.equal((await snapshot(page)).state, "MainMenu");
    }
    await tap(await buttonCenter(page, "Start Button"));
    const lesson = await until(page, "the first lesson", (x) => x.state === "Gameplay" && x.tutorial.caption === "BUY EGG");
    const area = await areaCenter(page, 0), tip = await toPage(page, lesson.tutorial.finger);
    assert.ok(Math.abs(tip.x - area.x) < 2 && Math.abs(tip.y - area.y) < 2,
      `the fingertip at ${JSON.stringify(tip)} is not on area 0 at ${JSON.stringify(area)}`);
    await page.screenshot({ path: join(tmpdir(), `mm-page-${width}x${height}.png`) });
    await tap(area);
    await until(page, "the egg", (x) => x.areas[0].piece?.level === 1);
  }, { viewport: { width, height }, deviceScaleFactor: 1, hasTouch: touch });
}

await check("a phone held sideways is asked to turn upright; a laptop's window is not", async (page) => {
  await page.goto(url);
  await ready(page);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "flex");
}, { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });

// One bar from the first byte to the menu: the page's, filled by the files as they arrive and then
// by the game's own loading screen, which runs under the cover; the cover lifts on the menu. The
// page itself notes the bar at every frame it draws while the cover is up: a test that asked it
// from outside missed the whole loading screen on a busy machine.
async function recordBar(page) {
  await page.addInitScript(() => {
    window.mmBarSeen = [];
    const step = () => {
      const cover = document.getElementById("cover"), fill = document.getElementById("fill");
      if (cover && cover.style.display === "none") return;
      if (fill) {
        let scene = null;
        try { scene = JSON.parse(Module.UTF8ToString(Module._mm_snapshot())).scene; } catch (e) {}
        const canvas = document.getElementById("canvas");
        window.mmBarSeen.push({ width: parseFloat(fill.style.width || "0"), scene,
          canvas: canvas ? getComputedStyle(canvas).visibility : "hidden" });
      }
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
}
async function watchBar(page) {
  const s = await ready(page);
  const seen = await page.evaluate(() => window.mmBarSeen);
  const widths = seen.map((a) => a.width), shown = widths.map((w) => Math.round(w)).join(" ");
  assert.ok(widths.every((w, i) => i === 0 || w >= widths[i - 1]), `the bar went back: ${shown}`);
  assert.ok(seen.every((a) => a.canvas === "hidden"), "the canvas showed under the cover");
  const loadingScreen = seen.filter((a) => a.scene === "Loading").map((a) => a.width);
  assert.ok(loadingScreen.length >= 5 && loadingScreen.some((w) => w > 60 && w < 100),
    `the game's loading screen did not fill the page's bar: ${loadingScreen.map(Math.round).join(" ")}`);
  assert.equal(await page.evaluate(() => document.getElementById("fill").style.width), "100%");
  assert.equal(s.scene, "SampleScene");
  return widths;
}

await check("one bar fills once, from the first byte to the menu, over a slow network", async (page) => {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Network.enable");
  // About 2 s for what a first visit downloads.
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40, downloadThroughput: 150000, uploadThroughput: 100000 });
  await recordBar(page);
  await page.goto(url, { waitUntil: "commit" });
  const widths = await watchBar(page);
  const between = widths.filter((w) => w > 5 && w < 55);
  assert.ok(between.length >= 10, `the bar jumped while the files arrived: ${widths.map((w) => Math.round(w)).join(" ")}`);
});

await check("one bar fills once from this machine, the game's loading screen under the cover", async (page) => {
  await recordBar(page);
  await page.goto(url, { waitUntil: "commit" });
  await watchBar(page);
});

// A first sitting by touch, up to its first fight and a little of it.
async function toTheFirstFight(page, address) {
  await page.goto(address);
  await ready(page);
  const play = await buttonCenter(page, "Start Button");
  await page.touchscreen.tap(play.x, play.y);
  await until(page, "the first lesson", (s) => s.tutorial.caption === "BUY EGG" && s.tutorial.fingerShown);
  let at = await areaCenter(page, 0);
  await page.touchscreen.tap(at.x, at.y);
  await until(page, "the second lesson", (s) => s.tutorial.caption === "BUY ANOTHER EGG");
  at = await areaCenter(page, 1);
  await page.touchscreen.tap(at.x, at.y);
  await until(page, "the merge lesson", (s) => s.tutorial.caption === "MERGE EGGS");
  await touchDrag(page, await areaCenter(page, 0), await areaCenter(page, 1));
  await until(page, "the road lesson", (s) => s.tutorial.caption === "DRAG THE EGG");
  await touchDrag(page, await areaCenter(page, 1), await roadCenter(page, 0));
  await until(page, "a fight", (s) => s.roads.some((r) => r.isFightCont), 40);
  await page.waitForTimeout(1500);
}

// The test browser's own notice of its software WebGL is no word of the page's.
function loudLines(messages) {
  return messages.filter((m) => (m.type === "warning" || m.type === "error") && !/fallback to software WebGL/.test(m.text));
}

await check("a first sitting writes no warning and, unless asked, no debug line", async (page, warnings, messages) => {
  await toTheFirstFight(page, url);
  const debug = messages.filter((m) => m.type === "debug");
  assert.deepEqual(debug.slice(0, 3), [], "debug lines without ?debug");
  assert.deepEqual(loudLines(messages), [], "warnings or errors on the console");
});

await check("with ?debug the game's debug lines are at the debug level", async (page, warnings, messages) => {
  await toTheFirstFight(page, url + "?debug");
  const strikes = messages.filter((m) => m.text === "Hasar verildi");
  assert.ok(strikes.length >= 1 && strikes.every((m) => m.type === "debug"),
    `the strikes' lines: ${JSON.stringify(strikes.slice(0, 3))}`);
  assert.ok(messages.some((m) => m.type === "debug" && /"status":"Start"/.test(m.text)), "no analytics line at the debug level");
  assert.deepEqual(loudLines(messages), [], "warnings or errors on the console");
  const byType = {};
  for (const m of messages) byType[m.type] = (byType[m.type] || 0) + 1;
  console.log(`     ${messages.length} console lines to the first fight (${JSON.stringify(byType)}), ${strikes.length} strikes`);
});

await check("the phone's safe area reaches the game in its pixels", async (page) => {
  const cdp = await page.context().newCDPSession(page);
  // The insets of a phone with a notch and a home bar, in CSS pixels.
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await page.goto(url);
  await ready(page);
  const s = await screen(page);
  const sy = s.world[1] / s.css[1];
  const expected = [0, 34 * sy, s.world[0], s.world[1] - (47 + 34) * sy];
  s.safe.forEach((v, i) => assert.ok(Math.abs(v - expected[i]) < 0.01, `safe area ${JSON.stringify(s.safe)}, not ${JSON.stringify(expected)}`));
});

await check("a tap on PLAY starts the level; money, lessons and the egg bought survive a reload", async (page) => {
  await page.goto(url);
  await ready(page);
  const play = await buttonCenter(page, "Start Button");
  await page.touchscreen.tap(play.x, play.y);
  await until(page, "the level to start", (s) => s.state === "Gameplay" && s.level.started === true);
  // The tutorial's finger points at the first buy area; a player taps it.
  const shown = await until(page, "the tutorial's finger", (s) => s.tutorial.fingerShown === true);
  const area = await areaCenter(page, 0);
  await page.touchscreen.tap(area.x, area.y);
  const bought = await until(page, "an egg bought", (s) => s.money < shown.money);
  assert.ok(Object.keys(bought.prefs).some((k) => k.startsWith("tutorial")), JSON.stringify(bought.prefs));
  await page.reload();
  const again = await ready(page);
  assert.equal(again.money, bought.money);
  assert.deepEqual(again.prefs, bought.prefs);
  assert.equal(again.areas[0].piece?.level, 1, "the egg bought is not back on its area");
  const items = await page.evaluate(() => Object.keys(localStorage).sort());
  assert.ok(items.includes("mergemarch.pref.money"), items.join(", "));
});

await check("the page is installable and a second visit starts with the network gone", async (page) => {
  await page.goto(url);
  await ready(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  const cdp = await page.context().newCDPSession(page);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  // A test's browser context is a private window, where nothing installs; nothing else may be wrong.
  const errors = installabilityErrors.map((e) => e.errorId).filter((id) => id !== "in-incognito");
  assert.deepEqual(errors, [], "the browser would not install the page");
  await page.context().setOffline(true);
  const served = [];
  page.on("response", (r) => served.push([new URL(r.url()).pathname.split("/").pop(), r.fromServiceWorker()]));
  await page.reload();
  const s = await ready(page);
  assert.equal(s.scene, "SampleScene");
  for (const file of ["", "game.js", "game.wasm", "game.data"]) {
    const got = served.find(([name]) => name === file);
    assert.ok(got && got[1], `${file || "the page"} did not come from the offline copy: ${JSON.stringify(served)}`);
  }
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

await check("a host that serves the code under another content type still starts the game", async (page, warnings) => {
  // The browser compiles a stream only of application/wasm; the page then compiles the bytes whole.
  await page.route(/game\.wasm$/, async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, headers: { ...response.headers(), "content-type": "application/octet-stream" } });
  });
  await page.goto(url);
  await ready(page);
  assert.ok(warnings.some((w) => /compiled whole/.test(w)), `no word of the whole compile: ${warnings.join(" | ")}`);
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
