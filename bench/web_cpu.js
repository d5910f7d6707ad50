// Driven by bench/web_cpu.sh: node web_cpu.js URL SECONDS
const puppeteer = require('puppeteer-core');

(async () => {
  const [url, seconds] = process.argv.slice(2);
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
                                          args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required']});
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 720});
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const metrics = async () =>
      Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    await page.goto(url);
    await new Promise((r) => setTimeout(r, 5000));
    await page.evaluate(() => {
      window.benchFrames = 0;
      const count = () => { window.benchFrames++; requestAnimationFrame(count); };
      requestAnimationFrame(count);
    });
    const before = await metrics();
    await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
    const after = await metrics();
    const frames = await page.evaluate(() => window.benchFrames);
    const span = after.Timestamp - before.Timestamp;
    const perSecond = (name) => (1000 * (after[name] - before[name]) / span).toFixed(1);
    console.log(`over ${span.toFixed(1)} s of an autoplayed match:`);
    console.log(`  script time  ${perSecond('ScriptDuration')} ms per second`);
    console.log(`  task time    ${perSecond('TaskDuration')} ms per second`);
    console.log(`  frames       ${(frames / span).toFixed(1)} per second`);
  } finally {
    await browser.close();
  }
})();
