// The web build played in Debian's headless Chromium as a phone's player would: the page
// loads, level 1 is opened from the main menu by taps, painted with a finger, the page is
// reloaded, and the gems are still there. Screenshots are kept in build/web/e2e/ to look at.
//   node --test tests/web/web_e2e_test.mjs      (the web build in build/web, `cmake --preset web`)
// GM_WEB_BUILD names another build folder; GM_CHROMIUM another browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { decodePng } from './png.mjs';

const source = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const build = process.env.GM_WEB_BUILD || join(source, 'build', 'web');
const shots = join(build, 'e2e');
// The phone the page is played on: a portrait screen of 405 x 720 CSS pixels at 2x.
const phone = { width: 405, height: 720, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

function chromium() {
  if (process.env.GM_CHROMIUM) return process.env.GM_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no Chromium on PATH (scripts/deps --web installs it; GM_CHROMIUM names another)');
}

/// The page's server (web/serve.mjs) on a free port of 127.0.0.1; resolves to its address.
function serve() {
  const server = spawn(process.execPath, [join(source, 'web', 'serve.mjs'), join(build, 'app'), '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.stdout.once('data', data => resolve({ server, url: data.toString().trim() }));
  });
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

/// The loaded scenes' objects as the game dumps them (one line each: scene:path, tag, ...).
async function sceneDump(page) {
  return page.evaluate(() => {
    if (!Module.ccall('gm_dump_scene', 'number', ['string'], ['/tmp/scene.txt'])) return '';
    return FS.readFile('/tmp/scene.txt', { encoding: 'utf8' });
  });
}

async function waitForScene(page, test, what, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const dump = await sceneDump(page);
    if (test(dump)) return dump;
    if (Date.now() > until) throw new Error(`${what} did not show within ${timeoutMs} ms`);
    await sleep(250);
  }
}

const gemsOf = dump => (dump.match(/\nlevel1:colors\/tiles\/[0-9]+\/diamond\t/g) || []).length;
const onBoard = dump => /\nlevel1:colors\t/.test(dump);

/// The screenshot, saved for a person to look at, and what says it is a picture: how many of
/// its sampled pixels differ from the commonest colour, and how many colours it has.
async function screenshot(page, name) {
  const png = Buffer.from(await page.screenshot({ type: 'png' }));
  writeFileSync(join(shots, name + '.png'), png);
  const image = decodePng(png);
  const counts = new Map();
  let samples = 0;
  for (let y = 0; y < image.height; y += 7)
    for (let x = 0; x < image.width; x += 7) {
      const i = (y * image.width + x) * 4;
      const key = (image.rgba[i] << 16) | (image.rgba[i + 1] << 8) | image.rgba[i + 2];
      counts.set(key, (counts.get(key) || 0) + 1);
      samples++;
    }
  const commonest = Math.max(...counts.values());
  return { width: image.width, height: image.height, colours: counts.size, otherShare: 1 - commonest / samples };
}

function assertNotBlank(shot, name) {
  assert.equal(shot.width, phone.width * phone.deviceScaleFactor, `${name}: drawn at the device's pixels`);
  assert.ok(shot.colours > 50 && shot.otherShare > 0.2,
            `${name} looks blank (${shot.colours} colours, ${Math.round(shot.otherShare * 100)}% not the commonest)`);
}

/// From the main menu to level 1: "Play", the "All" tab, the first card (a locked first card
/// opens with its first tap, as a reward given at once on this channel, and plays with the next).
async function openLevelOne(page) {
  // Places on the phone's screen, in CSS pixels.
  const tapAt = (x, y) => page.touchscreen.tap(x, y);
  await waitForScene(page, d => /(^|\n)Home:/.test(d), 'the main menu');
  await sleep(500);
  await tapAt(202, 470); // "Play"
  await sleep(1500);
  await tapAt(202, 111); // "All"
  await sleep(800);
  for (let tap = 0; tap < 3; tap++) {
    await tapAt(75, 245); // the first card
    try {
      return await waitForScene(page, onBoard, 'level 1', 8000);
    } catch {}
  }
  await screenshot(page, 'level-1-did-not-open');
  throw new Error('level 1 did not open from the level select (see level-1-did-not-open.png)');
}

/// A fresh browser (its own profile) on the served page, for `play(page, t)`; the page's
/// errors fail the test.
async function withPage(t, query, play, prepare = async () => {}) {
  assert.ok(existsSync(join(build, 'app', 'gem-mosaic.wasm')), `no web build in ${build} (cmake --preset web)`);
  mkdirSync(shots, { recursive: true });
  const profile = mkdtempSync(join(tmpdir(), 'gem-mosaic-web-'));
  const { server, url } = await serve();
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];
  // Chromium's sandbox refuses to start as root; a player's browser keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, userDataDir: profile });
  const errors = [];
  try {
    const page = await browser.newPage();
    await page.setViewport(phone);
    page.on('pageerror', e => errors.push(e.message));
    await prepare(page);
    const opened = Date.now();
    await page.goto(url + query);
    await page.waitForFunction(() => window.gemMosaic && gemMosaic.started, { timeout: 90000 });
    t.diagnostic(`page open to the game's first frame: ${(await page.evaluate(() => gemMosaic.started)) - opened} ms`);
    await play(page);
    assert.deepEqual(errors, [], 'the page raised no errors');
  } finally {
    await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}

/// The sampled pixels of a region of a screenshot (CSS pixels), to compare two of them.
function region(png, x, y, width, height) {
  const image = decodePng(png);
  const s = phone.deviceScaleFactor, out = [];
  const [left, top, right, bottom] = [x, y, x + width, y + height].map(v => Math.round(v * s));
  for (let j = top; j < bottom; j += 3)
    for (let i = left; i < right; i += 3) out.push(image.rgba.readUInt32BE((j * image.width + i) * 4));
  return out;
}

test('the web build plays level 1 with touch and keeps its gems across a reload', { timeout: 240000 }, async t => {
  await withPage(t, '', async page => {
    await sleep(500);
    assertNotBlank(await screenshot(page, '1-main-menu'), 'the main menu');
      let dump = await openLevelOne(page);
      assert.equal(gemsOf(dump), 0, 'a fresh level 1 has no gems');
      await sleep(1500); // the camera's flight onto the board
      assertNotBlank(await screenshot(page, '2-level-1'), 'level 1');

      // One finger paints: the pen follows the finger's movement, here to and fro over the
      // heart's middle, where the first colour's tiles are.
      const finger = page.touchscreen;
      await finger.touchStart(280, 600);
      let x = 280, y = 600;
      for (const [dx, dy] of [[-120, 0], [0, -12], [120, 0], [0, -12], [-120, 0], [0, -12], [120, 0]]) {
        for (let step = 0; step < 12; step++) {
          x += dx / 12;
          y += dy / 12;
          await finger.touchMove(Math.round(x), Math.round(y));
        }
      }
      await finger.touchEnd();
      await sleep(500);
      dump = await sceneDump(page);
      const painted = gemsOf(dump);
      assertNotBlank(await screenshot(page, '3-painted'), 'the painted board');
      assert.ok(painted >= 3, `the strokes placed gems (${painted})`);

      // The saves reach the browser's storage within a second or so.
      const paintedAt = Date.now();
      await page.waitForFunction(t => gemMosaic.lastSync > t + 1000, { timeout: 10000 }, paintedAt);
      await page.reload();
      await page.waitForFunction(() => window.gemMosaic && gemMosaic.started, { timeout: 90000 });
      dump = await openLevelOne(page);
      await sleep(1500);
      assert.equal(gemsOf(dump), painted, 'level 1 opens again with the gems painted before the reload');
      assertNotBlank(await screenshot(page, '4-after-reload'), 'level 1 after the reload');
  });
});

test("a text field takes what is typed into the page's input over it", { timeout: 120000 }, async t => {
  await withPage(t, '?args=--scene%20WidgetGallery', async page => {
    // The gallery's text fields are below its first screen: a finger scrolls them up.
    for (let i = 0; i < 2; i++) {
      await page.touchscreen.touchStart(200, 600);
      for (let y = 600; y >= 200; y -= 20) await page.touchscreen.touchMove(200, y);
      await page.touchscreen.touchEnd();
      await sleep(800);
    }
    const field = (await sceneDump(page)).split('\n').find(l => /\/Input\/Nickname\t.*InputField/.test(l));
    assert.ok(field, 'the gallery has its text field');
    // Its rectangle in window pixels from the bottom-left, as the dump gives it.
    const [x, y, w, h] = /rect=([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+)/.exec(field).slice(1).map(Number);
    const top = phone.height - (y + h);
    assert.ok(top > 0 && top + h < phone.height, `the field is on the screen (${field})`);
    const before = region(Buffer.from(await page.screenshot()), x, top, w, h);
    await page.touchscreen.tap(x + w / 2, top + h / 2);
    await sleep(500);
    assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'INPUT', "the page's input has the focus");
    await page.keyboard.type('Hello web');
    await page.keyboard.press('Backspace');
    await sleep(500);
    await screenshot(page, '5-text-field');
    const typed = region(Buffer.from(await page.screenshot()), x, top, w, h);
    const changed = typed.filter((v, i) => v !== before[i]).length;
    assert.ok(changed > typed.length * 0.02, `the field shows the text typed (${changed} of ${typed.length} pixels changed)`);
    // Leaving the field takes the page's input away again.
    await page.touchscreen.tap(200, 60);
    await sleep(500);
    assert.notEqual(await page.evaluate(() => document.activeElement?.tagName), 'INPUT', "the page's input is gone");
  });
});

/// The object's line of the scene dump, its active flag and its rectangle on the screen (CSS
/// pixels from the top-left).
function objectAt(dump, pathEnd) {
  const line = dump.split('\n').find(l => l.split('\t')[0].endsWith(pathEnd));
  assert.ok(line, `the scene has ${pathEnd}`);
  const [x, y, w, h] = /rect=([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+)/.exec(line).slice(1).map(Number);
  return { active: line.split('\t')[2] === '1', x, top: phone.height - (y + h), w, h };
}

test("a page's host object is asked for the reward video and the reward waits for its answer", { timeout: 240000 }, async t => {
  // The page's host: it records each request and answers a reward when the test says so.
  const fakeHost = () => {
    window.gemMosaicHost = {
      requests: [],
      answers: [],
      showRewardVideo(args, answer) {
        this.requests.push({ method: 'showRewardVideo', args });
        this.answers.push(() => answer('AdManager', 'rewardVideoAdComplete'));
      },
    };
  };
  await withPage(t, '', async page => {
    await openLevelOne(page);
    await sleep(1500); // the camera's flight onto the board
    let dump = await sceneDump(page);
    const button = objectAt(dump, '/videoAdBtn');
    const counter = objectAt(dump, '/autoCountText');
    assert.ok(objectAt(dump, '/videoAdBtn/text_hdjl').active, 'the button offers "+3 fills"');
    const before = region(Buffer.from(await page.screenshot()), counter.x, counter.top, counter.w, counter.h);

    await page.touchscreen.tap(button.x + button.w / 2, button.top + button.h / 2);
    await page.waitForFunction(() => gemMosaicHost.requests.length > 0, { timeout: 10000 });
    assert.deepEqual(await page.evaluate(() => gemMosaicHost.requests), [{ method: 'showRewardVideo', args: [] }]);
    await sleep(500);
    assert.ok(!objectAt(await sceneDump(page), '/videoAdBtn/text_yff').active, 'no reward before the host answers');

    await page.evaluate(() => gemMosaicHost.answers.shift()());
    dump = await waitForScene(page, d => objectAt(d, '/videoAdBtn/text_yff').active, 'the claimed reward');
    assert.ok(!objectAt(dump, '/videoAdBtn/text_hdjl').active, 'the offer is gone once claimed');
    await sleep(2000); // the charges fly to the counter
    await screenshot(page, '6-host-reward');
    const after = region(Buffer.from(await page.screenshot()), counter.x, counter.top, counter.w, counter.h);
    const changed = after.filter((v, i) => v !== before[i]).length;
    assert.ok(changed > after.length * 0.02, `the charge counter went up (${changed} of ${after.length} pixels changed)`);
    assert.equal(await page.evaluate(() => gemMosaicHost.requests.length), 1, 'one request for one tap');
  }, page => page.evaluateOnNewDocument(fakeHost));
});
