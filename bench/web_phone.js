// Driven by bench/web_phone.sh: node web_phone.js ORIGIN [MATCH_SECONDS]
//
// The browser version as a phone meets it (844x390 at device pixel ratio 3, touch), with
// Chromium's CPU throttling and network emulation through the DevTools protocol:
// - the first visit's time to the first frame (from the start of navigation to the game's
//   "first frame drawn" line, on the page's clock) at CPU 1x and 4x with no network limit, and
//   at CPU 4x on 4G (9 Mbps, 40 ms) and fast 3G (1.6 Mbps, 150 ms); each in a fresh profile;
// - a later visit in the same profile (CPU 4x, 4G): its time and the bytes it took from the
//   network (the service worker's and the HTTP cache's copies cost none);
// - a match of the computer on Hard against autoplay at CPU 4x: the longest gap between two
//   display frames and the longest task, over MATCH_SECONDS (default 60) from 3 s after its first
//   frame, and the longest task of those first 3 s (after the first frame's own).
// The headless browser composites the page through SwiftShader's GPU path, as a phone composites
// on its GPU. WEB_PHONE_GPU=0 composites in software instead, as a machine without a GPU does by
// default: every drawn frame of the canvas is then read back whole from the GL (ReadPixels of the
// 2532x1170 canvas in the main thread's commit, 20-50 ms at CPU 4x here), a cost no phone pays.
// The run prints which compositing it used.
// WEB_PHONE_PROFILE=FILE also records the match's CPU profile (the DevTools protocol's sampling
// profiler) into FILE (.cpuprofile, for DevTools' Performance panel) and prints the functions
// with the most time, their own and with what they call. A site linked with --profiling-funcs
// names its .wasm functions (bench/web_profile_site.sh makes one).
const puppeteer = require('puppeteer-core');

const kPhone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kNetworks = {
  none: null,
  '4G': { latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 },
  'fast 3G': { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 },
};

function firstFrameHook() {
  for (const name of ['log', 'warn']) {  // the game's log goes to both
    const original = console[name].bind(console);
    console[name] = (...args) => {
      if (window.__firstFrameAt === undefined && String(args[0]).includes('first frame drawn'))
        window.__firstFrameAt = performance.now();
      original(...args);
    };
  }
  window.__frames = [];
  window.__longest = 0;
  window.__longTasks = [];  // [start, duration] of each task over 50 ms
  window.__log = [];        // [time, line] of the game's log
  for (const name of ['log', 'warn']) {
    const original = console[name].bind(console);
    console[name] = (...args) => { window.__log.push([performance.now(), String(args[0]).slice(0, 160)]); original(...args); };
  }
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      window.__longest = Math.max(window.__longest, e.duration);
      window.__longTasks.push([e.startTime, e.duration]);
    }
  }).observe({ type: 'longtask', buffered: true });
}

// The functions with the most samples: own time, and time with everything they call (a function
// counted once per sample however deep it recurses).
function summarizeProfile(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const nameOf = (n) => n.callFrame.functionName || `(${n.callFrame.url.split('/').pop() || 'anonymous'})`;
  const selfMs = new Map(), totalMs = new Map();
  const times = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; ++i) {
    const ms = (times[i + 1] !== undefined ? times[i + 1] : 0) / 1000;
    let node = byId.get(profile.samples[i]);
    selfMs.set(nameOf(node), (selfMs.get(nameOf(node)) || 0) + ms);
    const seen = new Set();
    for (let id = node.id; id !== undefined; id = parent.get(id)) {
      const name = nameOf(byId.get(id));
      if (seen.has(name)) continue;
      seen.add(name);
      totalMs.set(name, (totalMs.get(name) || 0) + ms);
    }
  }
  const top = (m, n) => [...m].sort((a, b) => b[1] - a[1]).slice(0, n);
  // Each stretch of samples between idle ones is a task; for those over 50 ms, where their time
  // went: the functions named below, with what they call (the rest is the browser's own).
  const watched = ['(program)', '(garbage collector)', 'engine::Runtime::runFrame(float)',
                   'engine::Runtime::collectDrawList(engine::DrawList&)',
                   'engine::SdlDrawer::draw(engine::DrawList const&, engine::Camera const&)', 'FlushRenderCommands',
                   'SDL_RenderPresent', 'ShotPlanJob::playRange(unsigned long, unsigned long, unsigned int)',
                   'engine::Box2dWorld::step(float)', 'engine::SdlText::render', 'TTF_RenderUTF8_Blended'];
  const shortName = (name) => name.replace(/\(.*$/, '').replace(/^engine::/, '');
  let task = null;
  const tasks = [];
  for (let i = 0; i < profile.samples.length; ++i) {
    const ms = (times[i + 1] !== undefined ? times[i + 1] : 0) / 1000;
    const node = byId.get(profile.samples[i]);
    if (nameOf(node) === '(idle)') {
      if (task) tasks.push(task);
      task = null;
      continue;
    }
    if (!task) task = { ms: 0, parts: new Map() };
    task.ms += ms;
    const seen = new Set();
    for (let id = node.id; id !== undefined; id = parent.get(id)) {
      const name = nameOf(byId.get(id));
      if (seen.has(name)) continue;
      seen.add(name);
      const watch = watched.find((w) => name === w || name.startsWith(w));
      if (watch) task.parts.set(watch, (task.parts.get(watch) || 0) + ms);
    }
  }
  console.log('profile: tasks over 50 ms (by the samples)');
  for (const t of tasks.filter((x) => x.ms > 50))
    console.log(`${String(Math.round(t.ms)).padStart(6)} ms: ` +
                [...t.parts].sort((a, b) => b[1] - a[1]).map(([n, ms]) => `${shortName(n)} ${Math.round(ms)}`).join(', '));
  console.log('profile: own time');
  for (const [name, ms] of top(selfMs, 40)) console.log(`${String(Math.round(ms)).padStart(8)} ms  ${name}`);
  console.log('profile: with what they call');
  for (const [name, ms] of top(totalMs, 60)) console.log(`${String(Math.round(ms)).padStart(8)} ms  ${name}`);
}

async function tabIn(context, cpu, network) {
  const page = await context.newPage();
  if (process.env.BENCH_VERBOSE) page.on('console', (m) => console.log('page: ' + m.text().slice(0, 200)));
  await page.setViewport(kPhone);
  await page.evaluateOnNewDocument(firstFrameHook);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  if (network) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...network });
  const counted = { bytes: 0, encodings: new Set() };
  const count = (session) => {
    session.on('Network.loadingFinished', (e) => { counted.bytes += Math.max(0, e.encodedDataLength); });
    session.on('Network.responseReceived', (e) => {
      const enc = e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'];
      if (enc && !e.response.fromServiceWorker && !e.response.fromDiskCache) counted.encodings.add(enc);
    });
  };
  count(cdp);
  // The page's worker downloads the .wasm: its requests are its own target's. (The page's
  // network conditions hold for them too.) Puppeteer holds a new worker until it has been told
  // of it, so its first request is seen.
  page.on('workercreated', (worker) => {
    worker.client.send('Network.enable').catch(() => {});
    count(worker.client);
  });
  return { page, cdp, counted };
}

async function firstFrameOf(page, url) {
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(() => window.__firstFrameAt !== undefined, { timeout: 120000, polling: 50 });
  return page.evaluate(() => window.__firstFrameAt);
}

const kGpuCompositing = process.env.WEB_PHONE_GPU !== '0';

(async () => {
  const [origin, seconds = '60'] = process.argv.slice(2);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader',
           '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           ...(kGpuCompositing
               ? ['--ignore-gpu-blocklist', '--enable-gpu-rasterization', '--use-angle=swiftshader'] : [])],
  });
  const rows = [];
  try {
    const url = `${origin}/?log-level=info`;
    // WEB_PHONE_PARTS=visits or =match measures only that part (both by default).
    const parts = (process.env.WEB_PHONE_PARTS || 'visits,match').split(',');
    for (const [cpu, net] of parts.includes('visits') ? [[1, 'none'], [4, 'none'], [4, '4G'], [4, 'fast 3G']] : []) {
      const context = await browser.createBrowserContext();
      const { page, counted } = await tabIn(context, cpu, kNetworks[net]);
      const ms = await firstFrameOf(page, url);
      if (process.env.WEB_PHONE_EXPLAIN) {
        // The start's stages and its tasks over 50 ms, in time order.
        const { longTasks, log } = await page.evaluate(() => ({ longTasks: window.__longTasks, log: window.__log }));
        const events = [...longTasks.map(([t, d]) => [t, `task of ${Math.round(d)} ms`]),
                        ...log.filter(([, l]) => /start-up|scene:|window:/.test(l))];
        events.sort((a, b) => a[0] - b[0]);
        console.log(`first visit, CPU ${cpu}x, network ${net}:`);
        for (const [t, what] of events) console.log(`${String(Math.round(t)).padStart(7)} ms  ${what}`);
      }
      rows.push([`first visit, CPU ${cpu}x, network ${net}`, `${Math.round(ms)} ms`,
                 `${(counted.bytes / 1024).toFixed(0)} KB (${[...counted.encodings].join(', ') || 'identity'})`]);
      if (net === '4G') {
        // Let the service worker finish keeping the site, then come back.
        // (A site without one goes on after 10 s.)
        await page.evaluate(() => Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 10000))]));
        await new Promise((r) => setTimeout(r, 2000));
        await page.close();
        const later = await tabIn(context, cpu, kNetworks[net]);
        const again = await firstFrameOf(later.page, url);
        rows.push([`later visit, CPU ${cpu}x, network ${net}`, `${Math.round(again)} ms`,
                   `${(later.counted.bytes / 1024).toFixed(1)} KB from the network`]);
      }
      await context.close();
    }
    if (parts.includes('match')) {
      const context = await browser.createBrowserContext();
      const { page, cdp } = await tabIn(context, 4, null);
      const firstAt = await firstFrameOf(page, `${origin}/?scene=Game-c%23&autoplay&difficulty=hard&seed=3&log-level=info${process.env.WEB_PHONE_QUERY || ''}`);
      await new Promise((r) => setTimeout(r, 3000));
      // The match's first frames after the first (whose task is the start-up's): its longest task.
      const firstTasks = await page.evaluate((at) => window.__longTasks.filter(([t]) => t >= at).map(([, d]) => d), firstAt);
      const firstLongest = Math.max(0, ...firstTasks);
      await page.evaluate(() => {
        window.__gaps = [];
        let last = performance.now();
        const tick = (t) => { window.__gaps.push(t - last); last = t; requestAnimationFrame(tick); };
        requestAnimationFrame(tick);
        window.__longest = 0;
      });
      const profileTo = process.env.WEB_PHONE_PROFILE;
      if (profileTo) {
        await cdp.send('Profiler.enable');
        await cdp.send('Profiler.setSamplingInterval', { interval: 250 });
        await cdp.send('Profiler.start');
      }
      await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
      if (profileTo) {
        const { profile } = await cdp.send('Profiler.stop');
        require('fs').writeFileSync(profileTo, JSON.stringify(profile));
        summarizeProfile(profile);
      }
      const { gaps, longest, longTasks, log } = await page.evaluate(
          () => ({ gaps: window.__gaps, longest: window.__longest, longTasks: window.__longTasks, log: window.__log }));
      if (process.env.WEB_PHONE_EXPLAIN) {
        // The match's tasks over 50 ms and the game's log lines (but the shots' chatter), in
        // time order.
        const events = [...longTasks.map(([t, d]) => [t, `task of ${Math.round(d)} ms`]),
                        ...log.filter(([, l]) => !/ye x hai|Idhr|shoot power/.test(l))];
        events.sort((a, b) => a[0] - b[0]);
        for (const [t, what] of events) console.log(`${String(Math.round(t)).padStart(7)} ms  ${what}`);
      }
      gaps.sort((a, b) => a - b);
      const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))];
      rows.push([`Hard match, CPU 4x, ${seconds} s`, `worst frame ${Math.round(gaps[gaps.length - 1])} ms`,
                 `p99 ${Math.round(at(0.99))} ms, median ${at(0.5).toFixed(1)} ms, longest task ${Math.round(longest)} ms, ${gaps.length} frames`]);
      rows.push(['its first 3 s after the first frame', `longest task ${Math.round(firstLongest)} ms`, '(frames over 50 ms)']);
      await context.close();
    }
  } finally {
    await browser.close();
  }
  console.log(`compositing: ${kGpuCompositing ? 'GPU (SwiftShader, the default)' : 'software (WEB_PHONE_GPU=0)'}`);
  for (const r of rows) console.log(`${r[0].padEnd(38)} ${r[1].padEnd(22)} ${r[2]}`);
})().catch((e) => { console.error(e); process.exit(1); });
