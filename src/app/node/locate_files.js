// Put before the web build's kickabout.js: under node (the simulator run from a shell),
// the game's files are found beside the script, wherever the shell stands; the file
// loader would otherwise look for kickabout.data in the current directory.
if (typeof window === "undefined" && typeof process === "object" && process.versions &&
    process.versions.node) {
  var Module = typeof Module !== "undefined" ? Module : {};
  if (!Module.locateFile)
    Module.locateFile = (name) => require("path").join(__dirname, name);
}
