// The web build's page in headless Chromium on a phone-sized touch screen, driven by taps
// as a player's finger would: the first visit names the team (with a phone keyboard's
// running compositions), walks the menus to a friendly, plays the kick-off with a tap on
// Pass, turns the phone upright and back, and pauses with the pause button; a reload then
// starts without asking for the name again, its save read back from IndexedDB. Around it:
// a browser without WebGL2, the loading bar on a phone held upright, every tap target's
// size on common phones, a rebuilt page reaching a returning player, and first loads on a
// throttled network and processor. Screenshots of each step go to OUT_DIR; figures (load
// to first frame, frame times, memory) are printed as "figure:" lines.
//
// usage: node page_test.js URL OUT_DIR     (NODE_PATH reaching playwright-core;
//        CHROMIUM names the browser, else `chromium` on PATH; WEB_GL=llvmpipe draws with
//        Mesa's llvmpipe under ANGLE, as the native build does here, instead of SwiftShader;
//        WEB_UNLIMITED=1 lets the browser draw frames as fast as it can instead of at 60 a
//        second, so that the unthrottled match's frame rate shows what a frame costs;
//        WEB_SITE names the built site that the rebuild check copies, else build/web/site)
"use strict";
const { chromium } = require("playwright-core");
const { execFileSync, spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const [url, out] = process.argv.slice(2);
const TEAM = "Los Tigres";
const VIEWPORT = { width: 844, height: 390 };  // a phone held sideways, in CSS pixels
const RATIO = 2;
const ROOT = path.resolve(__dirname, "../..");
// Common phones held sideways, in CSS pixels: the page's 16:9 box is 360 to 430 high.
const PHONES = [
  { name: "a 360-wide Android", width: 800, height: 360 },
  { name: "a small iPhone", width: 667, height: 375 },
  { name: "a 6.1-inch iPhone", width: 844, height: 390 },
  { name: "a Pixel", width: 915, height: 412 },
  { name: "a large iPhone", width: 932, height: 430 },
];
const MIN_TAP = 44;  // CSS pixels, the least a fingertip finds reliably
// DevTools' own network profiles, bytes a second and milliseconds.
const NETWORKS = [
  { name: "slow 4G", latency: 562.5, downloadThroughput: 180000, uploadThroughput: 84375 },
  { name: "4G", latency: 165, downloadThroughput: 1012500, uploadThroughput: 168750 },
];
const CPU_SLOWDOWN = 4;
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

async function visit(context, name, query, base = url) {
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  const started = Date.now();
  await page.goto(base + query);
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

// What the game's object called `name` shows (a text field's text, or a label's).
async function label(page, name) {
  return page.evaluate((name) => Module.ccall("kickabout_web_label", "string", ["string"], [name]), name);
}

// The browser's own line for a request that failed (a 404, say).
function failedLoads(log) { return log.filter((l) => /Failed to load resource/.test(l)); }

// Waits until the canvas has followed a new window size and the game has laid out for it.
async function settled(page, size) {
  const height = Math.floor((Math.min(size.width, Math.floor((size.height * 16) / 9)) * 9) / 16);  // as page.js fits it
  await waitUntil(`the game at ${size.width}x${size.height}`, () => page.evaluate((height) => {
    const c = document.getElementById("canvas");
    if (c.clientHeight !== height || c.height !== height * devicePixelRatio) return false;
    return JSON.parse(Module.ccall("kickabout_web_targets", "string", [], [])).screen[1] === c.height;
  }, height), 30000);
}

// Every control a tap reaches on the screen in view, at each common phone's size: none
// smaller than a fingertip's target either way.
async function checkTapTargets(page, screen) {
  const small = [];
  let seen = 0;
  for (const phone of PHONES) {
    await page.setViewportSize(phone);
    await settled(page, phone);
    const targets = await page.evaluate(() => {
      const c = document.getElementById("canvas"), css = c.clientHeight / c.height;
      return JSON.parse(Module.ccall("kickabout_web_targets", "string", [], [])).targets
        .map((t) => ({ name: t.name, width: t.width * css, height: t.height * css }));
    });
    seen = Math.max(seen, targets.length);
    for (const t of targets)
      if (Math.min(t.width, t.height) < MIN_TAP)
        small.push(`${t.name} ${t.width.toFixed(0)}x${t.height.toFixed(0)} on ${phone.name}`);
  }
  await page.setViewportSize(VIEWPORT);
  await settled(page, VIEWPORT);
  check(seen > 0 && small.length === 0,
        `every tap target of ${screen} is at least ${MIN_TAP} CSS px on common phones ` +
        `(${seen} targets${small.length ? "; too small: " + small.join(", ") : ""})`);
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

function phoneContext(browser, viewport = VIEWPORT) {
  return browser.newContext({ viewport, deviceScaleFactor: RATIO, isMobile: true, hasTouch: true });
}

// A browser that gives no WebGL2 context at all, and one that refuses the game's own
// canvas one: the page says so in words a phone's user can act on, and in the first case
// never starts the game (its download stopped).
async function checkWithoutWebGL2(browser) {
  const cases = [
    { what: "a browser without WebGL2", refuse: "all", says: /needs WebGL 2/, starts: false },
    { what: "a browser that refuses the game its WebGL2 context", refuse: "canvas",
      says: /could not start in this browser/, starts: true },
  ];
  for (const c of cases) {
    const context = await phoneContext(browser);
    await context.addInitScript((refuse) => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        if (kind === "webgl2" && (refuse === "all" || this.id === "canvas")) return null;
        return get.call(this, kind, ...rest);
      };
    }, c.refuse);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(url);
    const said = await waitUntil("the page's message", () => page.evaluate((says) => {
      const text = document.getElementById("status").textContent;
      const shown = getComputedStyle(document.getElementById("loading")).display !== "none";
      return shown && new RegExp(says).test(text) ? text : null;
    }, c.says.source), 60000).catch(() => page.evaluate(() => document.getElementById("status").textContent));
    await shot(page, `00_${c.refuse === "all" ? "no_webgl2" : "context_refused"}.png`);
    const started = await page.evaluate(() => window.Module !== undefined);
    check(c.says.test(said) && started === c.starts && errors.length === 0,
          `${c.what} is told on the page: "${said}" (the game ${started ? "started" : "never started"}` +
          `${errors.length ? "; page errors: " + errors.join("; ") : ""})`);
    await context.close();
  }
}

// Held upright while the game loads (the download held back here): the prompt to turn
// the phone goes below the loading bar, which stays in view.
async function checkUprightLoading(browser) {
  const context = await phoneContext(browser, { width: VIEWPORT.height, height: VIEWPORT.width });
  const page = await context.newPage();
  let release;
  const held = new Promise((r) => (release = r));
  await page.route("**/kickabout.data", async (route) => { await held; await route.continue(); });
  await page.goto(url);
  const seen = await waitUntil("the loading screen upright", () => page.evaluate(() => {
    const turn = document.getElementById("turn"), bar = document.getElementById("bar");
    if (getComputedStyle(turn).display === "none" || !document.body.classList.contains("loading")) return null;
    const r = bar.getBoundingClientRect(), t = turn.getBoundingClientRect();
    const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return { barOnTop: !!top && (top.id === "bar" || top.id === "fill"), apart: t.top >= r.bottom };
  }), 30000).catch(() => null);
  await shot(page, "00_loading_upright.png");
  check(!!seen && seen.barOnTop && seen.apart,
        "held upright while loading, the loading bar shows above the prompt to turn the phone");
  release();
  await context.close();
}

// Serves a copy of the built site and the page's sources, so that the check can rebuild it.
async function copiedSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "kickabout-site-"));
  // Their times kept: the build step renews a compressed copy only for a newer file.
  fs.cpSync(process.env.WEB_SITE || path.join(ROOT, "build/web/site"), path.join(dir, "site"),
            { recursive: true, preserveTimestamps: true });
  fs.cpSync(path.join(ROOT, "src/app/web"), path.join(dir, "web"), { recursive: true });
  const server = spawn("python3", [path.join(ROOT, "scripts/web_serve.py"), path.join(dir, "site"), "0"],
                       { stdio: ["ignore", "pipe", "ignore"] });
  const port = await new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", (d) => {
      text += d;
      const m = /^PORT (\d+)/m.exec(text);
      if (m) resolve(m[1]);
    });
    server.on("exit", () => reject(new Error("the site's server stopped")));
  });
  const rebuild = () => execFileSync("cmake", [`-DSOURCE=${path.join(dir, "web")}`, `-DSITE=${path.join(dir, "site")}`,
    `-DICONS=${path.join(ROOT, "scripts/web_icon.py")}`, "-P", path.join(ROOT, "cmake/web-site.cmake")]);
  return { dir, url: `http://127.0.0.1:${port}/`, rebuild,
           close: () => { server.kill(); fs.rmSync(dir, { recursive: true, force: true }); } };
}

// The offline copy of a returning player follows a rebuild that changed only the page:
// the next start fetches the new worker (its cache named after what it serves), the one
// after runs the new page.
async function checkRebuildReachesReturningPlayers(browser) {
  const site = await copiedSite();
  const context = await phoneContext(browser);
  try {
    const offlineCopy = (page) => waitUntil("the offline copy", () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      const keys = await caches.keys();
      return r && r.active && r.active.state === "activated" && keys.length === 1 ? keys[0] : null;
    }), 60000);
    const before = await visit(context, "before the rebuild", "", site.url);
    const oldCache = await offlineCopy(before.page);
    await before.page.close();
    fs.appendFileSync(path.join(site.dir, "web", "page.js"), "\nwindow.kickaboutRebuilt = true;\n");
    site.rebuild();
    const seen = [];
    let newCache = oldCache;
    for (let n = 1; n <= 3 && !seen.includes(true); ++n) {
      const v = await visit(context, `visit ${n} after the rebuild`, "", site.url);
      seen.push(await v.page.evaluate(() => window.kickaboutRebuilt === true));
      newCache = await waitUntil("the new offline copy", async () => {
        const name = await offlineCopy(v.page);
        return name !== oldCache ? name : null;
      }, 60000).catch(() => oldCache);
      await v.page.close();
    }
    check(newCache !== oldCache, `a rebuilt page renames the offline copy (${oldCache} to ${newCache})`);
    check(seen.indexOf(true) >= 0 && seen.indexOf(true) <= 1,
          `a returning player gets the rebuilt page by the second start after it (new page at the starts: ${seen.join(", ")})`);
  } finally {
    await context.close();
    site.close();
  }
}

// First visits on a phone's network with a slower processor, through DevTools' own
// throttling: what a player waits for the first frame (a figure, not a check: a shared
// machine moves it), the bytes that came, and that the game came compressed.
async function throttledLoads(browser) {
  for (const network of NETWORKS) {
    const context = await phoneContext(browser);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, ...network, name: undefined });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: CPU_SLOWDOWN });
    let bytes = 0;
    cdp.on("Network.loadingFinished", (e) => (bytes += e.encodedDataLength));
    const encodings = {};
    page.on("response", (r) => {
      const name = new URL(r.url()).pathname.split("/").pop();
      encodings[name] = r.headers()["content-encoding"] || "none";
    });
    await page.goto(url, { timeout: 180000 });
    await page.waitForFunction(() => window.kickaboutFirstFrameMs !== undefined, null, { timeout: 180000 });
    const ms = await page.evaluate(() => window.kickaboutFirstFrameMs);
    console.log(`figure: first frame on ${network.name} with a ${CPU_SLOWDOWN}x slower processor: ${ms} ms ` +
                `(${(bytes / 1048576).toFixed(2)} MB over the network)`);
    const game = ["kickabout.wasm", "kickabout.data", "kickabout.js", ""].map((f) => `${f || "index.html"} ${encodings[f]}`);
    check(["kickabout.wasm", "kickabout.data", "kickabout.js", ""].every((f) => encodings[f] === "br"),
          `on ${network.name} the page and the game arrive brotli-compressed (${game.join(", ")})`);
    await context.close();
  }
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
  const context = await phoneContext(browser);
  await context.addInitScript(fakeGamepad);
  try {
    await checkWithoutWebGL2(browser);
    await checkUprightLoading(browser);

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
    // The offline copy is asked for once the game is on the screen.
    check(await waitUntil("the service worker", () => page.evaluate(() =>
            navigator.serviceWorker.getRegistration().then((r) => !!r)), 30000).catch(() => false),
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
    await frames(page, 48);  // the screen's opening motion, before its buttons are measured
    // A phone's keyboard comes up for the page's hidden input, which the field focuses.
    check(await page.evaluate(() => document.activeElement && document.activeElement.tagName === "INPUT"),
          "the naming field focuses the page's input (a phone's on-screen keyboard opens for it)");
    await checkTapTargets(page, "the naming screen");
    // A phone's keyboard types each word as a running composition that it rewrites at every
    // step (here also correcting itself) and commits at the end of the word.
    const ime = await context.newCDPSession(page);
    const compose = async (steps) => {
      for (const text of steps)
        await ime.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
      await ime.send("Input.insertText", { text: steps[steps.length - 1] });
    };
    const field = () => label(page, "TeamNameField");
    await compose(["L", "Lo", "Los"]);
    await ime.send("Input.insertText", { text: " " });
    await compose(["T", "Ti", "Tig", "Tigr", "Tigrs", "Tigres"]);
    const composed = await waitUntil(`the field to read "${TEAM}"`, async () => {
      const now = await field();
      return now === TEAM ? now : null;
    }, 30000).catch(() => field());
    check(composed === TEAM, `a phone keyboard's compositions give "${TEAM}" (the field reads "${composed}")`);
    // A real keyboard's keys too: Backspace takes the last letter, typing puts it back.
    await page.keyboard.press("Backspace");
    const erased = await waitUntil("the letter to go", async () => {
      const now = await field();
      return now !== TEAM ? now : null;
    }, 30000).catch(() => field());
    await page.keyboard.type("s");
    const retyped = await waitUntil(`the field to read "${TEAM}" again`, async () => {
      const now = await field();
      return now === TEAM ? now : null;
    }, 30000).catch(() => field());
    check(erased === "Los Tigre" && retyped === TEAM,
          `a keyboard's Backspace and letters edit it (after Backspace "${erased}", then "${retyped}")`);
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
    await checkTapTargets(page, "the main menu");
    await tap(page, "VsMode");
    await waitUntil("the friendly screen", () => screens(log).includes("Menu/VsMode") || find(page, "StartButton"), 30000);
    await frames(page, 48);
    await shot(page, "04_friendly.png");
    await checkTapTargets(page, "the friendly's team screen");
    await tap(page, "StartButton");
    await waitUntil("the match scene",
                    () => events(log).some((e) => e.type === "scene" && e.index === 1), 60000);
    await waitUntil("the Pass button", () => find(page, "PassButton"), 60000);
    await frames(page, 90);
    await checkTapTargets(page, "the match");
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

    // Turned upright mid-match, the phone shows the prompt to turn it back, and the match
    // pauses as it does for a hidden tab: its pause screen opens and the clock holds.
    const clock = () => Math.max(0, ...events(log).map((e) => e.clock || 0));
    const prompt = () => page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
    // The HUD's clock (mm:ss) is hidden behind the pause screen: it is read before the turn
    // and again once the match is back.
    const seconds = (text) => { const m = /(\d+):(\d+)/.exec(text); return m ? 60 * m[1] + Number(m[2]) : NaN; };
    const clockBefore = await label(page, "Clock");
    const turnedAt = Date.now();
    await page.setViewportSize({ width: VIEWPORT.height, height: VIEWPORT.width });
    const uprightPause = await waitUntil("the pause screen with the phone upright",
                                         () => find(page, "ResumeButton"), 30000).catch(() => null);
    await shot(page, "07_upright.png");
    check(await prompt(), "turning the phone upright shows the prompt to turn it sideways");
    await frames(page, 150);
    await page.setViewportSize(VIEWPORT);
    await settled(page, VIEWPORT);
    check(!(await prompt()) && !!(await find(page, "ResumeButton")),
          "turned back, the prompt goes and the match waits on its pause screen");
    await checkTapTargets(page, "the pause screen");
    await tap(page, "ResumeButton");
    await waitUntil("the pause screen to close", async () => !(await find(page, "ResumeButton")), 30000);
    const clockAfter = await label(page, "Clock");
    const away = (Date.now() - turnedAt) / 1000;
    check(!!uprightPause && Math.abs(seconds(clockAfter) - seconds(clockBefore)) <= 1,
          `turning the phone upright pauses the match (the clock ${clockBefore} before, ${clockAfter} ` +
          `after ${away.toFixed(1)} s away)`);

    // The pause button pauses: the pause screen's Resume appears and the match clock holds.
    await tap(page, "PauseButton");
    const resume = await waitUntil("the pause screen", () => find(page, "ResumeButton"), 30000)
      .catch(() => null);
    check(!!resume, "the pause button opens the pause screen");
    await frames(page, 30);
    const pausedAt = clock();
    await shot(page, "07_paused.png");
    await frames(page, 120);
    check(clock() === pausedAt, `the match clock holds while paused (${pausedAt} s)`);

    // A hidden tab pauses too: the browser stops a hidden page's frames, so the page tells
    // the game at once.
    await tap(page, "ResumeButton");
    const resumed = await waitUntil("the pause screen to close", async () => !(await find(page, "ResumeButton")), 30000)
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
    const hiddenPause = await waitUntil("the pause screen after hiding", () => find(page, "ResumeButton"), 30000)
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
    const failed = failedLoads(log);
    check(failed.length === 0, "no request of the first visit fails (a start without a deployment's config.json either)" +
          (failed.length ? ": " + failed.join("; ") : ""));
    fs.writeFileSync(path.join(out, "console.txt"), [...log, "---- reload ----", ...second.log].join("\n"));
    await second.page.close();

    await checkRebuildReachesReturningPlayers(browser);
    await throttledLoads(browser);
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
