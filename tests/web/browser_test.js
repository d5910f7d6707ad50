'use strict';
// The browser build in headless Chromium, as a player meets it.
//
//   node tests/web/browser_test.js SITE_DIR
//
// Serves SITE_DIR on a free 127.0.0.1 port and drives /usr/bin/chromium (puppeteer-core; no
// browser is downloaded) at 1280x720 with a fresh browser profile:
//   1. a match: the computer against autoplay for 60 s from the address's options; screenshots at
//      its start and end must show the board (wood, playing surface, pockets), the pieces must
//      have moved and a score must have changed;
//   2. the consent panel: a tap on its accept button is saved (read back from IndexedDB) and
//      starts the sound, which the browser holds until the first tap;
//   3. a reload in the same browser profile: the saved answer is used without asking again,
//      and the stored profile still holds it;
//   4. the menu's MORE GAMES: its address opens in a new tab.
// With --full it instead plays a first visit by taps, as a player would: the consent panel, the
// menu's 1 PLAYER, the set-up's START, a whole match against the computer (autoplay plays side
// 1), the test advert at its end closed by its CLOSE button, and the result screen (about five
// minutes).
// Fails on any console error, page error, failed request or request to anywhere but this site.
// Waits are for the game's own log lines, never for fixed times (the match's 60 s aside). The
// screenshots go to a folder it prints.

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawn } = require('child_process');
const { PNG } = require('pngjs');
const puppeteer = require('puppeteer-core');

const kWidth = 1280;
const kHeight = 720;
const kMatchSeconds = Number(process.env.CARROM_WEB_MATCH_SECONDS || 60);  // shorter only by hand, when working on the test
const kLineTimeoutMs = 60000;  // the longest any awaited line may take: a failure, not a wait
// The profile's path in the page's file system: in the folder kept in IndexedDB.
const kProfile = '/libsdl/carrom/profile.db';
const kStorageDatabase = '/libsdl';

const full = process.argv.includes('--full');
const site = path.resolve(process.argv.slice(2).find((a) => !a.startsWith('--')) || 'build-web');
const shotsDir = fs.mkdtempSync(path.join(os.tmpdir(), 'carrom-web-test-'));
const failures = [];
function fail(message) {
  failures.push(message);
  console.log('FAIL: ' + message);
}
function check(condition, message) {
  if (!condition) fail(message);
  return condition;
}

// ---- The site, served as `scripts/web --serve` serves it -------------------------------------

// Starts scripts/web-serve on a free port; resolves with the child and the address it printed.
function serve(root) {
  const script = path.join(__dirname, '..', '..', 'scripts', 'web-serve');
  const child = spawn('python3', [script, root, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`web-serve ended (${code}) before it listened`)));
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = /at (http:\/\/127\.0\.0\.1:\d+)\//.exec(out);
      if (match) resolve({ child, origin: match[1] });
    });
  });
}

// ---- PNG pixels -----------------------------------------------------------------------------

function decodePng(buffer) {
  const png = PNG.sync.read(buffer);
  return {
    width: png.width, height: png.height,
    at(x, y) {
      const i = (y * png.width + x) * 4;  // pngjs always gives RGBA
      return [png.data[i], png.data[i + 1], png.data[i + 2]];
    },
  };
}

// Where the match screen shows what, in 1280x720 frame pixels. Pieces roam over the surface, a
// pocket glows as something drops in, and the pocketing banner slides in over the frame's right
// side: each kind needs most of its points, not every one.
const kSurface = [[560, 470], [720, 470], [640, 230], [470, 300], [810, 420], [520, 240], [760, 250], [640, 480]];
const kPockets = [[354, 74], [925, 74], [354, 645], [925, 645]];
const kFrame = [[312, 200], [312, 360], [312, 520], [968, 200], [968, 360], [968, 520], [640, 34], [640, 690]];
const kScores = [[110, 245, 180, 295], [1100, 245, 1170, 295]];                  // YOU, COMPUTER: x0 y0 x1 y1
const kRack = [555, 275, 725, 445];                                              // the pieces at the start

const isSurface = ([r, g, b]) => r > 190 && g > 160 && b > 110 && r > b + 30;
const isPocket = ([r, g, b]) => r + g + b < 150;
const isFrameWood = ([r, g, b]) => r > 60 && r < 210 && r > g + 15 && g > b && b < 120;

function showsBoard(image, name) {
  let ok = check(image.width === kWidth && image.height === kHeight,
                 `${name}: the screenshot is ${image.width}x${image.height}, not ${kWidth}x${kHeight}`);
  for (const [what, points, test, needed] of [['playing surface', kSurface, isSurface, kSurface.length - 2],
                                              ['pocket', kPockets, isPocket, kPockets.length - 1],
                                              ['frame wood', kFrame, isFrameWood, kFrame.length - 2]]) {
    const misses = points.filter(([x, y]) => !test(image.at(x, y)));
    ok = check(points.length - misses.length >= needed,
               `${name}: ${what} missing at ` + misses.map(([x, y]) => `(${x}, ${y}) rgb(${image.at(x, y).join(', ')})`).join(', ')) && ok;
  }
  return ok;
}

// How many pixels of the box [x0, x1) x [y0, y1) differ clearly between two pictures.
function changedPixels(a, b, [x0, y0, x1, y1]) {
  let changed = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const p = a.at(x, y), q = b.at(x, y);
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 90) ++changed;
    }
  return changed;
}

// ---- The page and its log ------------------------------------------------------------------

class Page {
  constructor(page, origin) {
    this.page = page;
    this.origin = origin;
    this.lines = [];
    this.waiters = [];
    this.requests = [];
    page.on('console', (message) => {
      const text = message.text();
      this.lines.push(text);
      if (message.type() === 'error') fail('console error: ' + text);
      for (const w of this.waiters.slice()) this.offer(w, text);
    });
    page.on('pageerror', (error) => fail('page error: ' + error.message));
    // Which page load issued each request: leaving a page cuts off what it still had open.
    this.load = 0;
    this.loadOf = new WeakMap();
    // The page streams carrom.wasm into the compiler, which may let go of the stream once it
    // holds the whole module; Chromium then reports the request as aborted. Such a request
    // counts as loaded when the game goes on to draw its first frame (see `open`).
    this.wasmCut = new Set();
    this.started = new Set();  // page loads whose game drew its first frame
    page.on('requestfailed', (request) => {
      const error = request.failure()?.errorText;
      const load = this.loadOf.get(request);
      if (error === 'net::ERR_ABORTED' && load < this.load) {
        console.log(`note: ${request.url()} of an earlier page load was cut off when the test left that page`);
      } else if (error === 'net::ERR_ABORTED' && new URL(request.url()).pathname === '/carrom.wasm') {
        if (this.started.has(load)) console.log('note: the compiler let go of carrom.wasm\'s stream once it had the module');
        else this.wasmCut.add(load);
      } else {
        fail(`request failed: ${request.url()} (${error}) in load ${load} of ${this.load}`);
      }
    });
    page.on('request', (request) => {
      const url = request.url();
      this.loadOf.set(request, this.load);
      this.requests.push(url);
      if (!url.startsWith(origin + '/') && !url.startsWith('data:') && !url.startsWith('blob:'))
        fail('a request outside the site: ' + url);
    });
    page.on('response', (response) => {
      if (response.status() >= 400) fail(`HTTP ${response.status()} for ${response.url()}`);
    });
  }

  offer(waiter, text) {
    const match = waiter.pattern.exec(text);
    if (!match) return;
    this.waiters.splice(this.waiters.indexOf(waiter), 1);
    clearTimeout(waiter.timer);
    waiter.resolve(match);
  }

  // The first log line matching `pattern` from line `from` on (default: only lines still to come).
  waitForLine(pattern, what, from = this.lines.length) {
    for (const text of this.lines.slice(from)) {
      const match = pattern.exec(text);
      if (match) return Promise.resolve(match);
    }
    return new Promise((resolve, reject) => {
      const waiter = { pattern, resolve };
      waiter.timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        reject(new Error(`no log line for ${what} within ${kLineTimeoutMs / 1000} s`));
      }, kLineTimeoutMs);
      this.waiters.push(waiter);
    });
  }

  // Loads the page with these options; resolves once the game has drawn its first frame, with
  // the time from the start of navigation to that frame's log line (ms, the page's own clock).
  async open(query) {
    const from = this.lines.length;
    ++this.load;
    await this.page.goto(`${this.origin}/?${query}`, { waitUntil: 'load' });
    await this.waitForLine(/start-up: first frame drawn after/, 'the first frame', from);
    this.started.add(this.load);
    if (this.wasmCut.delete(this.load)) console.log('note: the compiler let go of carrom.wasm\'s stream once it had the module');
    return this.page.evaluate(() => window.__carromFirstFrameAt);
  }

  async screenshot(name) {
    const file = path.join(shotsDir, name + '.png');
    await this.page.screenshot({ path: file, clip: await this.canvasBox() });
    return decodePng(fs.readFileSync(file));
  }

  async canvasBox() {
    return this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
  }

  // A tap (mouse press and release) at a point of the game's 1280x720 frame.
  async tap(x, y) {
    const box = await this.canvasBox();
    await this.page.mouse.click(box.x + (x * box.width) / kWidth, box.y + (y * box.height) / kHeight);
  }

  // Resolves once every save so far has reached IndexedDB (the game queues at most one write).
  async savesWritten() {
    await this.page.waitForFunction(
        () => window.Module && Module.carromFileSync && !Module.carromFileSync.busy && Module.carromFileSync.saved > 0,
        { timeout: kLineTimeoutMs });
  }

  // The saved profile as the browser keeps it: its files read from IndexedDB, opened with
  // SQLite on the host. Key → value.
  async storedProfile() {
    const files = await this.page.evaluate((database, profile) => new Promise((resolve, reject) => {
      const open = indexedDB.open(database);
      open.onerror = () => reject(new Error('cannot open IndexedDB ' + database));
      open.onsuccess = () => {
        const db = open.result;
        const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
        const out = {};
        const names = ['', '-wal', '-journal'];
        let left = names.length;
        for (const suffix of names) {
          const get = store.get(profile + suffix);
          get.onsuccess = () => {
            if (get.result && get.result.contents) out[suffix] = Array.from(get.result.contents);
            if (--left === 0) { db.close(); resolve(out); }
          };
          get.onerror = () => reject(new Error('cannot read ' + profile + suffix));
        }
      };
    }), kStorageDatabase, kProfile);
    if (!files['']) return null;
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'carrom-web-profile-'));
    for (const [suffix, bytes] of Object.entries(files))
      fs.writeFileSync(path.join(dir, 'profile.db' + suffix), Buffer.from(bytes));
    const json = execFileSync('python3', ['-c', `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(json.dumps(dict(db.execute('SELECT key, value FROM profile').fetchall())))
`, path.join(dir, 'profile.db')]).toString();
    fs.rmSync(dir, { recursive: true, force: true });
    return JSON.parse(json);
  }
}

// ---- The test -------------------------------------------------------------------------------

async function matchPlaysItself(page) {
  // The computer plays Hard (it plans on the page's one thread) against autoplay.
  const firstFrame = await page.open(
      `scene=Game-c%23&autoplay&difficulty=hard&seed=3&log-level=info&profile=${encodeURIComponent(kProfile)}`);
  console.log(`first frame: ${Math.round(firstFrame)} ms after the start of navigation`);
  const renderer = (await page.waitForLine(/window: \S+ pixels, renderer (\S+)/, 'the window', 0))[1];
  console.log('renderer: ' + renderer);
  const start = await page.screenshot('match-start');
  showsBoard(start, 'match start');
  const linesBefore = page.lines.length;
  await new Promise((resolve) => setTimeout(resolve, kMatchSeconds * 1000));
  const end = await page.screenshot('match-end');
  showsBoard(end, 'match end');
  const moved = changedPixels(start, end, kRack);
  check(moved > 500, `the pieces did not move in ${kMatchSeconds} s (${moved} pixels of the rack changed)`);
  const scoreChanges = kScores.map((box) => changedPixels(start, end, box));
  check(scoreChanges.some((n) => n > 30),
        `no score changed in ${kMatchSeconds} s (pixels changed: you ${scoreChanges[0]}, computer ${scoreChanges[1]})`);
  const shots = page.lines.slice(linesBefore).filter((l) => /shoot power:/.test(l)).length;
  const pocketed = page.lines.slice(linesBefore).filter((l) => /Pocketed\d+/.test(l));
  console.log(`match: ${shots} shots by side 1, side 1's pocketings: ${pocketed.length}` +
              (pocketed.length ? ` (last: ${pocketed[pocketed.length - 1].replace(/^\[info\] /, '')})` : ''));
  return firstFrame;
}

async function consentIsAskedAndKept(page) {
  const query = `log-level=info&profile=${encodeURIComponent(kProfile)}`;
  const firstFrames = [];
  firstFrames.push(await page.open(query));
  await page.waitForLine(/scene: loaded Consent/, 'the consent scene', 0);
  const panel = await page.screenshot('consent');
  const accept = panel.at(440, 507);
  check(accept[1] > accept[0] + 40 && accept[1] > accept[2] + 40,
        `no green accept button on the consent panel: rgb(${accept.join(', ')})`);
  await page.waitForLine(/start-up: sound open/, 'the sound device', 0);
  const audioBefore = await page.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check(audioBefore === 'suspended', `the sound was not held before the first tap (${audioBefore})`);
  // From here on, every write of the files to IndexedDB is counted: never two at once.
  await page.page.evaluate(() => {
    const real = FS.syncfs.bind(FS);
    window.__carromSyncs = { calls: 0, inFlight: 0, most: 0 };
    FS.syncfs = (populate, callback) => {
      const s = window.__carromSyncs;
      s.calls++;
      s.most = Math.max(s.most, ++s.inFlight);
      real(populate, (error) => {
        s.inFlight--;
        callback(error);
      });
    };
  });
  const from = page.lines.length;
  await page.tap(440, 507);  // YES, PERSONALISE
  await page.waitForLine(/gdpr\.consent = true/, 'the consent sent to the video service', from);
  await page.savesWritten();
  const syncs = await page.page.evaluate(() => window.__carromSyncs);
  console.log(`writes to IndexedDB after the tap: ${syncs.calls}, at most ${syncs.most} at once`);
  check(syncs.calls >= 1 && syncs.most === 1, `the saves reached IndexedDB wrongly: ${JSON.stringify(syncs)}`);
  const saved = await page.storedProfile();
  check(saved && saved.isConsentYes === 1, `the answer is not in the stored profile: ${JSON.stringify(saved)}`);
  const audioAfter = await page.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  console.log(`sound: ${audioBefore} before the first tap, ${audioAfter} after it`);
  check(audioAfter === 'running', `the sound did not start with the first tap (${audioAfter})`);

  // The same browser profile, loaded again: the answer is read from the saved profile, the
  // panel is not shown (later launches go on by themselves after 3 s).
  for (let i = 0; i < 3; ++i) {
    const mark = page.lines.length;
    firstFrames.push(await page.open(query));
    await page.waitForLine(/gdpr\.consent = true/, 'the saved consent sent again', mark);
    await page.waitForLine(/scene: loaded (?!Consent)/, 'the next scene without a tap', mark);
  }
  const kept = await page.storedProfile();
  check(kept && kept.isConsentYes === 1, `after the reloads the stored profile lost the answer: ${JSON.stringify(kept)}`);
  return firstFrames;
}

// The menu's MORE GAMES opens its address in a new tab (with the browser's pop-up blocker on),
// and the game's page itself asks for nothing.
async function linkOpensANewTab(page, browser) {
  const from = page.lines.length;
  await page.waitForLine(/scene: loaded Menu-c#/, 'the menu', 0);
  const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
  await page.tap(580, 656);  // MORE GAMES
  const url = (await page.waitForLine(/device: open (\S+)/, 'the address opened', from))[1];
  const target = await Promise.race([opened, new Promise((resolve) => setTimeout(resolve, kLineTimeoutMs))]);
  if (check(target && target.type() === 'page', `no new tab for ${url}`)) {
    check(target.url() === url, `the new tab shows ${target.url()}, not ${url}`);
    const tab = await target.page();
    if (tab) await tab.close();
  }
  console.log(`link: ${url} opened in a new tab`);
}

// A first visit played by taps, from the consent panel to the result screen.
async function firstVisitByTaps(page) {
  const kMatchTimeoutMs = 8 * 60000;  // a 3-minute match, its pocketing pauses and its end
  await page.open(`scene=Consent&autoplay&log-level=info&profile=${encodeURIComponent(kProfile)}`);
  await page.waitForLine(/scene: loaded Consent/, 'the consent scene', 0);
  let from = page.lines.length;
  await page.tap(440, 507);  // YES, PERSONALISE
  await page.waitForLine(/scene: loaded Menu-c#/, 'the menu', from);
  await page.screenshot('full-1-menu');
  from = page.lines.length;
  await page.tap(756, 206);  // 1 PLAYER
  await page.waitForLine(/scene: loaded Config-c#/, 'the match set-up', from);
  await page.screenshot('full-2-setup');
  from = page.lines.length;
  await page.tap(1180, 660);  // START
  await page.waitForLine(/scene: loaded Game-c#/, 'the match', from);
  await page.screenshot('full-3-match');
  from = page.lines.length;
  const finished = new Promise((resolve, reject) => {
    const poll = setInterval(() => {
      const i = page.lines.slice(from).findIndex((l) => /GAME IS FINISHED\./.test(l));
      if (i >= 0) { clearInterval(poll); clearTimeout(limit); resolve(); }
    }, 500);
    const limit = setTimeout(() => { clearInterval(poll); reject(new Error('the match did not end')); }, kMatchTimeoutMs);
  });
  await finished;
  const winner = page.lines.slice(from).find((l) => /winner|Draw/.test(l));
  console.log('match ended: ' + (winner || '?').replace(/^\[info\] /, ''));
  await page.waitForLine(/Test advert shown/, 'the advert at the end of the match', from);
  await page.screenshot('full-4-advert');
  from = page.lines.length;
  await page.tap(640, 473);  // the test advert's CLOSE
  await page.waitForLine(/Test advert closed/, 'the advert closed', from);
  await page.screenshot('full-5-result');
}

async function main() {
  const server = await serve(site);
  const origin = server.origin;
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'carrom-web-browser-'));
  const browser = await puppeteer.launch({
    ignoreDefaultArgs: ['--disable-popup-blocking'],  // links must open as a player's browser allows
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: userData,
    defaultViewport: { width: kWidth, height: kHeight },
    args: [
      `--window-size=${kWidth},${kHeight}`,
      '--no-sandbox',  // the test may run as root
      // Sound waits for the first tap, as on a phone.
      '--autoplay-policy=user-gesture-required',
      '--enable-unsafe-swiftshader',
      '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
    ],
  });
  let page;
  try {
    const tab = await browser.newPage();
    await tab.evaluateOnNewDocument(() => {
      // Headless Chromium lets sound start at once; a phone's browser holds it until the first
      // touch. Every sound context starts held here, as there.
      const Real = window.AudioContext;
      window.AudioContext = window.webkitAudioContext = class extends Real {
        constructor(...args) {
          super(...args);
          this.suspend();
        }
      };
      // The moment the game's first-frame line is printed, on the page's clock (from navigation).
      for (const name of ['log', 'warn']) {
        const original = console[name].bind(console);
        console[name] = (...args) => {
          if (window.__carromFirstFrameAt === undefined && String(args[0]).includes('first frame drawn'))
            window.__carromFirstFrameAt = performance.now();
          original(...args);
        };
      }
    });
    page = new Page(tab, origin);
    if (full) {
      await firstVisitByTaps(page);
    } else {
      const matchFrame = await matchPlaysItself(page);
      const consentFrames = await consentIsAskedAndKept(page);
      await linkOpensANewTab(page, browser);
      const all = [matchFrame, ...consentFrames].map((ms) => Math.round(ms));
      console.log(`first frame after navigation start, ms: ${all.join(', ')}`);
    }
  } catch (error) {
    fail(error.message);
  } finally {
    await browser.close();
    server.child.removeAllListeners('exit');
    server.child.kill();
    fs.rmSync(userData, { recursive: true, force: true });
  }
  if (page && page.wasmCut.size) fail(`carrom.wasm cut off in page load ${[...page.wasmCut].join(', ')}, and no game started`);
  if (page) {
    const own = page.requests.filter((u) => u.startsWith(origin + '/')).map((u) => new URL(u).pathname);
    console.log('requests: ' + [...new Set(own)].join(' '));
  }
  console.log('screenshots: ' + shotsDir);
  if (failures.length) {
    console.log(`browser test: ${failures.length} failure(s)`);
    process.exit(1);
  }
  console.log('browser test: passed');
}

main().catch((error) => {
  console.log('FAIL: ' + (error.stack || error));
  process.exit(1);
});
