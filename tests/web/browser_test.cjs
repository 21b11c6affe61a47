// The game in a real headless Chromium, served by the game server: it loads, is played
// by taps on the canvas where a player would tap, draws a picture that is not blank,
// looks like the native build's screenshots, plays its music, logs in with the stand-in host and sends the sign-in reward's event to the server,
// keeps its saves across a reload, refuses a second tab, starts again offline, and on a
// new browser where the same player logs in finds the island the server kept.
//
//   node tests/web/browser_test.cjs --site BUILD_WEB/site --server BUILD/src/mirelux-server [--out DIR]
//
// Two screens are compared with the native headless run's reference screenshots, so
// both backends are seen to draw the same game.
//
// playwright-core comes from NODE_PATH (scripts/install-web-deps.sh puts it in its
// cache); the browser is Debian's chromium from PATH, or $MIRELUX_CHROMIUM.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {chromium} = require('playwright-core');
const {findChromium, chromiumArgs, startServer} = require('./page_support.cjs');

function args() {
  const a = {};
  const v = process.argv.slice(2);
  for (let i = 0; i < v.length; i += 2) a[v[i].replace(/^--/, '')] = v[i + 1];
  if (!a.site || !a.server) throw new Error('usage: browser_test.cjs --site DIR --server PROGRAM [--out DIR]');
  a.references = a.references || path.join(__dirname, '..', 'screens', 'reference');
  a.out = a.out || fs.mkdtempSync(path.join(os.tmpdir(), 'mirelux-web-test-'));
  fs.mkdirSync(a.out, {recursive: true});
  return a;
}

// Text is drawn by the browser here and by SDL_ttf there, and the water and clouds move:
// a few edges differ. A misplaced or missing picture or text differs by far more.
const SAME_PICTURE = 0.03;

function check(condition, message) {
  if (!condition) throw new Error(message);
  console.log('ok - ' + message);
}

async function waitForNode(page, name, timeout = 15000) {
  const handle = await page.waitForFunction((n) => window.mirelux && window.mirelux.node(n), name, {timeout})
      .catch(() => null);
  if (!handle) throw new Error('"' + name + '" did not show within ' + timeout + ' ms');
  return handle.jsonValue();
}

// A tap on the canvas where the node shows, as a finger would (pointer down and up).
async function tap(page, name) {
  const at = await waitForNode(page, name);
  await page.mouse.click(at.x, at.y);
  await page.waitForTimeout(150);
}

// How many different colours a grid of samples of the canvas holds.
async function colours(page) {
  return page.evaluate(() => {
    const c = document.getElementById('game');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let y = 0; y < c.height; y += 7)
      for (let x = 0; x < c.width; x += 7) {
        const i = (y * c.width + x) * 4;
        seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      }
    return seen.size;
  });
}

// Whether IndexedDB holds the saved game (the folder's copy that outlives the tab).
async function savedInIndexedDb(page, file) {
  return (await indexedDbEntry(page, file)) !== null;
}

// The share of pixels that differ from a native headless reference screenshot
// (tests/screens/reference: a third of the 750 × 1334 frame, each 3 × 3 block averaged;
// a pixel differs when a channel is more than 24 levels off), and where it is worst.
async function differenceFromReference(page, file) {
  const png = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (data) => {
    const c = document.getElementById('game');
    const game = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const k = document.createElement('canvas');
    k.width = bitmap.width;
    k.height = bitmap.height;
    const kc = k.getContext('2d');
    kc.drawImage(bitmap, 0, 0);
    const ref = kc.getImageData(0, 0, k.width, k.height).data;
    if (Math.floor(c.width / 3) !== k.width || Math.floor(c.height / 3) !== k.height)
      return {share: 1, why: 'sizes differ: canvas ' + c.width + 'x' + c.height + ', reference ' + k.width + 'x' + k.height};
    let differ = 0;
    for (let y = 0; y < k.height; y++)
      for (let x = 0; x < k.width; x++)
        for (let ch = 0; ch < 3; ch++) {
          let sum = 0;
          for (let dy = 0; dy < 3; dy++)
            for (let dx = 0; dx < 3; dx++) sum += game[((3 * y + dy) * c.width + 3 * x + dx) * 4 + ch];
          if (Math.abs(Math.floor((sum + 4) / 9) - ref[(y * k.width + x) * 4 + ch]) > 24) { differ++; break; }
        }
    return {share: differ / (k.width * k.height), why: ''};
  }, png);
}

// The records the server holds for the page's player, asked by the page itself: the
// server lists them only for the session its cookies carry.
async function serverRecords(page, ssid) {
  return page.evaluate(async (id) => {
    const reply = await fetch('api/sync/list?ssid=' + encodeURIComponent(id), {credentials: 'same-origin'});
    const body = await reply.json().catch(() => ({}));
    return (body.res && body.res.records) || [];
  }, ssid);
}

// The state the server keeps for the page's player (its session's own), or null.
async function serverState(page) {
  return page.evaluate(async () => {
    const reply = await fetch('api/state/load', {credentials: 'same-origin'});
    const body = await reply.json().catch(() => ({}));
    return body.res && body.res.state ? body.res : null;
  });
}

// One file of the page's folder as IndexedDB keeps it (the entry object), or null.
async function indexedDbEntry(page, file) {
  return page.evaluate((name) => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/' + name);
      get.onsuccess = () => {
        db.close();
        const e = get.result;
        resolve(e ? {timestamp: e.timestamp.getTime(), mode: e.mode, contents: Array.from(e.contents)} : null);
      };
      get.onerror = () => { db.close(); resolve(null); };
    };
  }), file);
}

// Puts files into the folder of a browser that has never run the game, as the page keeps
// them (the store and index it opens), before the game starts there.
async function seedIndexedDb(page, files) {
  return page.evaluate((entries) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => {
      const db = open.result;
      const store = db.objectStoreNames.contains('FILE_DATA') ? open.transaction.objectStore('FILE_DATA')
                                                             : db.createObjectStore('FILE_DATA');
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    open.onerror = () => reject(new Error('cannot open the page folder: ' + open.error));
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      store.put({timestamp: new Date(), mode: 16877}, '/data');
      for (const [name, e] of Object.entries(entries))
        store.put({timestamp: new Date(e.timestamp), mode: e.mode, contents: new Uint8Array(e.contents)}, '/data/' + name);
      tx.oncomplete = () => { db.close(); resolve(true); };
      tx.onerror = () => reject(new Error('cannot write the page folder: ' + tx.error));
    };
  }), files);
}

// The decoded pictures as the page tells them (window.mirelux.pictures): the pictures in
// use on the stage it lacks, how many pictures shown frames left out, bytes held and peak.
async function pictures(page) {
  return page.evaluate(() => window.mirelux.pictures());
}

// Every node on the stage has its picture, and no frame shown so far lacked one.
async function checkAllPictures(page, where) {
  const p = await pictures(page);
  check(p.missing.length === 0 && p.leftOut === 0, where + ': every node on the stage has its picture, and no ' +
        'frame was shown without one (' + p.count + ' decoded, ' + (p.bytes / 1e6).toFixed(1) + ' MB; longest wait ' +
        p.longestWait + ' s' + (p.missing.length ? '; missing ' + p.missing.join(', ') : '') +
        (p.leftOut ? '; ' + p.leftOut + ' left out' : '') + ')');
  return p;
}

// Pictures the page asks the browser to decode from now on wait until `openPictureGate`:
// a slow decode, at will. (createImageBitmap is how the page decodes them.)
function pictureGate() {
  window.mireluxGate = null;
  const decode = window.createImageBitmap.bind(window);
  window.createImageBitmap = (...a) => (window.mireluxGate ? window.mireluxGate.then(() => decode(...a)) : decode(...a));
}
async function closePictureGate(page) {
  await page.evaluate(() => { window.mireluxGate = new Promise((open) => { window.mireluxOpenGate = open; }); });
}
async function openPictureGate(page) {
  await page.evaluate(() => { const open = window.mireluxOpenGate; window.mireluxGate = null; open(); });
}

async function eventually(what, probe, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) throw new Error(what + ' did not happen within ' + timeout + ' ms');
    await new Promise((r) => setTimeout(r, 200));
  }
}

async function main() {
  const a = args();
  const game = await startServer(a.server, path.resolve(a.site), a.out);
  if (!game.servesPage) throw new Error('this mirelux-server cannot serve the page (no --web option)');
  const origin = game.url;
  console.log('# page from ' + origin + ' (mirelux-server --web)');
  const browser = await chromium.launch({executablePath: findChromium(), args: chromiumArgs()});
  const problems = [];
  try {
    // The design frame itself, so that the canvas has the native headless run's pixels.
    const context = await browser.newContext({viewport: {width: 750, height: 1334}, deviceScaleFactor: 1});
    await context.addInitScript(pictureGate);
    const page = await context.newPage();
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => { if (/ERROR:|cannot|stopped/.test(m.text())) problems.push(m.text()); });

    const started = Date.now();
    await page.goto(origin);
    // The first screen (or, on a slow machine, already the one after it).
    await page.waitForFunction(() => window.mirelux && (window.mirelux.node('LoadingBar') || window.mirelux.node('Panel_Shop')),
                               null, {timeout: 30000});
    console.log('# first screen drawn ' + (Date.now() - started) + ' ms after navigation');
    // While the bar fills, the island it hands over to is already made and its pictures are
    // asked for (decoded, or on their way), so the handover need not wait for them.
    const duringBar = await page.waitForFunction(() => {
      const m = window.mirelux, p = m.pictures();
      if (!p) return null;
      const asked = p.decoded + p.missing.filter((s) => s.endsWith(': on its way')).length;
      if (m.node('Panel_Shop')) return {asked, loading: false};
      return m.node('LoadingBar') && asked >= 20 ? {asked, loading: true} : null;
    }, null, {timeout: 30000, polling: 50}).then((h) => h.jsonValue());
    check(duringBar.loading, 'while the loading bar fills, the main island\'s pictures are already asked for (' +
          duringBar.asked + ' pictures decoded or on their way ' + (duringBar.loading ? 'before' : 'only by') +
          ' the handover)');

    // First start: the guide over the main island, drawn as the native backend draws it.
    // The page decodes the pictures as the screens need them: the first frame waits for
    // the loading screen's, the handover to the island for the island's.
    await waitForNode(page, 'Panel_Shop');
    const atStart = await checkAllPictures(page, 'after the loading screen and its handover');
    check(atStart.peak < 40e6, 'the start decodes only the pictures of its screens (at most ' +
          (atStart.peak / 1e6).toFixed(1) + ' MB held, ' + atStart.decoded + ' pictures decoded)');
    await page.waitForTimeout(300);
    const guide = await differenceFromReference(page, path.join(a.references, 'main-guide-shop.png'));
    check(guide.share <= SAME_PICTURE, 'the main island with its guide looks like the native one (' +
          (100 * guide.share).toFixed(2) + ' % of pixels differ' + (guide.why ? ', ' + guide.why : '') + ')');
    // The guide, panel by panel, then the shop asks for a login.
    for (const panel of ['Panel_Shop', 'Panel_Mail', 'Panel_Warehouse', 'Panel_Community']) await tap(page, panel);
    await page.waitForTimeout(300);
    // With the guide read, the island's music loop starts (the first touch let the page
    // sound).
    const music = await eventually('the music starting', () => page.evaluate(() => {
      const m = window.mirelux.music();
      return m && m.sounding ? m : null;
    }));
    check(/ocean\.wav$/.test(music.file) && music.playing && music.context === 'running',
          'the music loop plays through Web Audio (' + JSON.stringify(music) + ')');
    // The music is not in the pack the first frame waits for: it is fetched after it.
    const musicFetch = await page.evaluate(() => {
      const e = performance.getEntriesByType('resource').find((r) => /\/res\/Music\/ocean\.wav$/.test(r.name));
      return e ? {start: e.startTime, firstDraw: window.mirelux.frames().firstDraw} : null;
    });
    check(musicFetch && musicFetch.start > musicFetch.firstDraw,
          'the music is fetched after the first frame (' + JSON.stringify(musicFetch) + ')');
    await page.screenshot({path: path.join(a.out, 'main-island.png')});
    check(await colours(page) > 60, 'the main island is drawn (not a blank canvas)');
    await tap(page, 'btn_Shop');
    await tap(page, 'host_btn_login');
    // The stand-in host's daily reward arrives with the login; the shop now opens.
    await tap(page, 'btn_Shop');
    await waitForNode(page, 'goldnum_text');
    await page.waitForTimeout(1200);
    await page.screenshot({path: path.join(a.out, 'shop.png')});
    check(await page.evaluate(() => window.mirelux.text('goldnum_text')) === '100', 'the shop shows the 100 gold of the sign-in');
    check(await colours(page) > 60, 'the shop is drawn');
    // The reference shows 1234 gold where this shop shows 100: that corner is allowed.
    const shop = await differenceFromReference(page, path.join(a.references, 'shop.png'));
    check(shop.share <= SAME_PICTURE, 'the shop looks like the native one (' + (100 * shop.share).toFixed(2) +
          ' % of pixels differ' + (shop.why ? ', ' + shop.why : '') + ')');
    // The shop's pictures came during the switch's fade; once no node on the stage shows
    // a picture it goes, beyond a small cache: the page holds the shop's.
    const inShop = await checkAllPictures(page, 'after the switch to the shop');
    check(inShop.bytes < 40e6, 'the page keeps only the pictures in use and a small cache (' + inShop.count +
          ' pictures, ' + (inShop.bytes / 1e6).toFixed(1) + ' MB)');

    // The player's session: set by the server at the stand-in host's login (HttpOnly, so
    // only the browser and this test see it), or offered by the page before there was one.
    const ssid = await eventually('a session cookie', async () => {
      const c = (await context.cookies()).find((x) => x.name === 'korvandel_ssid');
      return c && c.value;
    });
    const records = await eventually('the sign-in event reaching the server', async () => {
      const r = await serverRecords(page, ssid);
      return r.some((x) => x.record && x.record.name === 'signin') ? r : null;
    });
    check(records.length >= 1, 'the server received the sign-in event (' + records.length + ' record(s))');
    await eventually('the save reaching IndexedDB', () => savedInIndexedDb(page, 'UserFile.txt'));
    check(true, 'the saved game is in IndexedDB');

    // A second tab of the same game is refused while the first plays.
    const second = await context.newPage();
    await second.goto(origin);
    const refusal = await second.waitForFunction(() => {
      const m = document.getElementById('message');
      return m && !m.hidden && m.textContent;
    }, null, {timeout: 15000}).then((h) => h.jsonValue()).catch(() => '');
    check(/another tab/.test(refusal), 'a second tab is refused: "' + refusal + '"');
    await second.close();

    // After a reload: no guide, still logged in, the gold kept.
    await page.reload();
    await waitForNode(page, 'btn_Shop');
    // The shop's pictures are slow to decode this time: a frame waits for them only so
    // long, then shows the shop without them; as they arrive, the shop, drawn only where
    // it changes by then, is drawn again whole.
    await closePictureGate(page);
    await tap(page, 'btn_Shop');
    await waitForNode(page, 'goldnum_text');
    check(await page.evaluate(() => window.mirelux.text('goldnum_text')) === '100', 'after a reload the gold is kept');
    await page.waitForTimeout(500);
    const slow = await pictures(page);
    check(slow.missing.length > 0 && slow.leftOut > 0, 'with slow decoding the shop was shown without ' +
          slow.missing.length + ' of its pictures (' + slow.leftOut + ' left out, after waiting ' + slow.longestWait + ' s)');
    await openPictureGate(page);
    await eventually('the slow pictures arriving', async () => (await pictures(page)).missing.length === 0);
    await page.waitForTimeout(300);
    const redrawn = await differenceFromReference(page, path.join(a.references, 'shop.png'));
    check(redrawn.share <= SAME_PICTURE, 'the pictures that arrived late are drawn (' +
          (100 * redrawn.share).toFixed(2) + ' % of pixels differ from the native shop' +
          (redrawn.why ? ', ' + redrawn.why : '') + ')');

    // On an Android browser the screens take their Android variant: the browser's back is
    // the back key; on the main island the first asks to press again, the second quits,
    // which leaves the page.
    const phone = await browser.newContext({
      viewport: {width: 450, height: 800}, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36'});
    const handset = await phone.newPage();
    handset.on('pageerror', (e) => problems.push(e.message));
    await handset.goto(origin);
    for (const panel of ['Panel_Shop', 'Panel_Warehouse']) {
      const at = await waitForNode(handset, panel);
      await handset.touchscreen.tap(at.x, at.y);
      await handset.waitForTimeout(150);
    }
    await waitForNode(handset, 'btn_Shop');
    await handset.goBack().catch(() => null);
    const toast = await eventually('the press-again notice', () => handset.evaluate(() => window.mirelux.text('host_toast_text')), 5000);
    check(handset.url().startsWith(origin), 'on a phone the first back stays in the game and says "' + toast + '"');
    await handset.goBack().catch(() => null);
    await eventually('leaving the page', async () => !handset.url().startsWith(origin), 5000);
    check(true, 'on a phone a second back on the main island quits, leaving the page (' + handset.url() + ')');
    await phone.close();

    check(problems.length === 0, 'no errors in the page' + (problems.length ? ': ' + problems.join(' | ') : ''));

    // Offline: the service worker has the game's files (the host's login and the uploads
    // fail and say so; the events wait in the game's log).
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.reload();
    await waitForNode(page, 'btn_Shop', 20000);
    check(true, 'offline, the game starts from the service worker\'s cache');
    await checkAllPictures(page, 'offline, on the main island');
    await context.setOffline(false);


    // A new device: a browser that never ran the game, where the same player logs in (the
    // stand-in host's file carries the player's ssid and key, as when it is copied over).
    // The island comes from the server, not from nothing.
    const kept = await eventually('the server keeping the state', () => serverState(page));
    const hostFile = await indexedDbEntry(page, 'desktophost.json');
    check(hostFile !== null, 'the stand-in host keeps its player in IndexedDB');
    await context.close();
    const other = await browser.newContext({viewport: {width: 750, height: 1334}, deviceScaleFactor: 1});
    const moved = await other.newPage();
    const movedProblems = [];
    moved.on('pageerror', (e) => movedProblems.push(e.message));
    const movedLines = [];
    moved.on('console', (m) => {
      movedLines.push(m.text());
      if (/ERROR:|cannot|stopped/.test(m.text())) movedProblems.push(m.text());
    });
    await moved.goto(origin + '/api/ping');
    await seedIndexedDb(moved, {'desktophost.json': hostFile});
    await moved.goto(origin);
    // The guide is shown once per installation, so the new device shows it too.
    for (const panel of ['Panel_Shop', 'Panel_Mail', 'Panel_Warehouse', 'Panel_Community']) await tap(moved, panel);
    await tap(moved, 'btn_Shop');
    await waitForNode(moved, 'goldnum_text');
    const movedGold = await eventually('the moved island\'s gold', async () => {
      const g = await moved.evaluate(() => window.mirelux.text('goldnum_text'));
      return g === '100' ? g : null;
    }, 20000).catch(() => moved.evaluate(() => window.mirelux.text('goldnum_text')));
    check(movedGold === '100', 'on a new device the same player finds the island kept online (gold ' + movedGold +
          ', the server at change ' + kept.changes + ')');
    const restoredLine = await eventually('the state online restored', async () =>
      movedLines.find((l) => /The state saved online was restored/.test(l)), 20000).catch(() => '');
    check(restoredLine !== '', 'the new device took the state kept online ("' + restoredLine + '")');
    await eventually('the moved save reaching IndexedDB', () => savedInIndexedDb(moved, 'UserFile.txt'));
    check(movedProblems.length === 0, 'no errors in the moved page' +
          (movedProblems.length ? ': ' + movedProblems.join(' | ') : ''));
    await other.close();

    console.log('# screenshots in ' + a.out);
  } finally {
    await browser.close();
    game.child.kill();
  }
}

main().then(() => process.exit(0), (e) => {
  console.error('not ok - ' + e.message);
  process.exit(1);
});
