// The browser build's figures in a real headless Chromium, each beside its goal:
// the work of a frame on the animated main island (update and draw calls, median; and
// a draw with the browser's rasterising of it, read back), the time
// from navigation to the first drawn picture, the sizes of what the page loads
// before its first frame (and after it: the music), and the decoded pictures the page
// holds at most during the start and over a round of the screens, beside what every
// picture of the pack decoded at once would hold.
// (Not a Google Benchmark program: it measures the page in the browser.)
//
//   node bench/web/browser_bench.cjs --site BUILD_WEB/site --server BUILD/src/mirelux-server
//
// playwright-core comes from NODE_PATH, the browser from PATH or $MIRELUX_CHROMIUM, as in
// tests/web/browser_test.cjs.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {chromium} = require('playwright-core');
const {findChromium, startServer, chromiumArgs} = require('../../tests/web/page_support.cjs');

const GOALS = {frameMs: 8, firstDrawMs: 1500, wasmBytes: 1.5e6, wasmPackedBytes: 500e3, firstLoadBytes: 3e6,
               pictureBytes: 40e6, pictureWaitMs: 250};

function args() {
  const a = {};
  const v = process.argv.slice(2);
  for (let i = 0; i < v.length; i += 2) a[v[i].replace(/^--/, '')] = v[i + 1];
  if (!a.site || !a.server) throw new Error('usage: browser_bench.cjs --site DIR --server PROGRAM');
  return a;
}

function line(name, value, unit, goal) {
  const mark = value <= goal ? 'within' : 'OVER';
  console.log(`${name.padEnd(34)} ${value.toFixed(unit === 'ms' ? 2 : 0).padStart(10)} ${unit.padEnd(5)} ` +
              `goal <= ${goal} ${unit}  (${mark})`);
}

// Taps a node where it shows, once it shows (screens switch with a fade).
async function tap(page, name) {
  const at = await page.waitForFunction((n) => window.mirelux.node(n), name, {timeout: 20000})
      .then((h) => h.jsonValue());
  await page.mouse.click(at.x, at.y);
  await page.waitForTimeout(150);
}

// The bytes of every picture of the pack decoded (4 a pixel; sizes from the PNG headers).
async function everyPictureBytes(page) {
  return page.evaluate(() => {
    let bytes = 0, count = 0;
    const walk = (dir) => FS.readdir(dir).forEach((n) => {
      if (n === '.' || n === '..') return;
      const p = dir + '/' + n;
      if (FS.isDir(FS.stat(p).mode)) walk(p);
      else if (/\.png$/i.test(n)) {
        const head = FS.readFile(p).subarray(16, 24);
        const v = new DataView(head.buffer, head.byteOffset, 8);
        bytes += v.getUint32(0) * v.getUint32(4) * 4;
        ++count;
      }
    });
    walk('/res');
    return {bytes, count};
  });
}

function packed(file) {
  const gz = file + '.gz';
  return fs.existsSync(gz) ? fs.statSync(gz).size : zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;
}

async function main() {
  const a = args();
  const site = path.resolve(a.site);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mirelux-web-bench-'));
  const game = await startServer(a.server, site, dir);
  if (!game.servesPage) throw new Error('this mirelux-server cannot serve the page (no --web)');
  const browser = await chromium.launch({executablePath: findChromium(), args: chromiumArgs()});
  try {
    const context = await browser.newContext({viewport: {width: 450, height: 800}, deviceScaleFactor: 1});
    const page = await context.newPage();
    await page.goto(game.url);
    await page.waitForFunction(() => window.mirelux && window.mirelux.node('Panel_Shop'), null, {timeout: 30000});
    const firstDraw = await page.evaluate(() => window.mirelux.frames().firstDraw);
    const atStart = await page.evaluate(() => window.mirelux.pictures());
    // The guide's panels away, then the island's water and clouds move on their own.
    for (const panel of ['Panel_Shop', 'Panel_Mail', 'Panel_Warehouse', 'Panel_Community']) {
      const at = await page.waitForFunction((n) => window.mirelux.node(n), panel).then((h) => h.jsonValue());
      await page.mouse.click(at.x, at.y);
      await page.waitForTimeout(150);
    }
    await page.waitForTimeout(5000);  // the last 240 frames are all of the still island
    const frames = await page.evaluate(() => window.mirelux.frames());
    // The whole cost of drawing the island: the canvas is read back after each draw, so
    // the browser has rasterised everything the draw asked for.
    const draw = await page.evaluate(() => {
      const c = document.getElementById('game').getContext('2d');
      const times = [];
      for (let i = 0; i < 60; i++) {
        const start = performance.now();
        Module.ccall('mirelux_web_draw_now', null, [], []);
        c.getImageData(0, 0, 1, 1);
        times.push(performance.now() - start);
      }
      times.sort((x, y) => x - y);
      return {median: times[30], p95: times[57]};
    });
    const fps = await page.evaluate(() => new Promise((resolve) => {
      let n = 0;
      const start = performance.now();
      const tick = () => (++n, performance.now() - start < 2000 ? requestAnimationFrame(tick) : resolve(n / 2));
      requestAnimationFrame(tick);
    }));
    // A round of the screens, the login the shop asks for on the way: the most pictures
    // held at once from here on.
    await page.evaluate(() => Module.mireluxPicturesPeakFromNow());
    const round = ['btn_Shop', 'host_btn_login', 'btn_Shop', 'goldnum_text', 'btn_close', 'btn_map', 'btn_own',
                   'btn_map', 'btn_main', 'btn_Warehouse', 'btn_close', 'btn_map', 'btn_main'];
    for (const name of round) {
      if (name === 'goldnum_text') await page.waitForFunction(() => window.mirelux.node('goldnum_text'));
      else await tap(page, name);
    }
    await page.waitForFunction(() => window.mirelux.node('btn_Shop'), null, {timeout: 20000});
    const afterRound = await page.evaluate(() => window.mirelux.pictures());
    const every = await everyPictureBytes(page);
    // What the player waits for: every fetch that started before the first frame. The
    // music follows after it (the page fetches it then) and is counted apart.
    const loaded = await page.evaluate((first) => {
      const all = performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'));
      const size = (e) => e.transferSize || e.encodedBodySize || 0;
      return {
        first: all.filter((e) => e.startTime <= first).reduce((s, e) => s + size(e), 0),
        after: all.filter((e) => e.startTime > first).reduce((s, e) => s + size(e), 0),
        later: all.filter((e) => e.startTime > first).map((e) => new URL(e.name).pathname),
      };
    }, firstDraw);

    const wasm = path.join(site, 'mirelux.wasm');
    console.log('# 450 x 800 page, headless Chromium (software drawing), ' + fps.toFixed(0) + ' frames a second, ' +
                frames.drawn + ' frames drawn');
    line('main island frame, median', frames.median, 'ms', GOALS.frameMs);
    line('main island frame, 95th percentile', frames.p95, 'ms', 2 * GOALS.frameMs);
    line('main island draw + raster, median', draw.median, 'ms', GOALS.frameMs);
    line('main island draw + raster, 95th pct.', draw.p95, 'ms', 2 * GOALS.frameMs);
    line('navigation to first drawn frame', firstDraw, 'ms', GOALS.firstDrawMs);
    line('pictures held at most, start', atStart.peak, 'bytes', GOALS.pictureBytes);
    line('pictures held at most, round', afterRound.peak, 'bytes', GOALS.pictureBytes);
    line('longest wait of a frame for pictures', 1000 * afterRound.longestWait, 'ms', GOALS.pictureWaitMs);
    console.log('# every picture of the pack decoded at once: ' + every.bytes + ' bytes (' + every.count +
                ' pictures); ' + afterRound.decoded + ' decodes in all, ' + afterRound.leftOut +
                ' pictures left out of shown frames, ' + afterRound.missing.length + ' missing after the round');
    line('wasm', fs.statSync(wasm).size, 'bytes', GOALS.wasmBytes);
    line('wasm, gzip', packed(wasm), 'bytes', GOALS.wasmPackedBytes);
    line('first load, as transferred', loaded.first, 'bytes', GOALS.firstLoadBytes);
    console.log('# fetched after the first frame: ' + loaded.after + ' bytes (' + loaded.later.join(', ') + ')');
    console.log('# of which the packed resources (pictures, sounds, tables, layouts): ' +
                fs.statSync(path.join(site, 'mirelux.data')).size + ' bytes');
  } finally {
    await browser.close();
    game.child.kill();
  }
}

main().then(() => process.exit(0), (e) => {
  console.error('browser_bench: ' + e.message);
  process.exit(1);
});
