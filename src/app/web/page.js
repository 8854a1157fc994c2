// The page around the game: the canvas kept at 16:9 and sharp at the device's pixel ratio,
// the download with a progress bar, the saves in IndexedDB, the tab's visibility and the
// phone's rotation, the landscape lock, the on-screen keyboard and the offline cache.
// The build inlines this file into index.html (cmake/web-site.cmake).
"use strict";

const canvas = document.getElementById("canvas");
const fill = document.getElementById("fill");
const status = document.getElementById("status");
const loading = document.getElementById("loading");
const SAVE_DIR = "/save";
// Filled in by the build: the download's size (the server may send it compressed, and
// the bar counts what arrives unpacked).
const SIZES = { "kickabout.wasm": Number("@WASM_SIZE@"), "kickabout.data": Number("@DATA_SIZE@") };
const LOG_LIMIT = 1 << 20;  // the log file kept in the saves grows across visits
let firstFrameDrawn = false;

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

// A message in place of the loading bar, for good: the game cannot go on.
function stop(message) {
  loading.style.display = "flex";
  fill.parentElement.style.display = "none";
  status.textContent = message;
}

// Where the browser allows it (an installed app, full screen on a phone), landscape stays.
function lockLandscape() {
  if (screen.orientation && screen.orientation.lock)
    screen.orientation.lock("landscape").catch(() => {});
}
window.addEventListener("pointerdown", lockLandscape, { once: true });

// The game draws with WebGL2; without it, the reason on the page rather than a start that
// never ends, and the download stopped.
function hasWebGL2() {
  try {
    const gl = document.createElement("canvas").getContext("webgl2");
    if (!gl) return false;
    const lose = gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();  // a phone allows only a few contexts at once
    return true;
  } catch (e) {
    return false;
  }
}

// The bar counts the bytes of the game's files as they arrive.
const received = {};
function count(name, bytes) {
  received[name] = (received[name] || 0) + bytes;
  const total = Object.values(SIZES).reduce((a, b) => a + (b || 0), 0);
  const got = Object.values(received).reduce((a, b) => a + b, 0);
  if (total > 0) fill.style.width = Math.min(100, (100 * got) / total).toFixed(1) + "%";
  status.textContent = "Loading… " + (got / 1048576).toFixed(1) + " MB";
}

const downloads = new AbortController();  // stopped when the game cannot run here

async function get(name) {
  const response = await fetch(name, { signal: downloads.signal });
  if (!response.ok) throw new Error(name + ": HTTP " + response.status);
  return response;
}

function counted(name, body) {
  return body.pipeThrough(new TransformStream({
    transform(chunk, out) { count(name, chunk.length); out.enqueue(chunk); } }));
}

async function download(name) {
  const response = await get(name);
  if (!response.body || !window.TransformStream) {
    const bytes = new Uint8Array(await response.arrayBuffer());
    count(name, bytes.length);
    return bytes;
  }
  return new Uint8Array(await new Response(counted(name, response.body)).arrayBuffer());
}

// The game's code compiles while it downloads.
async function compileGame() {
  const name = "kickabout.wasm";
  if (!WebAssembly.compileStreaming || !window.TransformStream)
    return WebAssembly.compile(await download(name));
  const response = await get(name);
  return WebAssembly.compileStreaming(new Response(counted(name, response.body),
                                                   { headers: { "Content-Type": "application/wasm" } }));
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
// when a phone allows it). The game follows the input's value: each change is handed over
// as the characters taken back from its end and the text typed after them. A phone's
// keyboard builds a word as a running composition whose every step rewrites the last, and
// corrects words after the fact; only the value says what the player typed.
const keyboard = document.createElement("input");
Object.assign(keyboard, { type: "text", autocomplete: "off", spellcheck: false });
keyboard.setAttribute("autocapitalize", "words");
keyboard.setAttribute("autocorrect", "off");
keyboard.setAttribute("aria-label", "Team name");
Object.assign(keyboard.style, { position: "absolute", left: "0", bottom: "0", width: "1px",
                                height: "1px", opacity: "0", fontSize: "16px", border: "0",
                                padding: "0", pointerEvents: "none" });
document.body.appendChild(keyboard);
let textEntry = false, handed = "", realEnter = false;
function focusKeyboard() {
  if (textEntry && document.activeElement !== keyboard) keyboard.focus({ preventScroll: true });
}
function clearKeyboard() {
  keyboard.value = "";
  handed = "";
}
function handOver() {
  if (!window.Module || !Module.ccall) return;
  const now = Array.from(keyboard.value), before = Array.from(handed);
  let same = 0;
  while (same < now.length && same < before.length && now[same] === before[same]) ++same;
  const erase = before.length - same, typed = now.slice(same).join("");
  handed = keyboard.value;
  if (erase > 0 || typed) Module.ccall("kickabout_web_edit", null, ["number", "string"], [erase, typed]);
}
canvas.addEventListener("touchend", focusKeyboard);
canvas.addEventListener("mousedown", () => setTimeout(focusKeyboard, 0));
keyboard.addEventListener("keydown", (e) => {
  realEnter = e.key === "Enter";
  // A Backspace that takes from the input arrives as its change; on an empty input it is
  // the game's own (the text it had before the edit began).
  if (e.key === "Backspace" && keyboard.value !== "") e.stopPropagation();
  // Keys a phone's keyboard does not name arrive as the input's change.
  if (e.keyCode === 229) e.stopPropagation();
});
// SDL would also make text from key presses.
keyboard.addEventListener("keypress", (e) => e.stopPropagation());
keyboard.addEventListener("input", handOver);
keyboard.addEventListener("compositionend", handOver);
keyboard.addEventListener("beforeinput", (e) => {
  if (e.inputType !== "insertLineBreak" && e.inputType !== "insertParagraph") return;
  e.preventDefault();
  if (!realEnter && window.Module && Module._kickabout_web_key) Module._kickabout_web_key(1);
});

// A hidden tab and a phone turned upright both hold the game: the match pauses (the player
// resumes from its pause screen) and the sound stops until the game is back in view.
const upright = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
let inView = true;
function tellView() {
  const now = document.visibilityState === "visible" && !upright.matches;
  if (now === inView || !window.Module || !Module._kickabout_web_visibility) return;
  inView = now;
  Module._kickabout_web_visibility(now ? 1 : 0);
}
if (upright.addEventListener) upright.addEventListener("change", tellView);
else upright.addListener(tellView);
document.addEventListener("visibilitychange", () => {
  tellView();
  if (document.visibilityState !== "visible") sync();
});
window.addEventListener("pagehide", sync);

// The offline copy downloads everything again: it waits until the game is on the screen,
// so that a slow network gives the first start all it has.
function keepOffline() {
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
  navigator.serviceWorker.register("sw.js").catch((e) => console.warn("no offline copy:", e));
}

async function start() {
  // Everything at once: the code compiles as it arrives. The rest is smaller and comes
  // first; the runtime starts on it (the saves read back meanwhile) and the game's code
  // joins it once compiled.
  const compiled = compileGame();
  const arrived = Promise.all([
    download("kickabout.data"), get("kickabout.js").then((r) => r.text()),
    // A deployment's settings (the links, the feed, the ad units): config.json beside the
    // page, the same file as the desktop's. The build leaves an empty one there; none
    // (an older deployment, or offline) means the defaults.
    fetch("config.json", { cache: "no-cache" }).then((r) => (r.ok ? r.text() : null), () => null)]);
  compiled.catch(() => {});  // a failure is told where the game instantiates it
  // Asked while the requests are under way: a context costs a phone a moment.
  if (!hasWebGL2()) {
    downloads.abort();
    arrived.catch(() => {});
    stop("Your browser can't show this game: it needs WebGL 2 graphics, which this browser " +
         "doesn't have or has turned off. Update the browser, or open this page in another one.");
    return;
  }
  let data, script, config = null;
  try {
    [data, script, config] = await arrived;
  } catch (e) {
    stop("The game could not be loaded (" + e.message + "). Check the connection and reload the page.");
    return;
  }
  compiled.then(() => {
    fill.style.width = "100%";
    status.textContent = "Starting…";
  }, () => {});
  const params = new URLSearchParams(location.search);
  const args = ["--data-dir", SAVE_DIR, "--window", startWidth + "x" + startHeight];
  if (config !== null) args.push("--config", "/config.json");
  // Tests and benchmarks pass the game's own options: ?args=--seed%207%20--autoplay
  if (params.get("args")) args.push(...params.get("args").trim().split(/\s+/));
  window.Module = {
    canvas,
    arguments: args,
    instantiateWasm: (imports, receive) => {
      compiled.then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => receive(instance, module)))
        .catch((e) => stop("The game could not be loaded (" + e.message + "). Check the connection and reload the page."));
      return {};
    },
    getPreloadedPackage: () => data.buffer,
    kickaboutSync: sync,
    kickaboutTextEntry: (on) => {
      textEntry = on;
      clearKeyboard();
      if (on) focusKeyboard(); else if (document.activeElement === keyboard) keyboard.blur();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    kickaboutFirstFrame: (ms) => {
      window.kickaboutFirstFrameMs = ms;
      firstFrameDrawn = true;
      loading.style.display = "none";
      document.body.classList.remove("loading");
      tellView();  // started upright, or in a tab already hidden
      keepOffline();
    },
    onAbort: () => stop("The game stopped because of an error. Reload the page to play again."),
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
      if (!firstFrameDrawn && code !== 0) {
        // The game's own reason is in the console; a phone's user needs only this.
        stop("The game could not start in this browser. Update the browser, or open this " +
             "page in another one.");
      } else {
        stop("Thanks for playing. Reload the page to play again.");
      }
    },
  };
  const code = document.createElement("script");
  code.text = script;
  document.body.appendChild(code);
}

start();
