// The browser build in the system's Chromium, as a phone: 390 x 844 CSS pixels, scale 3, touch.
// Usage: node web_test.mjs SITE_DIR   (prints one line per test and "N passed, N failed")
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(process.env.PLAYWRIGHT_CORE || import.meta.url);
const { chromium } = require("playwright-core");

const site = process.argv[2];
const nativeUi = process.argv[3];  // the desktop build's two `dump ui` lines of the main screen
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".json": "application/json", ".webmanifest": "application/manifest+json", ".png": "image/png" };

function serve(dir) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    const file = path.endsWith("/") ? path + "index.html" : path;
    try {
      const body = await readFile(join(dir, file));
      res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// One page's console: trace lines parsed, errors kept.
function watch(page) {
  const seen = { trace: [], errors: [], lines: [] };
  page.on("console", (m) => {
    const text = m.text();
    seen.lines.push(text);
    // The browser's errors, and the game's own (its log reaches the console as warnings).
    if (m.type() === "error" || /^\[(Error|Exception)\] /.test(text)) seen.errors.push(text);
    if (text.startsWith("{")) {
      try { seen.trace.push(JSON.parse(text)); } catch { /* a log line that only looks like JSON */ }
    }
  });
  page.on("pageerror", (e) => seen.errors.push(String(e)));
  return seen;
}

async function until(what, predicate, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const hit = predicate();
    if (hit) return hit;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what} after ${seconds} s`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const find = (seen, event, match = () => true) => seen.trace.find((l) => l.event === event && match(l));

async function swipe(page, cdp, from, to) {
  const box = await page.locator("#canvas").boundingBox();
  const at = (p) => ({ x: box.x + p[0] * box.width, y: box.y + p[1] * box.height });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(from)] });
  for (let i = 1; i <= 8; ++i) {
    const p = [from[0] + (to[0] - from[0]) * i / 8, from[1] + (to[1] - from[1]) * i / 8];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at(p)] });
    await new Promise((r) => setTimeout(r, 30));
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

const results = [];
async function test(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push(true);
    console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL  ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)\n      ${e.message}`);
  }
}

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

try {
  // A player's visit: fresh save, the main screen, a swipe.
  const visit = await browser.newContext(phone);
  const page = await visit.newPage();
  const seen = watch(page);
  await test("the page loads without a console error and reaches the main screen", async () => {
    await page.goto(base + "?trace=1&nosw=1");
    await until("the main screen", () => find(seen, "screen", (l) => l.to === "Main"), 60);
    await until("the level behind it", () => find(seen, "level_loaded"), 30);
    const size = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    if (size[0] !== 390 * 3 || size[1] !== 844 * 3) throw new Error(`canvas is ${size[0]}x${size[1]}, not the screen at scale 3`);
    const scroll = await page.evaluate(() => [document.documentElement.scrollHeight, window.innerHeight]);
    if (scroll[0] > scroll[1]) throw new Error(`the page scrolls (${scroll[0]} > ${scroll[1]})`);
    if (seen.errors.length) throw new Error("console errors:\n      " + seen.errors.join("\n      "));
    const first = await page.evaluate(() => window.bulkrun.firstFrameMs);
    console.log(`      first frame after ${Math.round(first)} ms`);
  });
  await test("a touch swipe starts the run", async () => {
    if (find(seen, "level_state", (l) => l.state === "Started")) throw new Error("the run started before the swipe");
    const cdp = await visit.newCDPSession(page);
    await swipe(page, cdp, [0.5, 0.75], [0.65, 0.75]);
    await until("the run to start", () => find(seen, "level_state", (l) => l.state === "Started"), 20);
    await until("the hero to follow the finger", () => find(seen, "hero_state", (l) => l.state === "Following"), 5);
    const [frames, work] = await page.evaluate(() =>
      [window.bulkrun.frameTimes, window.bulkrun.frameWork].map((a) => a.slice(-120).sort((x, y) => x - y)));
    const stat = (a) => a.length ? `median ${a[a.length >> 1].toFixed(1)} ms, worst ${a[a.length - 1].toFixed(1)} ms` : "none";
    console.log(`      frame interval in the page: ${stat(frames)}; the game's work in it: ${stat(work)}`);
    if (seen.errors.length) throw new Error("console errors:\n      " + seen.errors.join("\n      "));
  });
  await test("the browser's back step opens the exit dialog and stays on the page", async () => {
    const before = page.url();
    await page.goBack();
    await until("the exit dialog", () => find(seen, "dialog", (l) => l.name === "exit_game" && l.open), 20);
    if (page.url() !== before) throw new Error(`the page left for ${page.url()}`);
    if (seen.errors.length) throw new Error("console errors:\n      " + seen.errors.join("\n      "));
  });
  await visit.close();

  // The same interface as on the desktop: the main screen's widgets land on the same rectangles
  // as shares of the canvas (animated ones left out), the page's at the phone's pixel ratio.
  if (nativeUi) {
    const same = await browser.newContext(phone);
    const samePage = await same.newPage();
    const sameSeen = watch(samePage);
    await test("the main screen's widgets sit where the desktop build puts them", async () => {
      const trees = (await readFile(nativeUi, "utf8")).split("\n").filter((l) => l.includes('"ui_tree"')).map((l) => JSON.parse(l));
      if (trees.length !== 2) throw new Error(`the desktop dump gave ${trees.length} trees, not 2`);
      const rects = (tree, size) => {
        const out = new Map();
        const walk = (node, path) => {
          const here = path + "/" + node.name;
          if (node.rect) out.set(here, node.rect.map((v, i) => v / size[i % 2]));
          (node.children || []).forEach((c) => walk(c, here));
        };
        tree.canvases.forEach((c) => walk(c, ""));
        return out;
      };
      const [a, b] = trees.map((t) => rects(t, [390, 844]));
      const near = (p, q, tol) => p.every((v, i) => Math.abs(v - q[i]) <= tol);
      const still = [...a].filter(([k, r]) => b.has(k) && near(r, b.get(k), 0.001));
      await samePage.goto(base + "?trace=1&nosw=1&seed=11");
      await until("the main screen", () => find(sameSeen, "screen", (l) => l.to === "Main"), 60);
      await until("the level behind it", () => find(sameSeen, "level_loaded"), 30);
      await samePage.waitForTimeout(1500);
      await samePage.evaluate(() => Module._bulkrun_dump_ui());
      const canvas = await samePage.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
      const web = rects(await until("the page's dump", () => find(sameSeen, "ui_tree"), 10), canvas);
      const missing = still.filter(([k]) => !web.has(k)).map(([k]) => k);
      const moved = still.filter(([k, r]) => web.has(k) && !near(r, web.get(k), 0.005))
        .map(([k, r]) => `${k}: desktop [${r.map((v) => v.toFixed(3))}], page [${web.get(k).map((v) => v.toFixed(3))}]`);
      console.log(`      ${still.length} still widgets compared at ${canvas[0]}x${canvas[1]}, ${missing.length} missing, ${moved.length} moved`);
      if (still.length < 10) throw new Error(`only ${still.length} still widgets in the desktop dump`);
      if (missing.length > still.length / 10) throw new Error("widgets missing in the page:\n      " + missing.join("\n      "));
      if (moved.length) throw new Error("widgets placed differently:\n      " + moved.join("\n      "));
    });
    await same.close();
  }

  // The bot plays two levels from a fresh save; the next visit must find what they earned.
  const bot = await browser.newContext(phone);
  const botPage = await bot.newPage();
  const botSeen = watch(botPage);
  let left = null;
  await test("the bot wins levels 1 and 2 in the page", async () => {
    await botPage.goto(base + "?autoplay=1&levels=2&seed=11&fixed=1&steps=6&dpr=1&nosw=1");
    await until("the bot's summary", () => find(botSeen, "autoplay_summary"), 400);
    const won = botSeen.trace.filter((l) => l.event === "level_result").map((l) => `${l.level}:${l.result}`);
    if (won.join(" ") !== "1:won 2:won") throw new Error(`level results: ${won.join(" ") || "none"}`);
    left = await until("the save to be left", () => find(botSeen, "save_left"), 30);
    await botPage.waitForFunction(() => window.bulkrun.exitCode !== null && !Module.persisting, null, { timeout: 30000 });
    if (botSeen.errors.length) throw new Error("console errors:\n      " + botSeen.errors.join("\n      "));
  });
  await test("after a reload the coins and the level are kept", async () => {
    if (!left) throw new Error("no save from the bot's run");
    if (left.level !== 3 || left.coins <= 0) throw new Error(`the bot left level ${left.level} and ${left.coins} coins`);
    botSeen.trace.length = 0;
    await botPage.goto(base + "?trace=1&nosw=1");
    const found = await until("the save to be read", () => find(botSeen, "save_found"), 60);
    if (found.coins !== left.coins || found.level !== left.level)
      throw new Error(`found ${found.coins} coins at level ${found.level}, left ${left.coins} at level ${left.level}`);
    await until("the main screen", () => find(botSeen, "screen", (l) => l.to === "Main"), 60);
    const level = await until("the level", () => find(botSeen, "level_loaded"), 30);
    if (level.level !== 3) throw new Error(`the main screen shows level ${level.level}`);
  });
  await bot.close();

  // Added to a home screen, the game must start again with the network gone.
  const offline = await browser.newContext(phone);
  const offlinePage = await offline.newPage();
  const offlineSeen = watch(offlinePage);
  await test("after the first visit the game starts without a network", async () => {
    await offlinePage.goto(base + "?trace=1");
    await until("the main screen", () => find(offlineSeen, "screen", (l) => l.to === "Main"), 60);
    await offlinePage.evaluate(() => navigator.serviceWorker.ready);
    await offline.setOffline(true);
    offlineSeen.trace.length = 0;
    await offlinePage.reload();
    await until("the main screen, offline", () => find(offlineSeen, "screen", (l) => l.to === "Main"), 60);
    const icon = await offlinePage.evaluate(async () => (await fetch("icon-192.png")).headers.get("content-type"));
    if (icon !== "image/png") throw new Error(`the icon is not kept offline (${icon})`);
  });
  await offline.close();
} finally {
  await browser.close();
  server.close();
}
const passed = results.filter(Boolean).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(passed === results.length ? 0 : 1);
