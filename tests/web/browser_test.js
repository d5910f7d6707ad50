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
//   4. the menu's MORE GAMES: its address opens in a new tab;
//   5. as on a phone (844x390 at device pixel ratio 3, touch events only, each check in a browser
//      context of its own, so with storage of its own), with the phone's sound rule: a sound
//      context resumes only while the page has a user's activation (navigator.userActivation),
//      which a touch grants when it ends, not when it starts:
//      - a first visit by touch hears sound after the consent tap, and no mouse event is seen;
//      - the canvas fills the page (no bars on the 2.16:1 phone) at the phone's own pixels;
//      - the back button in a match pauses it, twice resumes it, and the page stays;
//      - held upright mid-match, no game frame runs under the page's cover, and they run again
//        once the phone is turned back;
//      - with no IndexedDB the game plays on in memory and the page says so, and so it does
//        where the browser refuses to make the databases of a first visit;
//      - the .wasm is compiled by the page's worker, and without workers by the page itself;
//      - a second tab is told the game is open in another, writes nothing, and the first tab's
//        answer stays; once the first tab is gone, a reload there saves again;
//      - a reload at once after the consent tap, at CPU 4x (the picture cache's first write is
//        under way), keeps the answer;
//      - after one visit, with the server gone, a reload plays (the service worker's copy),
//        and the page is installable (Chromium's own installability check, no manifest errors).
//   6. online, against the desktop build's carrom-server and carrom (--desktop=DIR, default
//      build/): a desktop game creates a room, the browser joins it by its code from the address
//      (?online=HOST:PORT&join=CODE&autoplay), both seats play the match by themselves, and both
//      end with the same result line and the same settled boards; a page from an origin the
//      server does not allow is refused at the handshake; and the browser's socket takes a
//      message of 4096 bytes and closes on one of 4097 (from a server of the test's own); as on
//      a phone, by touch, the menu's ONLINE → JOIN with the code typed on the screen's letters
//      opens the online match, which plays to its result; and a browser whose connection is cut
//      mid-match (through a relay of the test's) connects again and takes its seat back.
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
  // `expectedError`: a console error the check itself brings about (kept in `errors`, not a failure).
  constructor(page, origin, { expectedError } = {}) {
    this.page = page;
    this.origin = origin;
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    this.requests = [];
    page.on('console', (message) => {
      const text = message.text();
      this.lines.push(text);
      if (message.type() === 'error') {
        if (expectedError && expectedError.test(text)) this.errors.push(text);
        else fail('console error: ' + text);
      }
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
      } else if (error === 'net::ERR_ABORTED' && /^\/carrom\.[0-9a-f]+\.wasm$/.test(new URL(request.url()).pathname)) {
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

  // Where a point of the game's 1280x720 frame is on the page. The canvas takes the page's own
  // shape and the game shows its 16:9 view whole in it, centred (more around it on a wider or a
  // taller page), so a point of that view keeps its place from the middle, scaled.
  async pagePoint(x, y) {
    const box = await this.canvasBox();
    const scale = Math.min(box.width / kWidth, box.height / kHeight);
    return [box.x + box.width / 2 + (x - kWidth / 2) * scale, box.y + box.height / 2 + (y - kHeight / 2) * scale];
  }

  // A tap (mouse press and release) at a point of the game's 1280x720 frame.
  async tap(x, y) {
    await this.page.mouse.click(...await this.pagePoint(x, y));
  }

  // A touch (touch start and end, no mouse) at a point of the game's 1280x720 frame.
  async touch(x, y) {
    await this.page.touchscreen.tap(...await this.pagePoint(x, y));
  }

  // The sound context's state: suspended, running, or undefined before the game made it.
  async soundState() {
    return this.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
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
  // From here on, every write pass of the files to IndexedDB is counted: never two at once.
  const passesBefore = await page.page.evaluate(() => Module.carromFileSync.passes);
  const from = page.lines.length;
  await page.tap(440, 507);  // YES, PERSONALISE
  await page.waitForLine(/gdpr\.consent = true/, 'the consent sent to the video service', from);
  await page.savesWritten();
  const syncs = await page.page.evaluate(() => ({ ...Module.carromFileSync }));
  const passes = syncs.passes - passesBefore;
  console.log(`write passes to IndexedDB after the tap: ${passes}, at most ${syncs.most} at once`);
  check(passes >= 1 && syncs.most === 1, `the saves reached IndexedDB wrongly: ${JSON.stringify(syncs)}`);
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

// `promise`, or a failure naming `what` after the longest wait for a line.
function within(promise, what) {
  let timer;
  const limit = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: not within ${kLineTimeoutMs / 1000} s`)), kLineTimeoutMs);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// ---- As on a phone ---------------------------------------------------------------------------

const kPhone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kAccept = [440, 507];  // the consent panel's YES, PERSONALISE
const kReject = [840, 507];  // and its NO

// Runs in every phone page before its scripts: the phone's sound rule, and a count of the
// mouse events the page sees (a touch-only phone sends none).
function phoneRules() {
  // Chromium driven through the DevTools protocol grants the user's activation as a touch
  // starts; a phone's browser grants it only as the touch ends (or at a click, a key). The
  // phone's rule: activation is navigator.userActivation's, counted only from such an event on,
  // for as long as the browser keeps it (a few seconds).
  let grantedAt = -Infinity;
  for (const type of ['touchend', 'click', 'keydown'])
    window.addEventListener(type, () => { grantedAt = performance.now(); }, true);
  window.addEventListener('pointerup', (e) => { if (e.pointerType !== 'mouse') grantedAt = performance.now(); }, true);
  const activeOnAPhone = () => navigator.userActivation.isActive && performance.now() - grantedAt < 5000;
  const Real = window.AudioContext;
  const realResume = Real.prototype.resume;
  window.AudioContext = window.webkitAudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      this.suspend();
    }
    // Without the user's activation a phone's browser leaves the context held (and the
    // promise unsettled for a while: here it settles, the context still held).
    resume() {
      if (!activeOnAPhone()) return Promise.resolve();
      return realResume.call(this);
    }
  };
  for (const name of ['log', 'warn']) {
    const original = console[name].bind(console);
    console[name] = (...args) => {
      if (window.__carromFirstFrameAt === undefined && String(args[0]).includes('first frame drawn'))
        window.__carromFirstFrameAt = performance.now();
      original(...args);
    };
  }
  window.__carromMouseEvents = 0;
  for (const type of ['mousedown', 'mouseup', 'click'])
    window.addEventListener(type, () => { window.__carromMouseEvents++; }, true);
}

// A tab as a phone shows it, in `context` (a browser context of its own unless given).
async function phoneTab(browser, origin, { context, cpu = 1, setup } = {}) {
  context = context || await browser.createBrowserContext();
  const tab = await context.newPage();
  await tab.setViewport(kPhone);
  await tab.evaluateOnNewDocument(phoneRules);
  if (setup) await tab.evaluateOnNewDocument(setup);
  if (cpu > 1) await (await tab.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: cpu });
  return { context, page: new Page(tab, origin) };
}

const kConsentQuery = `log-level=info&profile=${encodeURIComponent(kProfile)}`;

async function touchOnlyVisitHearsSound(browser, origin) {
  const { context, page } = await phoneTab(browser, origin);
  try {
    await page.open(kConsentQuery);
    await page.waitForLine(/scene: loaded Consent/, 'the consent scene', 0);
    await page.waitForLine(/start-up: sound open/, 'the sound device', 0);
    const here = page.lines.find((l) => /compiled here instead/.test(l));
    check(!here, `start: the page's worker did not compile the .wasm (${here})`);
    const before = await page.soundState();
    check(before === 'suspended', `touch: the sound was not held before the first touch (${before})`);
    const from = page.lines.length;
    await page.touch(...kAccept);
    await page.waitForLine(/gdpr\.consent = true/, 'the consent by touch', from);
    const running = await page.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 10000 })
        .then(() => true, () => false);
    const mice = await page.page.evaluate(() => window.__carromMouseEvents);
    console.log(`touch: sound ${before} before the first touch, ${await page.soundState()} after it; mouse events seen: ${mice}`);
    check(running, 'touch: no sound after the first touch on a touch-only phone');
    check(mice === 0, `touch: the page saw ${mice} mouse events from touches`);
  } finally {
    await context.close();
  }
}

async function backButtonPausesMatch(browser, origin) {
  const { context, page } = await phoneTab(browser, origin);
  try {
    await page.open(`scene=Game-c%23&log-level=info&profile=${encodeURIComponent(kProfile)}`);
    await page.waitForLine(/scene: loaded Game-c#/, 'the match', 0);
    const address = page.page.url();
    const loads = page.lines.filter((l) => /first frame drawn/.test(l)).length;
    for (const [want, what] of [[/Game in Paused/, 'pause'], [/Unpause/, 'resume']]) {
      await page.touch(40, 12);  // the frame's top-left corner: a gesture that touches nothing of the game or page
      const from = page.lines.length;
      await page.page.goBack({ timeout: 5000 }).catch(() => null);
      const seen = await page.waitForLine(want, `the back button's ${what}`, from).then(() => true, (e) => fail(e.message));
      if (seen) console.log(`back button: ${what}`);
    }
    check(page.page.url() === address, `back button: the page went to ${page.page.url()}`);
    const after = page.lines.filter((l) => /first frame drawn/.test(l)).length;
    check(after === loads, 'back button: the page was loaded again');
  } finally {
    await context.close();
  }
}

// Held upright mid-match, the page's cover asks to turn the phone: no game frame runs under it
// (the match clock stands), and they run again once the phone is turned back.
async function coverStopsTheMatch(browser, origin) {
  const { context, page } = await phoneTab(browser, origin);
  const framesRun = () => page.page.evaluate(() => Module.carromFramesRun || 0);
  // Three display refreshes of the page: any frame the game may run in them has run.
  const refreshes = () => page.page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  }));
  try {
    await page.open(`scene=Game-c%23&log-level=info&profile=${encodeURIComponent(kProfile)}`);
    await page.waitForLine(/scene: loaded Game-c#/, 'the match', 0);
    await page.page.setViewport({ ...kPhone, width: kPhone.height, height: kPhone.width });
    const covered = await page.page.waitForFunction(() => Module.carromCovered === true, { timeout: 10000 })
        .then(() => true, () => false);
    check(covered, 'held upright: the page does not cover the game');
    await refreshes();
    const before = await framesRun();
    await refreshes();
    const under = await framesRun();
    check(under === before, `held upright: ${under - before} game frames ran under the cover`);
    await page.page.setViewport(kPhone);
    await page.page.waitForFunction(() => Module.carromCovered === false, { timeout: 10000 }).catch(() => null);
    await refreshes();
    const after = await framesRun();
    check(after > under, 'turned back: the game did not go on');
    console.log(`held upright: ${under - before} frames under the cover, ${after - under} once turned back`);
  } finally {
    await context.close();
  }
}

// A phone held sideways (2.16:1) is filled to its edges, at its own pixels: the canvas is the
// page's size, its drawing buffer that times the pixel ratio (sharp), the game draws at it, and
// its smallest text is 11 CSS px (the floor in the canvas's pixels).
async function canvasFillsThePhone(browser, origin) {
  const { context, page } = await phoneTab(browser, origin);
  try {
    await page.open(`scene=Game-c%23&log-level=info&profile=${encodeURIComponent(kProfile)}`);
    await page.waitForLine(/scene: loaded Game-c#/, 'the match', 0);
    // The game's smallest text is 11 CSS px there: 11 x 1.362 (its face's line per font size) x 3.
    const floor = await page.waitForLine(/text: no line under .*/, 'the text floor', 0).then((m) => m[0], () => '');
    console.log(`phone ${floor}`);
    check(/no line under 44\.9 px .*pixel ratio 3\.00/.test(floor), `phone: the game's text floor is not 11 CSS px at DPR 3 (${floor})`);
    const box = await page.canvasBox();
    const buffer = await page.page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; });
    const want = [kPhone.width * kPhone.deviceScaleFactor, kPhone.height * kPhone.deviceScaleFactor];
    console.log(`phone canvas: ${box.width}x${box.height} CSS px at (${box.x}, ${box.y}), buffer ${buffer.join('x')}`);
    check(box.x === 0 && box.y === 0 && box.width === kPhone.width && box.height === kPhone.height,
          `phone: the canvas does not fill the page (${box.width}x${box.height} at ${box.x}, ${box.y})`);
    check(buffer[0] === want[0] && buffer[1] === want[1], `phone: the canvas draws ${buffer.join('x')} pixels, not ${want.join('x')}`);
    await page.screenshot('phone-match');
  } finally {
    await context.close();
  }
}

async function noIndexedDbPlaysInMemory(browser, origin) {
  const { context, page } = await phoneTab(browser, origin, {
    setup: () => {
      for (const where of [window, Object.getPrototypeOf(window), Window.prototype]) {
        try { Object.defineProperty(where, 'indexedDB', { get: () => undefined, configurable: true }); } catch (e) {}
      }
    },
  });
  try {
    await page.open(kConsentQuery);
    check(await page.page.evaluate(() => typeof indexedDB === 'undefined'), 'no IndexedDB: the page still has one');
    await page.waitForLine(/no IndexedDB; this visit is not saved/, 'the warning of no storage', 0);
    await page.waitForLine(/scene: loaded Consent/, 'the consent scene', 0);
    const notice = await page.page.evaluate(() => {
      const n = document.getElementById('notice');
      return n.classList.contains('shown') ? n.textContent : '';
    });
    check(/not saved/.test(notice), `no IndexedDB: the page did not say so (${JSON.stringify(notice)})`);
    const from = page.lines.length;
    await page.touch(...kAccept);
    await page.waitForLine(/scene: loaded Menu-c#/, 'the menu, in memory', from);
    console.log(`no IndexedDB: plays in memory; the page says "${notice}"`);
  } finally {
    await context.close();
  }
}

// A browser with no workers: the page fetches and compiles the .wasm itself, and the game starts.
async function noWorkerStillStarts(browser, origin) {
  const { context, page } = await phoneTab(browser, origin, { setup: () => { delete window.Worker; } });
  try {
    await page.open(kConsentQuery);
    check(await page.page.evaluate(() => typeof Worker === 'undefined'), 'no worker: the page still has one');
    await page.waitForLine(/scene: loaded Consent/, 'the consent scene without a worker', 0);
    await page.waitForLine(/start-up: first frame drawn/, 'the first frame without a worker', 0);
    console.log('no worker: the page compiles the .wasm itself and the game starts');
  } finally {
    await context.close();
  }
}

// A first visit whose databases the browser will not make (a full disk, a refusing policy): the
// page knows there were none and lets the game start without waiting for them, so the refusal
// comes after the start and must still be told.
async function refusedDatabasesPlayInMemory(browser, origin) {
  const { context, page } = await phoneTab(browser, origin, {
    setup: () => {
      IDBFactory.prototype.open = function () {
        const request = { result: undefined, transaction: null, error: new DOMException('refused here', 'UnknownError') };
        setTimeout(() => { if (request.onerror) request.onerror({ preventDefault() {}, target: request }); }, 50);
        return request;
      };
    },
  });
  try {
    await page.open(kConsentQuery);
    await page.waitForLine(/the browser storage cannot be read \(.*refused here.*\); this visit is not saved/,
                           'the warning of storage refused', 0);
    await page.waitForLine(/scene: loaded Consent/, 'the consent scene', 0);
    const notice = await page.page.evaluate(() => document.getElementById('notice').textContent);
    check(/not saved/.test(notice), `refused databases: the page did not say so (${JSON.stringify(notice)})`);
    const from = page.lines.length;
    await page.touch(...kAccept);
    await page.waitForLine(/scene: loaded Menu-c#/, 'the menu, in memory', from);
    console.log('refused databases: plays in memory; the page says so');
  } finally {
    await context.close();
  }
}

async function secondTabSavesNothing(browser, origin) {
  const { context, page: first } = await phoneTab(browser, origin);
  try {
    await first.open(kConsentQuery);
    await first.waitForLine(/scene: loaded Consent/, 'the consent scene in the first tab', 0);
    const { page: second } = await phoneTab(browser, origin, { context });
    await second.open(kConsentQuery);
    await second.waitForLine(/the game is open in another tab; this tab saves nothing/, 'the second tab told', 0);
    await second.waitForLine(/scene: loaded Consent/, 'the consent scene in the second tab', 0);
    check(await first.page.evaluate(() => Module.carromFileSync.mode === 'saved'), 'two tabs: the first tab does not save');
    // A tab behind another draws no frames and takes no touches: each is brought forward to play.
    await first.page.bringToFront();
    let from = first.lines.length;
    await first.touch(...kAccept);
    await first.waitForLine(/gdpr\.consent = true/, 'the first tab\'s answer', from);
    await first.savesWritten();
    // The second tab answers after the first has saved: if it wrote, its answer would win.
    await second.page.bringToFront();
    from = second.lines.length;
    await second.touch(...kReject);
    await second.waitForLine(/gdpr\.consent = false/, 'the second tab\'s answer', from);
    const sync = await second.page.evaluate(() => ({ ...Module.carromFileSync }));
    check(sync.mode === 'other-tab' && sync.passes === 0, `two tabs: the second tab wrote: ${JSON.stringify(sync)}`);
    const stored = await first.storedProfile();
    check(stored && stored.isConsentYes === 1, `two tabs: the first tab's answer was lost: ${JSON.stringify(stored)}`);
    // The first tab closed, the second loaded again holds the profile and saves.
    await first.page.close();
    const mark = second.lines.length;
    await second.open(kConsentQuery);
    await second.waitForLine(/gdpr\.consent = true/, 'the saved answer in the tab left', mark);
    check(await second.page.evaluate(() => Module.carromFileSync.mode === 'saved'),
          'two tabs: with the first tab gone the second still saves nothing');
    console.log('two tabs: the second was told, wrote nothing, and saves once the first is gone');
  } finally {
    await context.close();
  }
}

async function answerSurvivesAnImmediateReload(browser, origin) {
  const { context, page } = await phoneTab(browser, origin, { cpu: 4 });
  try {
    await page.open(kConsentQuery);
    await page.waitForLine(/scene: loaded Consent/, 'the consent scene', 0);
    let from = page.lines.length;
    await page.touch(...kAccept);
    await page.waitForLine(/gdpr\.consent = true/, 'the consent', from);
    from = page.lines.length;
    await page.open(kConsentQuery);  // at once: the page is left while the writes are under way
    // A kept answer is sent to the video service at start; a lost one brings the panel back.
    await page.waitForLine(/gdpr\.consent = true/, 'the answer after the reload (lost: the panel came again)', from);
    await page.waitForLine(/scene: loaded (?!Consent)/, 'the next scene without a tap', from);
    console.log('reload right after the tap (CPU 4x): the answer was kept');
  } finally {
    await context.close();
  }
}

async function offlineReloadPlays(browser) {
  // A site of its own (a server on another port is another origin, with storage of its own), in
  // the browser's own profile: a private context cannot install.
  const server = await serve(site);
  const { page } = await phoneTab(browser, server.origin, { context: browser.defaultBrowserContext() });
  try {
    await page.open('log-level=info');
    // The service worker took the page and kept every file it lists.
    await within(page.page.evaluate(() => navigator.serviceWorker.ready.then(() => true)), 'the service worker');
    const cdp = await page.page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const manifest = await cdp.send('Page.getAppManifest');
    check(installabilityErrors.length === 0, 'install: ' + JSON.stringify(installabilityErrors));
    check(manifest.errors.length === 0 && manifest.url.endsWith('/manifest.webmanifest'),
          `install: the manifest ${manifest.url}: ${JSON.stringify(manifest.errors)}`);
    server.child.removeAllListeners('exit');
    const exited = new Promise((resolve) => server.child.once('exit', resolve));
    server.child.kill();
    await exited;
    const firstFrame = await within(page.open('log-level=info'), 'the reload with no server');
    console.log(`offline: the reload with no server drew its first frame after ${Math.round(firstFrame)} ms; installable`);
  } finally {
    await page.page.close();
    server.child.kill();
  }
}

// ---- Online: the browser joins a room a desktop game created ------------------------------

// The desktop build's folder (carrom and carrom-server): --desktop=DIR, else the repository's
// build/, which scripts/test builds first.
const kDesktop = path.resolve((process.argv.find((a) => a.startsWith('--desktop=')) || '').slice('--desktop='.length) ||
                              path.join(__dirname, '..', '..', 'build'));

// A desktop program, its output read line by line. Stopped by `stop()` (SIGTERM, then SIGKILL).
class Program {
  constructor(file, args, name) {
    this.name = name;
    this.lines = [];
    this.waiters = [];
    this.child = spawn(file, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    this.exited = new Promise((resolve) => this.child.once('exit', (code, signal) => resolve({ code, signal })));
    this.child.once('error', (error) => fail(`${name}: ${error.message}`));
    for (const stream of [this.child.stdout, this.child.stderr]) {
      let rest = '';
      stream.on('data', (chunk) => {
        const parts = (rest + chunk).split('\n');
        rest = parts.pop();
        for (const line of parts) {
          this.lines.push(line);
          for (const w of this.waiters.slice()) {
            const match = w.pattern.exec(line);
            if (match) { this.waiters.splice(this.waiters.indexOf(w), 1); clearTimeout(w.timer); w.resolve(match); }
          }
        }
      });
    }
  }

  waitForLine(pattern, what, timeoutMs = kLineTimeoutMs) {
    for (const line of this.lines) {
      const match = pattern.exec(line);
      if (match) return Promise.resolve(match);
    }
    return new Promise((resolve, reject) => {
      const waiter = { pattern, resolve };
      waiter.timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        reject(new Error(`${this.name}: no line for ${what} within ${timeoutMs / 1000} s (it printed: ${this.lines.slice(-5).join(' | ')})`));
      }, timeoutMs);
      this.waiters.push(waiter);
    });
  }

  async stop() {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return this.exited;
    this.child.kill('SIGTERM');
    const hard = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    const how = await this.exited;
    clearTimeout(hard);
    return how;
  }
}

// A page of `origin` that opens the game with `query` and collects its lines; the game's frame
// loop plays the seat, so no first frame is awaited.
async function onlinePage(browser, origin, query, options) {
  const context = await browser.createBrowserContext();
  const page = new Page(await context.newPage(), origin, options);
  await page.page.goto(`${origin}/?${query}`, { waitUntil: 'load' });
  return { context, page };
}

// A desktop game creates a room on a carrom-server, the browser joins it by its code, and both
// seats play the match by themselves to its end: the same result line on both sides and the same
// settled boards, shot by shot. A page from an origin the server does not allow is refused.
async function playsADesktopFriendOnline(browser, origin) {
  const serverFile = path.join(kDesktop, 'carrom-server');
  const gameFile = path.join(kDesktop, 'carrom');
  if (!check(fs.existsSync(serverFile) && fs.existsSync(gameFile),
             `online: ${serverFile} or ${gameFile} is missing (build the desktop first, or name it with --desktop=DIR)`))
    return;
  // A short match at ten match frames per tick: a whole match in a few seconds.
  const server = new Program(serverFile, ['--listen', '127.0.0.1:0', '--allow-origin', origin,
                                          '--match-seconds', '25', '--frames-per-tick', '10'], 'carrom-server');
  let creator;
  const contexts = [];
  try {
    const address = '127.0.0.1:' + (await server.waitForLine(/^listening: 127\.0\.0\.1:(\d+)$/, 'its port'))[1];
    creator = new Program(gameFile, ['--online', address, '--create', '--headless', '--autoplay'], 'the desktop game');
    const code = (await creator.waitForLine(/^room: ([2-9A-HJ-NP-Z]{8})$/, 'the room code'))[1];
    const { context, page } = await onlinePage(browser, origin, `online=${address}&join=${code}&autoplay&log-level=info`);
    contexts.push(context);
    await page.waitForLine(/^joined: seat 2$/, 'the browser\'s seat');
    const [browserResult] = await page.waitForLine(/^result: .*/, 'the match\'s result in the browser');
    const [desktopResult] = await creator.waitForLine(/^result: .*/, 'the match\'s result on the desktop');
    const ended = await within(creator.exited, 'the desktop game\'s exit');
    check(ended.code === 0, `online: the desktop game ended with ${JSON.stringify(ended)}`);
    const settled = (lines) => lines.filter((l) => l.startsWith('settled: '));
    const inBrowser = settled(page.lines), onDesktop = settled(creator.lines);
    check(browserResult === desktopResult, `online: the results differ: browser "${browserResult}", desktop "${desktopResult}"`);
    check(inBrowser.length >= 2, `online: the browser saw ${inBrowser.length} settled boards`);
    check(JSON.stringify(inBrowser) === JSON.stringify(onDesktop),
          `online: the settled boards differ (browser ${inBrowser.length}, desktop ${onDesktop.length}); first difference: ` +
          `${inBrowser.find((l, i) => l !== onDesktop[i]) || onDesktop[inBrowser.length]}`);
    console.log(`online: the browser joined ${code}; ${inBrowser.length} settled boards alike on both sides; ${browserResult}`);

    // The same server, a page from another origin (another port): the handshake is refused.
    const other = await serve(site);
    let otherContext;
    try {
      const refusedQuery = `online=${address}&create&autoplay&log-level=info`;
      const opened = await onlinePage(browser, other.origin, refusedQuery, { expectedError: /WebSocket connection to .* failed/ });
      otherContext = opened.context;
      const refused = opened.page;
      const [why] = await refused.waitForLine(/.*(cannot connect|closed|ended without).*/, 'the refused page\'s end');
      check(!refused.lines.some((l) => /^room: /.test(l)), 'online: a page from an origin not allowed got a room');
      check(refused.errors.some((e) => /403/.test(e)), `online: the refusal was not the server's 403: ${refused.errors.join(' | ')}`);
      console.log(`online: a page from ${other.origin} was refused (${why})`);
    } finally {
      // The page goes before its site: left open, it may still be fetching from it (its service
      // worker, registered after its first frame), which fails as a console error.
      if (otherContext) await otherContext.close().catch(() => {});
      other.child.removeAllListeners('exit');
      other.child.kill();
    }
  } finally {
    for (const context of contexts) await context.close().catch(() => {});
    if (creator) await creator.stop();
    const how = await server.stop();
    check(how.code === 0, `online: carrom-server did not stop cleanly: ${JSON.stringify(how)}`);
  }
}

// Only by hand, when working on the test: CARROM_WEB_CHECKS=name,name runs just those phone checks.
const kOnlyChecks = (process.env.CARROM_WEB_CHECKS || '').split(',').filter(Boolean);

async function asOnAPhone(browser, origin) {
  for (const check of [touchOnlyVisitHearsSound, canvasFillsThePhone, backButtonPausesMatch, coverStopsTheMatch,
                       noIndexedDbPlaysInMemory,
                       refusedDatabasesPlayInMemory, noWorkerStillStarts,
                       secondTabSavesNothing,
                       answerSurvivesAnImmediateReload, offlineReloadPlays]) {
    if (kOnlyChecks.length && !kOnlyChecks.includes(check.name)) continue;
    try {
      await check(browser, origin);
    } catch (error) {
      fail(`${check.name}: ${error.message}`);
    }
  }
}

// A WebSocket server of the test's own on a free port (the handshake and unmasked text frames,
// enough to send what a carrom server never would): once the game's first message is in, it
// sends `texts`. Resolves with its port, the server and whether the game closed the connection.
function sendingServer(texts) {
  const http = require('http');
  const crypto = require('crypto');
  const state = { closedByGame: false, sockets: [] };
  const server = http.createServer((request, response) => { response.writeHead(426); response.end(); });
  server.on('upgrade', (request, socket) => {
    state.sockets.push(socket);
    const accept = crypto.createHash('sha1')
        .update(request.headers['sec-websocket-key'] + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
    socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
                 `Sec-WebSocket-Accept: ${accept}\r\n\r\n`);
    let sent = false;
    socket.on('data', (data) => {
      // The game's frames: its first message, later its close frame (opcode 8).
      if ((data[0] & 0x0f) === 8) state.closedByGame = true;
      if (sent) return;
      sent = true;
      for (const text of texts) {
        const payload = Buffer.from(text);
        const head = payload.length < 126 ? Buffer.from([0x81, payload.length])
                                          : Buffer.from([0x81, 126, payload.length >> 8, payload.length & 255]);
        socket.write(Buffer.concat([head, payload]));
      }
    });
    socket.on('error', () => {});
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, state, port: server.address().port })));
}

// The browser's socket takes a message of the protocol's 4096 bytes and closes on one of 4097,
// as the desktop's does. Each is a valid message (the other seat paused, then resumed) padded
// with spaces, so the seat shows the one that came through.
async function aMessageOverTheLimitCloses(browser, origin) {
  const padded = (text, size) => text + ' '.repeat(size - text.length);
  const fake = await sendingServer([padded('{"v":1,"kind":"event","what":"paused","seat":1}', 4096),
                                    padded('{"v":1,"kind":"event","what":"resumed","seat":1}', 4097)]);
  const { context, page } = await onlinePage(browser, origin, `online=127.0.0.1:${fake.port}&create&autoplay&log-level=info`);
  try {
    const [ended] = await page.waitForLine(/.*ended without a result.*/, 'the end of the session');
    check(page.lines.includes('online: seat 1 paused'), 'message limit: the 4096-byte message did not reach the seat');
    check(!page.lines.includes('online: seat 1 resumed'), 'message limit: the 4097-byte message reached the seat');
    check(/4097 bytes, over the limit of 4096/.test(ended), `message limit: the session did not end for the 4097 bytes: ${ended}`);
    // The page's socket itself is closed, not only given up: its close frame reaches the server.
    let poll;
    await within(new Promise((resolve) => {
      poll = setInterval(() => { if (fake.state.closedByGame) resolve(); }, 50);
    }), 'the game\'s close frame').finally(() => clearInterval(poll));
    console.log(`message limit: 4096 bytes taken, 4097 closed the socket (${ended})`);
  } finally {
    await context.close();
    for (const socket of fake.state.sockets) socket.destroy();
    fake.server.close();
  }
}

// A TCP relay on a free port to `port`, whose connections the test can cut (`cut()`); it goes on
// taking new ones.
function relayTo(port) {
  const net = require('net');
  const pairs = [];
  const relay = net.createServer((inbound) => {
    const outbound = net.connect(port, '127.0.0.1');
    pairs.push([inbound, outbound]);
    inbound.pipe(outbound);
    outbound.pipe(inbound);
    for (const end of [inbound, outbound]) end.on('error', () => {});
    inbound.on('close', () => outbound.destroy());
    outbound.on('close', () => inbound.destroy());
  });
  return new Promise((resolve) => relay.listen(0, '127.0.0.1', () => resolve({
    port: relay.address().port,
    connections: () => pairs.length,
    cut: () => { for (const pair of pairs.splice(0)) for (const end of pair) end.destroy(); },
    close: () => { relay.close(); for (const pair of pairs.splice(0)) for (const end of pair) end.destroy(); },
  })));
}

// The browser's connection is cut in the middle of the match (through a relay the test cuts):
// the page opens a new one by itself, takes its seat back with its token, and the match ends
// alike on both sides.
async function comesBackAfterADrop(browser, origin) {
  const serverFile = path.join(kDesktop, 'carrom-server');
  const gameFile = path.join(kDesktop, 'carrom');
  if (!check(fs.existsSync(serverFile) && fs.existsSync(gameFile), `online: ${serverFile} or ${gameFile} is missing`)) return;
  const server = new Program(serverFile, ['--listen', '127.0.0.1:0', '--allow-origin', origin,
                                          '--match-seconds', '25', '--frames-per-tick', '10'], 'carrom-server');
  let creator, context, relay;
  try {
    const port = (await server.waitForLine(/^listening: 127\.0\.0\.1:(\d+)$/, 'its port'))[1];
    relay = await relayTo(Number(port));
    creator = new Program(gameFile, ['--online', `127.0.0.1:${port}`, '--create', '--headless', '--autoplay'], 'the desktop game');
    const code = (await creator.waitForLine(/^room: ([2-9A-HJ-NP-Z]{8})$/, 'the room code'))[1];
    let page;
    ({ context, page } = await onlinePage(browser, origin, `online=127.0.0.1:${relay.port}&join=${code}&autoplay&log-level=info`));
    await page.waitForLine(/^settled: /, 'a first settled board in the browser');
    relay.cut();
    const [lost] = await page.waitForLine(/^online: connection lost .*/, 'the drop, seen in the browser');
    await page.waitForLine(/^online: back in seat 2$/, 'the seat taken back');
    const [browserResult] = await page.waitForLine(/^result: .*/, 'the match\'s result in the browser');
    const [desktopResult] = await creator.waitForLine(/^result: .*/, 'the match\'s result on the desktop');
    check(browserResult === desktopResult, `drop: the results differ: browser "${browserResult}", desktop "${desktopResult}"`);
    check(relay.connections() >= 1, 'drop: the page did not connect again');
    check(creator.lines.includes('online: seat 2 back'), 'drop: the desktop was not told the browser\'s seat is back');
    console.log(`drop: the browser came back (${lost.slice('online: '.length)}); both ended "${browserResult}"`);
  } finally {
    if (context) await context.close().catch(() => {});
    if (relay) relay.close();
    if (creator) await creator.stop();
    await server.stop();
  }
}

// The menu's ONLINE screens in the browser, as on a phone, in 1280x720 frame points: the menu's
// ONLINE, the lobby's JOIN, and its letter keys (eight to a row, in the code's alphabet; the
// points lie where the rows stay as the lobby's plate is fitted to the screen).
const kOnlineButton = [747, 372];
const kLobbyJoin = [640, 415];
const kCodeKey = (c) => {
  const i = '23456789ABCDEFGHJKLMNPQRSTUVWXYZ'.indexOf(c);
  return [282 + 102.3 * (i % 8), 371 + 62.6 * Math.floor(i / 8)];
};

// The middle of the one green button in the lower half of the page (the typed code's JOIN), in
// page points: found on the screen rather than assumed, as its place follows the keys above it.
async function greenButtonOnPage(page) {
  const image = decodePng(await page.page.screenshot());
  const perPoint = image.width / page.page.viewport().width;
  let sx = 0, sy = 0, n = 0;
  for (let y = Math.floor(image.height / 2); y < image.height; y += 2)
    for (let x = 0; x < image.width; x += 2) {
      const [r, g, b] = image.at(x, y);
      if (g > 120 && g > r + 50 && g > b + 50) { sx += x; sy += y; ++n; }
    }
  if (!check(n > 50, 'online by touch: no green JOIN under the keys')) return null;
  return [sx / n / perPoint, sy / n / perPoint];
}

// A desktop game creates a room; on a phone the browser's menu goes ONLINE → JOIN, the code is
// typed on the screen's letters by touch, and JOIN opens the online match, which the desktop's
// seat plays to its result.
async function joinsThroughTheMenuByTouch(browser, origin) {
  const serverFile = path.join(kDesktop, 'carrom-server');
  const gameFile = path.join(kDesktop, 'carrom');
  if (!check(fs.existsSync(serverFile) && fs.existsSync(gameFile), `online: ${serverFile} or ${gameFile} is missing`)) return;
  const server = new Program(serverFile, ['--listen', '127.0.0.1:0', '--allow-origin', origin,
                                          '--match-seconds', '25', '--frames-per-tick', '10'], 'carrom-server');
  let creator, context;
  try {
    const address = '127.0.0.1:' + (await server.waitForLine(/^listening: 127\.0\.0\.1:(\d+)$/, 'its port'))[1];
    creator = new Program(gameFile, ['--online', address, '--create', '--headless', '--autoplay'], 'the desktop game');
    const code = (await creator.waitForLine(/^room: ([2-9A-HJ-NP-Z]{8})$/, 'the room code'))[1];
    let page;
    ({ context, page } = await phoneTab(browser, origin));
    await page.open(`scene=Menu-c%23&server=${address}&log-level=info`);
    await page.waitForLine(/scene: loaded Menu-c#/, 'the menu', 0);
    let from = page.lines.length;
    await page.touch(...kOnlineButton);
    await page.waitForLine(/scene: loaded Online$/, 'the ONLINE screen', from);
    await page.touch(...kLobbyJoin);
    for (const c of code) await page.touch(...kCodeKey(c));
    await page.screenshot('online-1-code-typed');
    const join = await greenButtonOnPage(page);
    if (!join) return;
    from = page.lines.length;
    await page.page.touchscreen.tap(...join);
    await page.waitForLine(/scene: loaded Online-Game/, 'the online match', from);
    await creator.waitForLine(/^joined: seat 2$/, 'the browser joining, seen on the desktop');
    const [result] = await creator.waitForLine(/^result: .*/, 'the match\'s result on the desktop');
    await page.screenshot('online-2-result');
    console.log(`online by touch: ONLINE → JOIN → ${code} → the match, played to "${result}"`);
  } finally {
    if (context) await context.close().catch(() => {});
    if (creator) await creator.stop();
    await server.stop();
  }
}

async function online(browser, origin) {
  for (const check of [playsADesktopFriendOnline, aMessageOverTheLimitCloses, comesBackAfterADrop,
                       joinsThroughTheMenuByTouch]) {
    if (kOnlyChecks.length && !kOnlyChecks.includes(check.name)) continue;
    try {
      await check(browser, origin);
    } catch (error) {
      fail(`${check.name}: ${error.message}`);
    }
  }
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
    } else if (kOnlyChecks.length) {
      await asOnAPhone(browser, origin);
      await online(browser, origin);
    } else {
      const matchFrame = await matchPlaysItself(page);
      const consentFrames = await consentIsAskedAndKept(page);
      await linkOpensANewTab(page, browser);
      await asOnAPhone(browser, origin);
      await online(browser, origin);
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
