// The page around the game: the canvas kept at 16:9 and sharp at the device's pixel ratio,
// the download with a progress bar, the saves in IndexedDB, the tab's visibility, the
// landscape lock and the offline cache.
"use strict";

const canvas = document.getElementById("canvas");
const fill = document.getElementById("fill");
const status = document.getElementById("status");
const loading = document.getElementById("loading");
const SAVE_DIR = "/save";
// Filled in by the build: the download's size when the server does not tell it.
const SIZES = { "kickabout.wasm": Number("@WASM_SIZE@"), "kickabout.data": Number("@DATA_SIZE@") };
const LOG_LIMIT = 1 << 20;  // the log file kept in the saves grows across visits

// The largest 16:9 box in the window, centred. SDL reads the canvas's CSS size on every
// resize (this listener runs before its own) and draws at that size times the pixel ratio.
function fit() {
  const w = window.innerWidth, h = window.innerHeight;
  const width = Math.min(w, Math.floor(h * 16 / 9));
  const height = Math.floor(width * 9 / 16);
  Object.assign(canvas.style, { width: width + "px", height: height + "px",
                                left: Math.floor((w - width) / 2) + "px",
                                top: Math.floor((h - height) / 2) + "px" });
  return [width, height];
}
window.addEventListener("resize", fit);
const [startWidth, startHeight] = fit();

// Where the browser allows it (an installed app, full screen on a phone), landscape stays.
function lockLandscape() {
  if (screen.orientation && screen.orientation.lock)
    screen.orientation.lock("landscape").catch(() => {});
}
window.addEventListener("pointerdown", lockLandscape, { once: true });

// Downloads one of the game's files, counting its bytes into the progress bar.
const received = {};
async function download(name) {
  const response = await fetch(name);
  if (!response.ok) throw new Error(name + ": HTTP " + response.status);
  const total = Object.values(SIZES).reduce((a, b) => a + (b || 0), 0);
  if (!response.body) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader();
  const parts = [];
  received[name] = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    received[name] += value.length;
    const got = Object.values(received).reduce((a, b) => a + b, 0);
    if (total > 0) fill.style.width = Math.min(100, (100 * got) / total).toFixed(1) + "%";
    status.textContent = "Loading… " + (got / 1048576).toFixed(1) + " MB";
  }
  const bytes = new Uint8Array(parts.reduce((a, p) => a + p.length, 0));
  let at = 0;
  for (const p of parts) { bytes.set(p, at); at += p.length; }
  return bytes;
}

// Syncs the saves to IndexedDB; a sync asked for while one runs follows it.
let syncing = false, again = false;
function sync() {
  if (!window.Module || !Module.FS) return;
  if (syncing) { again = true; return; }
  syncing = true;
  Module.FS.syncfs(false, (error) => {
    syncing = false;
    if (error) console.warn("saving to IndexedDB failed", error);
    if (again) { again = false; sync(); }
  });
}

// The on-screen keyboard: a phone shows it only for a focused text element, so while the
// game's text field edits a hidden input takes the focus (again at every touch, which is
// when a phone allows it) and hands what is typed to the game.
const keyboard = document.createElement("input");
Object.assign(keyboard, { type: "text", autocomplete: "off", spellcheck: false });
keyboard.setAttribute("autocapitalize", "words");
keyboard.setAttribute("autocorrect", "off");
keyboard.setAttribute("aria-label", "Team name");
Object.assign(keyboard.style, { position: "absolute", left: "0", bottom: "0", width: "1px",
                                height: "1px", opacity: "0", fontSize: "16px", border: "0",
                                padding: "0", pointerEvents: "none" });
document.body.appendChild(keyboard);
let textEntry = false, realBackspace = false;
function focusKeyboard() {
  if (textEntry && document.activeElement !== keyboard) keyboard.focus({ preventScroll: true });
}
canvas.addEventListener("touchend", focusKeyboard);
canvas.addEventListener("mousedown", () => setTimeout(focusKeyboard, 0));
keyboard.addEventListener("keydown", (e) => {
  realBackspace = e.key === "Backspace";
  // Keys a phone's keyboard does not name reach the game through the input events below.
  if (e.keyCode === 229) e.stopPropagation();
});
// The typed text comes from the input events only (SDL would also make it from key presses).
keyboard.addEventListener("keypress", (e) => e.stopPropagation());
keyboard.addEventListener("beforeinput", (e) => {
  e.preventDefault();
  if (!window.Module || !Module.ccall) return;
  if (e.inputType.startsWith("insert") && e.data) {
    Module.ccall("kickabout_web_text", null, ["string"], [e.data]);
  } else if (e.inputType === "insertLineBreak" || e.inputType === "insertParagraph") {
    Module._kickabout_web_key(1);
  } else if (e.inputType === "deleteContentBackward" && !realBackspace) {
    Module._kickabout_web_key(0);
  }
});

document.addEventListener("visibilitychange", () => {
  const visible = document.visibilityState === "visible";
  if (window.Module && Module._kickabout_web_visibility) Module._kickabout_web_visibility(visible ? 1 : 0);
  if (!visible) sync();
});
window.addEventListener("pagehide", sync);

async function start() {
  let wasm, data, config = null;
  try {
    [wasm, data] = await Promise.all([download("kickabout.wasm"), download("kickabout.data")]);
    // A deployment's settings (the links, the feed, the ad units): config.json beside the
    // page, the same file as the desktop's; none means the defaults.
    const answer = await fetch("config.json", { cache: "no-cache" }).catch(() => null);
    if (answer && answer.ok) config = await answer.text();
  } catch (e) {
    status.textContent = "The game could not be loaded (" + e.message + "). Reload to try again.";
    return;
  }
  fill.style.width = "100%";
  status.textContent = "Starting…";
  const params = new URLSearchParams(location.search);
  const args = ["--data-dir", SAVE_DIR, "--window", startWidth + "x" + startHeight];
  if (config !== null) args.push("--config", "/config.json");
  // Tests and benchmarks pass the game's own options: ?args=--seed%207%20--autoplay
  if (params.get("args")) args.push(...params.get("args").trim().split(/\s+/));
  window.Module = {
    canvas,
    arguments: args,
    wasmBinary: wasm,
    getPreloadedPackage: () => data.buffer,
    kickaboutSync: sync,
    kickaboutTextEntry: (on) => {
      textEntry = on;
      if (on) focusKeyboard(); else if (document.activeElement === keyboard) keyboard.blur();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    kickaboutFirstFrame: (ms) => {
      window.kickaboutFirstFrameMs = ms;
      loading.style.display = "none";
    },
    // The saves come back from IndexedDB before the game starts.
    preRun: [() => {
      const FS = Module.FS;
      if (config !== null) FS.writeFile("/config.json", config);
      FS.mkdir(SAVE_DIR);
      FS.mount(Module.IDBFS || FS.filesystems.IDBFS, {}, SAVE_DIR);
      Module.addRunDependency("saves");
      FS.syncfs(true, (error) => {
        if (error) console.warn("reading the saves from IndexedDB failed", error);
        try {
          const log = SAVE_DIR + "/kickabout.log";
          if (FS.analyzePath(log).exists && FS.stat(log).size > LOG_LIMIT) FS.unlink(log);
        } catch (e) {}
        Module.removeRunDependency("saves");
      });
    }],
    onGameEnded: (code) => {
      sync();
      loading.style.display = "flex";
      fill.parentElement.style.display = "none";
      status.textContent = "Thanks for playing. Reload the page to play again.";
    },
  };
  const script = document.createElement("script");
  script.src = "kickabout.js";
  document.body.appendChild(script);
}

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("sw.js").catch((e) => console.warn("no offline copy:", e));
}
start();
