// The web build's page in headless Chromium on a phone-sized touch screen, driven by taps
// as a player's finger would: the first visit names the team, walks the menus to a
// friendly, plays the kick-off with a tap on Pass and pauses with the pause button; a
// reload then starts without asking for the name again, its save read back from IndexedDB.
// Screenshots of each step go to OUT_DIR; figures (load to first frame, frame times,
// memory) are printed as "figure:" lines.
//
// usage: node page_test.js URL OUT_DIR     (NODE_PATH reaching playwright-core;
//        CHROMIUM names the browser, else `chromium` on PATH; WEB_GL=llvmpipe draws with
//        Mesa's llvmpipe under ANGLE, as the native build does here, instead of SwiftShader;
//        WEB_UNLIMITED=1 lets the browser draw frames as fast as it can instead of at 60 a
//        second, so that the unthrottled match's frame rate shows what a frame costs)
"use strict";
const { chromium } = require("playwright-core");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");

const [url, out] = process.argv.slice(2);
const TEAM = "Los Tigres";
const VIEWPORT = { width: 844, height: 390 };  // a phone held sideways, in CSS pixels
const RATIO = 2;
let failures = 0, passes = 0;

function check(ok, what) {
  console.log((ok ? "ok: " : "FAILED: ") + what);
  ok ? ++passes : ++failures;
  return ok;
}

function browserPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"])
    .toString().trim();
}

async function visit(context, name, query) {
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  const started = Date.now();
  await page.goto(url + query);
  await page.waitForFunction(() => window.kickaboutFirstFrameMs !== undefined, null,
                             { timeout: 180000 });
  const firstFrame = await page.evaluate(() => window.kickaboutFirstFrameMs);
  console.log(`figure: ${name}: page load to first frame ${firstFrame} ms ` +
              `(${Date.now() - started} ms from the test's navigation)`);
  return { page, log, firstFrame };
}

// The game's event log (--events -) arrives as JSON lines on the console, and with
// --verbose its log lines (the frame work figures) as well.
function events(log) {
  return log.filter((l) => l.startsWith("{")).map((l) => { try { return JSON.parse(l); } catch (e) { return null; } })
    .filter(Boolean);
}
function screens(log) { return events(log).filter((e) => e.type === "screen").map((e) => e.path); }

// A gamepad of the standard layout, as the browser's gamepad API shows one; the page test
// connects it and presses its buttons (SDL reads it through that API).
function fakeGamepad() {
  window.testPad = { id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true,
                     mapping: "standard", timestamp: 1, axes: [0, 0, 0, 0],
                     buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  navigator.getGamepads = () => [window.testPad.connected ? window.testPad : null, null, null, null];
  window.pressPad = (button, down) => {
    window.testPad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
    window.testPad.timestamp += 1;
  };
  window.connectPad = () => {
    const e = new Event("gamepadconnected");
    e.gamepad = window.testPad;
    window.dispatchEvent(e);
  };
}

async function find(page, name) {
  return page.evaluate((name) => {
    const p = Module._malloc(8);
    const found = Module.ccall("kickabout_web_find", "number", ["string", "number"], [name, p]);
    const x = Module.HEAPF32[p >> 2], y = Module.HEAPF32[(p >> 2) + 1];
    Module._free(p);
    if (!found) return null;
    const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
    return { x: r.left + (x * r.width) / c.width, y: r.top + (y * r.height) / c.height };
  }, name);
}

async function waitUntil(what, test, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const got = await test();
    if (got) return got;
    if (Date.now() > until) throw new Error("timed out waiting for " + what);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// As waitUntil, with a deadline far above need (30 s), and null instead of an exception when
// it never came: the check after it says what is wrong.
function waitFor(what, test) {
  return waitUntil(what, test, 30000).catch((e) => {
    console.log(e.message);
    return null;
  });
}

// Waits for `n` more of the page's animation frames, each of which steps the game (a frame,
// or a few when the machine is slow): the game's own time, not the clock's.
async function frames(page, n) {
  return page.evaluate((n) => new Promise((done) => {
    let left = n;
    const tick = () => (--left <= 0 ? done() : requestAnimationFrame(tick));
    requestAnimationFrame(tick);
  }), n);
}

async function tap(page, name, timeoutMs = 30000) {
  const at = await waitUntil(name, () => find(page, name), timeoutMs);
  await page.touchscreen.tap(at.x, at.y);
  return at;
}

async function shot(page, file) {
  const target = path.join(out, file);
  await page.screenshot({ path: target });
  return fs.readFileSync(target);
}

// Frame times as the page sees them: requestAnimationFrame intervals over `ms`.
async function frameTimes(page, ms) {
  return page.evaluate((ms) => new Promise((done) => {
    const gaps = [];
    let last = performance.now();
    const end = last + ms;
    function tick(now) {
      gaps.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(tick); else done(gaps);
    }
    requestAnimationFrame(tick);
  }), ms);
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const browser = await chromium.launch({
    executablePath: browserPath(),
    headless: true,
    // Headless, Debian's Chromium has WebGL2 on SwiftShader, or on Mesa through EGL; the
    // rest keeps it off this machine's closed network.
    args: [...(process.env.WEB_GL === "llvmpipe" ? ["--use-gl=angle", "--use-angle=gl-egl"]
                                                   : ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]),
           "--ignore-gpu-blocklist", "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run", "--disable-quic",
           ...(process.env.WEB_UNLIMITED ? ["--disable-gpu-vsync", "--disable-frame-rate-limit"] : [])],
  });
  const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: RATIO,
                                             isMobile: true, hasTouch: true });
  await context.addInitScript(fakeGamepad);
  try {
    // ---------------------------------------------------------------- first visit
    const first = await visit(context, "first visit", "?args=--events%20-%20--seed%203%20--verbose");
    const { page, log } = first;
    const size = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight };
    });
    console.log("figure: WebGL2 on " + await page.evaluate(() => {
      const gl = document.createElement("canvas").getContext("webgl2");
      const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "?";
    }));
    check(Math.abs(size.cw / size.ch - 16 / 9) < 0.01, `the canvas keeps 16:9 (${size.cw}x${size.ch} CSS px)`);
    check(size.w === size.cw * RATIO && size.h === size.ch * RATIO,
          `the canvas draws at the pixel ratio (${size.w}x${size.h} for ${size.cw}x${size.ch})`);
    check(await page.evaluate(() => !!navigator.serviceWorker.controller ||
                                    navigator.serviceWorker.getRegistration().then((r) => !!r)),
          "a service worker is registered for offline starts");
    // Another phone's screen (or the window resized): the canvas follows, still 16:9.
    const canvasHeight = () => page.evaluate(() => document.getElementById("canvas").clientHeight);
    await page.setViewportSize({ width: 915, height: 412 });
    await waitFor("the canvas to follow the resized window", async () => Math.abs((await canvasHeight()) - 412) <= 1);
    const resized = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight };
    });
    check(Math.abs(resized.ch - 412) <= 1 && Math.abs(resized.cw / resized.ch - 16 / 9) < 0.01 &&
          resized.w === resized.cw * RATIO,
          `a resized window keeps 16:9 at the pixel ratio (${resized.w}x${resized.h} for ${resized.cw}x${resized.ch})`);
    await page.setViewportSize(VIEWPORT);
    await waitFor("the canvas to come back to the window's size",
                  async () => Math.abs((await canvasHeight()) - VIEWPORT.height) <= 1);
    await shot(page, "01_main_menu.png");
    // Browsers keep sound locked until the first touch, then the game's audio starts.
    const audio = () => page.evaluate(() => {
      const ctx = window.AL && AL.currentCtx && AL.currentCtx.audioCtx;
      return ctx ? ctx.state : "none";
    });
    const before_touch = await audio();

    // The naming screen opens over the main menu; its field takes the typing.
    await waitUntil("the naming screen", () => screens(log).includes("Menu/StartupTeamName"), 30000);
    await waitFor("the naming field to take the page's input",
                  () => page.evaluate(() => document.activeElement && document.activeElement.tagName === "INPUT"));
    // A phone's keyboard comes up for the page's hidden input, which the field focuses.
    check(await page.evaluate(() => document.activeElement && document.activeElement.tagName === "INPUT"),
          "the naming field focuses the page's input (a phone's on-screen keyboard opens for it)");
    await page.keyboard.type(TEAM);
    await frames(page, 18);
    await shot(page, "02_name_typed.png");
    await tap(page, "OkButton");
    await waitFor("the sound to start", async () => (await audio()) === "running");
    const after_touch = await audio();
    // Headless Chromium lets sound start without a touch whatever its flags say, so only
    // the sound running by now is checked (on a phone it waits for this touch).
    check(after_touch === "running",
          `the sound plays after the first touch (before it: ${before_touch}, after: ${after_touch})`);
    // OK stores the name, then the naming screen goes.
    check(await waitFor("the naming screen to close", async () => !(await find(page, "OkButton"))) !== null,
          "OK closes the naming screen");
    await shot(page, "03_main_menu_named.png");

    // A friendly: the main menu's Friendly, then Start on the team screen.
    await tap(page, "VsMode");
    await waitUntil("the friendly screen", () => screens(log).includes("Menu/VsMode") || find(page, "StartButton"), 30000);
    await frames(page, 48);
    await shot(page, "04_friendly.png");
    await tap(page, "StartButton");
    await waitUntil("the match scene",
                    () => events(log).some((e) => e.type === "scene" && e.index === 1), 60000);
    await waitUntil("the Pass button", () => find(page, "PassButton"), 60000);
    await frames(page, 90);
    const before = await shot(page, "05_kick_off.png");
    const statesBefore = events(log).filter((e) => e.type === "state").length;

    // The kick-off waits for the player: a tap on Pass plays it.
    await tap(page, "PassButton");
    await waitFor("the kick-off after the tap",
                  () => events(log).filter((e) => e.type === "state").slice(statesBefore).some((e) => e.to === "PLAYING"));
    await frames(page, 60);
    const after = await shot(page, "06_after_pass.png");
    check(!before.equals(after), "the canvas changes after the tap on Pass");
    const played = events(log).filter((e) => e.type === "state").slice(statesBefore);
    check(played.some((e) => e.to === "PLAYING"),
          `the kick-off is played (states after the tap: ${played.map((e) => e.to).join(", ") || "none"})`);

    // The frame time of the match, on the same page: the display's frames, and the work.
    const work = await waitUntil("a frame work line of the match",
                                 () => log.find((l) => /frame work: .*of scene 1$/.test(l)), 60000);
    console.log("figure: match frame work in headless Chromium: " + work.replace("frame work: ", ""));
    const gaps = await frameTimes(page, 5000);
    console.log(`figure: match frames in headless Chromium: ${gaps.length} in 5 s, ` +
                `p50 ${percentile(gaps, 50).toFixed(1)} ms, p99 ${percentile(gaps, 99).toFixed(1)} ms`);
    const memory = await page.evaluate(() => ({
      heap: Module.HEAPU8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
    console.log(`figure: memory: wasm heap ${(memory.heap / 1048576).toFixed(0)} MB, ` +
                `JS heap ${(memory.js / 1048576).toFixed(1)} MB`);

    // The pause button pauses: the pause screen's Resume appears and the match clock holds.
    await tap(page, "PauseButton");
    const resume = await waitUntil("the pause screen", () => find(page, "ResumeButton"), 10000)
      .catch(() => null);
    check(!!resume, "the pause button opens the pause screen");
    const clock = () => Math.max(0, ...events(log).map((e) => e.clock || 0));
    await frames(page, 30);
    const pausedAt = clock();
    await shot(page, "07_paused.png");
    await frames(page, 120);
    check(clock() === pausedAt, `the match clock holds while paused (${pausedAt} s)`);

    // A hidden tab pauses too: the browser stops a hidden page's frames, so the page tells
    // the game at once.
    await tap(page, "ResumeButton");
    const resumed = await waitUntil("the pause screen to close", async () => !(await find(page, "ResumeButton")), 10000)
      .catch(() => false);
    check(resumed, "Resume closes the pause screen");
    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await frames(page, 30);
    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    const hiddenPause = await waitUntil("the pause screen after hiding", () => find(page, "ResumeButton"), 10000)
      .catch(() => null);
    check(!!hiddenPause, "hiding the tab pauses the match");
    await shot(page, "08_paused_by_hiding.png");
    const saves = await page.evaluate(() => {
      const FS = Module.FS;
      return FS.readdir("/save").filter((f) => f.startsWith("prefs.db"));
    });
    console.log("the saves: " + saves.join(", "));
    // The offline copy is complete once the worker is active.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.close();

    // ---------------------------------------------------------------- second visit
    // Offline: the service worker's copy starts the game, as from a phone's home screen.
    await context.setOffline(true);
    // With --unthrottled the game steps one frame per display frame (and asks the GL to
    // finish each, which Chromium takes as a flush).
    const second = await visit(context, "second visit (offline)",
                               "?args=--events%20-%20--seed%204%20--unthrottled%20--verbose");
    // Long enough for the naming screen, 0.6 s after the main menu, had it been due.
    await waitFor("the main menu", () => screens(second.log).includes("Menu/MainMenu"));
    await frames(second.page, 150);
    await shot(second.page, "09_second_visit.png");
    const networkOff = await second.page.evaluate(() =>
      fetch("not-cached.txt").then(() => false, () => true));
    check(networkOff, "the game starts offline from the service worker's copy (the network is off)");
    check(!screens(second.log).includes("Menu/StartupTeamName"),
          "the reload does not ask for the team name again");
    const kept = await second.page.evaluate((team) => {
      const FS = Module.FS, bytes = new TextEncoder().encode(team);
      return FS.readdir("/save").filter((f) => f.startsWith("prefs.db")).some((f) => {
        const data = FS.readFile("/save/" + f);
        outer: for (let i = 0; i + bytes.length <= data.length; ++i) {
          for (let j = 0; j < bytes.length; ++j) if (data[i + j] !== bytes[j]) continue outer;
          return true;
        }
        return false;
      });
    }, TEAM);
    check(kept, `the team name "${TEAM}" came back from IndexedDB`);
    await tap(second.page, "VsMode");
    await waitFor("the friendly screen", () => screens(second.log).includes("Menu/VsMode"));
    await frames(second.page, 90);
    await shot(second.page, "10_friendly_again.png");
    await tap(second.page, "StartButton");
    await waitUntil("the second match", () => events(second.log).some((e) => e.type === "scene" && e.index === 1), 60000);
    // On a desktop browser a gamepad plays too: its A plays the kick-off, and the on-screen
    // controls hide while it is in use.
    await waitUntil("the Pass button", () => find(second.page, "PassButton"), 60000);
    await frames(second.page, 90);
    const statesNow = events(second.log).filter((e) => e.type === "state").length;
    await second.page.evaluate(() => window.connectPad());
    await frames(second.page, 18);
    await second.page.evaluate(() => window.pressPad(0, true));
    await frames(second.page, 12);
    await second.page.evaluate(() => window.pressPad(0, false));
    await waitFor("the kick-off after the gamepad's A",
                  () => events(second.log).filter((e) => e.type === "state").slice(statesNow).some((e) => e.to === "PLAYING"));
    await waitFor("the on-screen controls to hide", async () => !(await find(second.page, "PassButton")));
    const padPlayed = events(second.log).filter((e) => e.type === "state").slice(statesNow);
    check(padPlayed.some((e) => e.to === "PLAYING"),
          `the gamepad's A plays the kick-off (states: ${padPlayed.map((e) => e.to).join(", ") || "none"})`);
    check(!(await find(second.page, "PassButton")), "the on-screen controls hide while the gamepad plays");
    const line = await waitUntil("a frame work line of the match",
                                 () => second.log.find((l) => /frame work: .*of scene 1$/.test(l)), 60000);
    console.log("figure: match frame work in headless Chromium, unthrottled: " + line.replace("frame work: ", ""));
    const fast = await frameTimes(second.page, 5000);
    console.log(`figure: match frames, unthrottled${process.env.WEB_UNLIMITED ? ", no frame rate limit" : ""}: ` +
                `${fast.length} in 5 s, p50 ${percentile(fast, 50).toFixed(1)} ms, p99 ${percentile(fast, 99).toFixed(1)} ms`);
    await shot(second.page, "11_second_match.png");
    const errors = [...log, ...second.log].filter((l) => l.startsWith("page error"));
    check(errors.length === 0, "no page errors" + (errors.length ? ": " + errors.join("; ") : ""));
    fs.writeFileSync(path.join(out, "console.txt"), [...log, "---- reload ----", ...second.log].join("\n"));
  } finally {
    await browser.close();
  }
  console.log(`page test: ${passes} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error("page test: " + e.stack);
  console.log(`page test: ${passes} passed, ${failures + 1} failed`);
  process.exit(1);
});
