// The web build's figures, measured in Debian's headless Chromium on this machine:
//   node tests/web/figures.mjs [DESKTOP_FRAME_STATS...]
// the download (each file raw and gzipped), page open to the game's first frame, the frame
// times of level 1 and level 30 painted by the same input script as the desktop build's
// (tests/web/paint-figures.txt), and the peak memory of the tab's renderer process. Given the
// desktop build's --frame-stats files of the same script, it prints the ratios.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join, dirname } from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const source = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const app = join(process.env.GM_WEB_BUILD || join(source, 'build', 'web'), 'app');
const script = readFileSync(join(source, 'tests', 'web', 'paint-figures.txt'), 'utf8');

const kib = n => `${(n / 1024).toFixed(0)} KiB`;
let total = 0, totalGz = 0;
for (const f of readdirSync(app).filter(f => /^gem-mosaic\./.test(f)).sort()) {
  const bytes = readFileSync(join(app, f));
  const gz = gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  totalGz += gz;
  console.log(`${f}: ${kib(bytes.length)} raw, ${kib(gz)} gzipped`);
}
console.log(`download: ${kib(total)} raw, ${kib(totalGz)} gzipped`);
const fonts = join(source, 'build', 'web', 'web-fonts');
for (const f of readdirSync(fonts)) {
  const bytes = readFileSync(join(fonts, f));
  console.log(`  of which font ${f}: ${kib(bytes.length)} raw, ${kib(gzipSync(bytes, { level: 9 }).length)} gzipped`);
}

const server = spawn(process.execPath, [join(source, 'web', 'serve.mjs'), app, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise(r => server.stdout.once('data', d => r(d.toString().trim())));
const chromium = process.env.GM_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking'];
if (process.getuid?.() === 0) args.push('--no-sandbox');

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
}
/// Over the frames that drew: the median and 95th percentile of the frame's own work (cpu_ms:
/// the engine's frame with its drawing calls) and the median wait for the GPU after it.
function frameFigures(csv) {
  const rows = csv.split('\n').filter(l => l && l[0] !== '#').map(l => l.split(' ').map(Number)).filter(r => r[5] === 1);
  const cpu = rows.map(r => r[1]).sort((a, b) => a - b);
  return { frames: rows.length, median: median(cpu), p95: cpu[Math.floor(cpu.length * 0.95)], gpu: median(rows.map(r => r[2])) };
}

/// The largest resident size (VmHWM) of the browser's renderer processes: the tab's peak.
function peakRendererKib(browserPid) {
  const children = new Map();
  const info = new Map();
  for (const pid of readdirSync('/proc').filter(p => /^\d+$/.test(p))) {
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const ppid = Number(/PPid:\s+(\d+)/.exec(status)[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(pid));
      info.set(Number(pid), { status, cmd: readFileSync(`/proc/${pid}/cmdline`, 'utf8') });
    } catch {}
  }
  let peak = 0;
  const walk = pid => {
    for (const child of children.get(pid) || []) {
      const i = info.get(child);
      if (i && i.cmd.includes('--type=renderer')) peak = Math.max(peak, Number((/VmHWM:\s+(\d+)/.exec(i.status) || [0, 0])[1]));
      walk(child);
    }
  };
  walk(browserPid);
  return peak;
}

const results = {};
for (const level of ['level1', 'level30']) {
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true,
    args: [...args, '--user-data-dir=/tmp/gem-mosaic-figures-' + level] });
  const page = await browser.newPage();
  await page.setViewport({ width: 405, height: 720, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(text => {
    window.gemMosaicBeforeStart = [() => FS.writeFile('/tmp/paint.txt', text)];
  }, script);
  const opened = Date.now();
  const frames = 1200;
  await page.goto(`${url}?args=${encodeURIComponent(`--verbose --scene ${level} --width 405 --height 720 --input-script /tmp/paint.txt --frame-stats /tmp/frames.csv --frames ${frames}`)}`);
  await page.waitForFunction(() => window.gemMosaic && gemMosaic.started, { timeout: 120000 });
  const started = (await page.evaluate(() => gemMosaic.started)) - opened;
  const runStart = Date.now();
  await page.waitForFunction(() => gemMosaic.log.some(l => l.includes('the game has ended')), { timeout: 300000, polling: 100 });
  const wall = (Date.now() - runStart) / 1000;
  const csv = await page.evaluate(() => FS.readFile('/tmp/frames.csv', { encoding: 'utf8' }));
  results[level] = frameFigures(csv);
  const peak = peakRendererKib(browser.process().pid);
  const r = results[level];
  console.log(`${level}: page open to first frame ${started} ms; painting frames: the frame's work median ` +
              `${r.median.toFixed(2)} ms, 95th percentile ${r.p95.toFixed(2)} ms, GPU wait median ${r.gpu.toFixed(2)} ms, ` +
              `over ${r.frames} drawn frames at ${(frames / wall).toFixed(0)} frames a second; ` +
              `tab's renderer peak ${(peak / 1024).toFixed(0)} MiB`);
  await browser.close();
}
server.kill();

const desktop = process.argv.slice(2);
desktop.forEach((file, i) => {
  const level = ['level1', 'level30'][i];
  const d = frameFigures(readFileSync(file, 'utf8'));
  console.log(`${level}: desktop frame's work median ${d.median.toFixed(2)} ms, 95th percentile ${d.p95.toFixed(2)} ms, ` +
              `GPU wait median ${d.gpu.toFixed(2)} ms (${d.frames} drawn frames); web / desktop (frame's work) = ` +
              `${(results[level].median / d.median).toFixed(2)}`);
});
