// The match set-up on a phone's first visit (a fresh browser context, 844x390 at DPR 3, touch
// only, CPU 4x, GPU compositing): consent's NO THANKS, 1 PLAYER, then the long tasks while the
// player reads the set-up for SETUP_MS (15 s by default), then START and the match's build and
// first frame lines. Serve a browser build first:
//   JOBS=6 scripts/web && python3 scripts/web-serve build-web 8853 &
//   NODE_PATH=~/.cache/carrom-web/test-node-*/node_modules node bench/web_setup.js http://127.0.0.1:8853
// Writes /tmp/web_setup.png (the set-up) and /tmp/web_setup_match.png (the match).
const puppeteer = require('puppeteer-core');
(async () => {
  const [origin] = process.argv.slice(2);
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--no-first-run', '--ignore-gpu-blocklist', '--enable-gpu-rasterization', '--use-angle=swiftshader']});
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  await page.evaluateOnNewDocument(() => {
    window.__longTasks = []; window.__log = [];
    for (const name of ['log', 'warn']) { const o = console[name].bind(console); console[name] = (...a) => { window.__log.push([performance.now(), String(a[0]).slice(0, 200)]); o(...a); }; }
    new PerformanceObserver((l) => { for (const e of l.getEntries()) window.__longTasks.push([e.startTime, e.duration]); }).observe({type: 'longtask', buffered: true});
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  await page.goto(origin + '/?log-level=info', {waitUntil: 'load'});
  const sleep = (ms) => new Promise(r => setTimeout(r, ms));
  const touch = async (type, x, y) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x, y}]});
  const tap = async (x, y) => { await touch('touchStart', x, y); await sleep(80); await touch('touchEnd'); };
  await sleep(6000);
  await tap(521, 284); await sleep(5000);
  const setupAt = await page.evaluate(() => performance.now());
  await tap(480, 109); await sleep(Number(process.env.SETUP_MS || 15000));
  await page.screenshot({path: '/tmp/web_setup.png'});
  const startAt = await page.evaluate(() => performance.now());
  await tap(794, 360); await sleep(6000);
  await page.screenshot({path: '/tmp/web_setup_match.png'});
  const {longTasks, log} = await page.evaluate(() => ({longTasks: window.__longTasks, log: window.__log}));
  const onSetup = longTasks.filter(([t]) => t >= setupAt && t < startAt);
  const sorted = onSetup.map(([, d]) => Math.round(d)).sort((a, b) => b - a);
  console.log(`set-up ${Math.round(startAt - setupAt)} ms: ${onSetup.length} long tasks, longest ${sorted.slice(0, 8).join(', ')} ms`);
  for (const [t, d] of onSetup) console.log(`  ${String(Math.round(t - setupAt)).padStart(6)} ms  task of ${Math.round(d)} ms`);
  const events = [...longTasks.filter(([t]) => t >= startAt).map(([t, d]) => [t, `task of ${Math.round(d)} ms`]),
                  ...log.filter(([t, l]) => t >= startAt && /frames:|scene:|start-up|first frame|build/.test(l))];
  events.sort((a, b) => a[0] - b[0]);
  console.log('after START:');
  for (const [t, w] of events) console.log(`  ${String(Math.round(t - startAt)).padStart(6)} ms  ${w}`);
  await context.close();
  await browser.close();
})().catch(e => { console.error(e); process.exit(1); });
