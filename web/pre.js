// Runs inside the module before main: the page's address becomes the command line, and the save
// is read back from IndexedDB into /save before the game opens it.
(function() {
  var query = new URLSearchParams(self.location ? self.location.search : "");
  var args = [];
  var flag = function(name) { return query.get(name) === "1" || query.get(name) === "true"; };
  var number = function(name) {
    var v = query.get(name);
    return v !== null && /^[0-9]+$/.test(v) ? v : null;
  };
  if (flag("autoplay")) {
    args.push("--autoplay");
    if (number("levels")) args.push("--levels", number("levels"));
  }
  if (number("seed")) args.push("--seed", number("seed"));
  if (number("level")) args.push("--level", number("level"));
  // The trace goes to the console, one JSON line per console.log, as with --trace - on a desktop.
  if (flag("autoplay") || flag("trace")) args.push("--trace", "-");
  // A fixed game step per animation frame: a slow software renderer then plays the same game.
  if (flag("fixed")) Module.fixedStep = 1 / 60;
  if (number("dpr")) Module.maxPixelRatio = Number(number("dpr"));
  // With a fixed step: play this many frames per animation frame and draw the last (tests).
  if (Module.fixedStep && number("steps")) Module.stepsPerDraw = Number(number("steps"));
  Module.arguments = (Module.arguments || []).concat(args);

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function() {
    FS.mkdir("/save");
    FS.mount(IDBFS, {}, "/save");
    addRunDependency("save");
    FS.syncfs(true, function(err) {
      if (err) console.warn("save: IndexedDB could not be read; this visit starts from a fresh save", err);
      removeRunDependency("save");
    });
  });
})();
