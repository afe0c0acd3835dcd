// The magazine in a real browser: Debian's Chromium, headless, driven over the
// DevTools protocol (puppeteer-core), loading build-web/site/ from a local
// static server. Walks the issue with the keys of walk.txt and compares every
// step's canvas with the headless device's frame (web_reference), checks the
// music's level, the downloads, the faults, and prints the figures. Then walks
// every screen of the issue (web_reference --every-screen) and compares each.
//
//   node tests/web/browser_test.mjs --site DIR --ref DIR --break-ref DIR --every-ref DIR [--refs DIR]
//                                   [--chromium PATH] [--browser firefox [--firefox PATH]] [--only PARTS]
//
// --refs holds the references of every walk file, one folder each (the fault
// walks walk-break-*.txt and walk-close-*.txt); by default the folder of --ref.
// --only runs some of the parts (walk, every, clicks, quiet, devices, faults,
// page-faults, keys, issues, touch; comma-separated), for a developer's quicker look. Firefox
// (tests/web/firefox.mjs) runs the parts that need no DevTools protocol.
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { args, puppeteer, root } from './harness.mjs';
import { launchFirefox } from './firefox.mjs';
import { issueFiles } from './issue_files_part.mjs';

const site = path.resolve(args.site || path.join(root, 'build-web/site'));
const refDir = path.resolve(args.ref || path.join(root, 'build-web/reference/walk'));
const breakRefDir = path.resolve(args['break-ref'] || path.join(root, 'build-web/reference/walk-break'));
// Where the references of every walk file are (one folder each, named after the file).
const refsRoot = path.resolve(args.refs || path.dirname(refDir));
const everyRefDir = path.resolve(args['every-ref'] || path.join(root, 'build-web/reference/every'));
const chromium = args.chromium || '/usr/bin/chromium';
// --browser firefox runs Firefox ESR instead (--firefox PATH), over WebDriver BiDi.
const firefox = args.browser === 'firefox';
const firefoxPath = args.firefox || '/usr/bin/firefox-esr';
const failDir = path.join(path.dirname(site), 'browser-failures');
const probe = fs.readFileSync(path.join(root, 'tests/web/page_probe.js'), 'utf8');

const W = 640, H = 400;
let passed = 0, failed = 0;
const figures = [];

function check(name, ok, detail = '') {
  if (ok) { passed++; console.log(`  ok    ${name}`); }
  else { failed++; console.log(`  FAIL  ${name}${detail ? ': ' + detail : ''}`); }
  return ok;
}
const sleep = ms => new Promise(r => setTimeout(r, ms));

// --- the server ------------------------------------------------------------------

async function startServer() {
  const child = spawn('python3', [path.join(root, 'scripts/serve-web'), '--port', '0', site],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let buf = '';
    child.stdout.on('data', d => {
      buf += d;
      const m = buf.match(/^(http:\S+)\n/);
      if (m) resolve(m[1]);
    });
    child.on('exit', code => reject(new Error('the server stopped: ' + code)));
    setTimeout(() => reject(new Error('the server did not start')), 10000);
  });
  return { url, stop: () => child.kill() };
}

// --- pages --------------------------------------------------------------------------

// The same hash in the page and here, over the R, G, B, A bytes of the canvas.
function fnv(bytes) {
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; ++i) { h ^= bytes[i]; h = Math.imul(h, 0x01000193) >>> 0; }
  return h >>> 0;
}
const pageHash = `(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, ${W}, ${H}).data;
  let h = 0x811c9dc5;
  for (let i = 0; i < d.length; ++i) { h ^= d[i]; h = Math.imul(h, 0x01000193) >>> 0; }
  return h >>> 0;
})()`;

async function canvasBytes(page) {
  const b64 = await page.evaluate(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 400).data;
    let s = '';
    for (let i = 0; i < d.length; i += 32768) s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}

// Waits until the canvas shows one of the expected pictures.
async function waitForPicture(page, name, expected, timeoutMs = 15000) {
  const hashes = expected.map(fnv);
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const h = await page.evaluate(pageHash);
    if (hashes.includes(h)) return true;
    await sleep(50);
  }
  const got = await canvasBytes(page);
  fs.mkdirSync(failDir, { recursive: true });
  await page.screenshot({ path: path.join(failDir, name + '.png') });
  console.log(`        ${Math.min(...expected.map(e => differing(got, e)))} pixels differ; page saved in ${failDir}`);
  return false;
}

// Watches the canvas in the page, one animation frame after another, hashing
// it (as fnv does) only when it was drawn anew: until it shows one of
// `hashes`, or, for a moving picture, until 8 of its `frames` have been seen.
// Returns the last hash seen, and whether it matched.
async function watchCanvas(page, { hashes = [], frames = null, timeoutMs = 15000 }) {
  return page.evaluate((hashes, frames, timeoutMs, W, H) => new Promise(resolve => {
    const ctx = document.getElementById('screen').getContext('2d');
    const known = new Set(frames || []), seen = new Set();
    const end = performance.now() + timeoutMs;
    let drawn = -1, last = 0, strangers = 0;
    const tick = () => {
      if (window.zynStats.draws !== drawn) {
        drawn = window.zynStats.draws;
        const d = ctx.getImageData(0, 0, W, H).data;
        let h = 0x811c9dc5;
        for (let i = 0; i < d.length; ++i) { h ^= d[i]; h = Math.imul(h, 0x01000193); }
        last = h >>> 0;
        if (!frames && hashes.includes(last)) { resolve({ ok: true, hash: last }); return; }
        if (known.has(last)) seen.add(last);
        else if (seen.size > 0) ++strangers;  // before the first match: the screen before, or the fade
      }
      if ((frames && seen.size >= 8) || performance.now() > end) {
        resolve({ ok: false, hash: last, seen: seen.size, strangers });
        return;
      }
      requestAnimationFrame(tick);
    };
    tick();
  }), hashes, frames, timeoutMs, W, H);
}

// A moving picture (the scroller): every frame the page draws, once the first
// of the headless device's has come, must be one of them, and they must move
// (8 different ones, as the window test asks).
async function checkMoving(page, name, frames) {
  // Headless Firefox draws fewer frames on a busy machine: more time to see them there.
  const got = await watchCanvas(page, { frames, timeoutMs: firefox ? 20000 : 6000 });
  check(`${name}: the moving picture's frames are the headless device's, and move`, got.seen >= 8 && got.strangers === 0,
    `${got.seen} of the headless device's ${frames.length} frames seen, ${got.strangers} others`);
  return got.seen;
}

// Pixels of the canvas that differ from a reference PNG, decoded by the page,
// and the box around them.
async function differingFromPng(page, png) {
  return page.evaluate(async (b64, W, H) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = W; c.height = H;
    const x = c.getContext('2d');
    x.drawImage(img, 0, 0);
    const a = x.getImageData(0, 0, W, H).data;
    const b = document.getElementById('screen').getContext('2d').getImageData(0, 0, W, H).data;
    let n = 0, x0 = W, y0 = H, x1 = -1, y1 = -1;
    for (let i = 0; i < a.length; i += 4) {
      if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
      ++n;
      const x = (i / 4) % W, y = Math.floor(i / 4 / W);
      x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
    return n ? `${n} pixels differ, in x ${x0} to ${x1}, y ${y0} to ${y1}` : 'no pixel differs';
  }, fs.readFileSync(png).toString('base64'), W, H);
}

async function newPage(browser, downloads) {
  const page = await browser.newPage();
  // What the test reads of the page, put in before the page's own scripts run.
  await page.evaluateOnNewDocument(probe);
  // Every page here loads from the server: the site's service worker is not
  // installed (its offline copy is tested on servers of its own, hosting_test.mjs).
  await page.evaluateOnNewDocument(() => { if (navigator.serviceWorker) navigator.serviceWorker.register = () => new Promise(() => {}); });
  await page.setViewport({ width: 1024, height: 800 });
  const log = [];
  page.on('console', m => log.push(m.text()));
  page.on('pageerror', e => log.push('pageerror: ' + e.message));
  // Firefox has no DevTools protocol: its downloads go where its launch said.
  const cdp = firefox ? null : await page.createCDPSession();
  if (downloads && cdp) await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  return { page, log, cdp };
}

async function waitFor(page, fn, timeoutMs = 10000, ...fnArgs) {
  return page.waitForFunction(fn, { timeout: timeoutMs, polling: 50 }, ...fnArgs).then(() => true, () => false);
}

// Where pixel (x, y) of the 320x200 screen is on the page: the middle of its
// canvas pixels, to the nearest whole page pixel (rounding up could reach the
// next canvas pixel where the canvas is drawn less than twice its size).
async function screenPoint(page, x, y) {
  const r = await page.evaluate(() => { const b = document.getElementById('screen').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  return [Math.round(r[0] + (2 * x + 0.5) * r[2] / W), Math.round(r[1] + (2 * y + 0.5) * r[3] / H)];
}

// A walk token as the reader types (or clicks) it.
async function press(page, token) {
  const click = token.match(/^(Click|Move):(\d+),(\d+)$/);
  if (click) {
    const [x, y] = await screenPoint(page, Number(click[2]), Number(click[3]));
    if (click[1] === 'Click') await page.mouse.click(x, y);
    else await page.mouse.move(x, y);
    return;
  }
  const named = { Escape: 'Escape', Enter: 'Enter', Space: ' ', Tab: 'Tab', Backspace: 'Backspace',
    ArrowUp: 'ArrowUp', ArrowDown: 'ArrowDown', ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight',
    PageUp: 'PageUp', PageDown: 'PageDown', Home: 'Home', End: 'End', Insert: 'Insert', Delete: 'Delete' };
  if (token === 'ShiftTab') { await page.keyboard.down('Shift'); await page.keyboard.press('Tab'); await page.keyboard.up('Shift'); return; }
  if (token === 'Ctrl+C') { await page.keyboard.down('Control'); await page.keyboard.press('KeyC'); await page.keyboard.up('Control'); return; }
  if (token.startsWith('Alt+')) { await page.keyboard.down('Alt'); await page.keyboard.press('Key' + token[4].toUpperCase()); await page.keyboard.up('Alt'); return; }
  if (/^F([1-9]|10)$/.test(token)) { await page.keyboard.press(token); return; }
  await page.keyboard.press(named[token] || token);
}

// Only what the reader made is offered as a download (the screen-shot file
// the page fetches is not): what the page offered, and what reached the folder.
function onlyReadersFiles(where, downloads, offered, made) {
  const want = [...made].sort().join(',');
  check(`${where}: only the files the reader made are offered as downloads (${want})`,
    [...offered].sort().join(',') === want && fs.readdirSync(downloads).sort().join(',') === want,
    `offered ${offered.join(',')}; in the folder ${fs.readdirSync(downloads).join(',')}`);
}

// In Firefox the reader's files wait in the bar (its download list would keep
// the keyboard), and the reader clicks one to save it; elsewhere they are saved at once.
async function saveOffered(page, name) {
  if (!firefox) return;
  const link = `#files a[download="${name}"]`;
  if (await waitFor(page, sel => document.querySelector(sel) !== null, 15000, link)) await page.click(link);
}
// What the page offered the reader: the downloads it started, in Firefox the links in the bar.
const offeredNames = page => page.evaluate(ff => ff ? Array.from(document.querySelectorAll('#files a'), a => a.download)
  : window.zynStats.downloads, firefox);

function reference(dir) {
  const meta = JSON.parse(fs.readFileSync(path.join(dir, 'steps.json'), 'utf8'));
  for (const s of meta.steps) {
    s.pictures = ['on', 'off'].map(p => fs.readFileSync(path.join(dir, `${s.stem}.${p}.rgba`)));
  }
  return meta;
}

// Main-thread busy time over `ms`, as a share of one core.
async function cpuShare(page, ms) {
  if (firefox) { await sleep(ms); return null; }  // no such metrics over WebDriver BiDi
  const m0 = await page.metrics();
  await sleep(ms);
  const m1 = await page.metrics();
  return (m1.TaskDuration - m0.TaskDuration) / ((m1.Timestamp - m0.Timestamp) || ms / 1000);
}

// The level after the volume over the level before it, once the change has reached the output.
async function volumeRatio(page) {
  let ratio = null;
  for (let i = 0; i < 30; ++i) {
    await sleep(100);
    const [before, after] = await page.evaluate(() => [window.zynProbe.level('before'), window.zynProbe.level('after')]);
    if (before < 0.002) continue;  // a quiet moment of the song
    const r = after / before;
    if (ratio !== null && Math.abs(r - ratio) < 0.005) return r;
    ratio = r;
  }
  return ratio;
}

async function waitForLevel(page, pred, timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  let level = 0;
  while (Date.now() < end) {
    level = await page.evaluate(() => window.zynProbe.level());
    if (pred(level)) return level;
    await sleep(100);
  }
  return level;
}

// --- the runs -----------------------------------------------------------------------

async function walk(browser, url, downloads) {
  console.log('walk: the whole magazine');
  const ref = reference(refDir);
  const { page, log, cdp } = await newPage(browser, downloads);
  await page.goto(url);
  const reached = await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'], 10000);
  if (!check('the device menu comes up', reached, log.join(' | '))) return page;
  const t = await page.evaluate(() => window.zynStats.milestones['device menu']);
  figures.push(`time from load to the device menu: ${t.toFixed(0)} ms`);
  const res = await page.evaluate(() => performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
    .map(e => ({ name: e.name.split('/').slice(3).join('/') || 'index.html', bytes: e.transferSize || 0, body: e.encodedBodySize || 0 })));
  const total = res.reduce((n, r) => n + r.bytes, 0);
  figures.push(`transferred before the device menu: ${(total / 1024).toFixed(0)} KiB (${res.map(r => r.name).join(', ')})`);
  check('the screen-shot file and the player are not fetched before the device menu',
    !res.some(r => /ZYN93-05\.DAT$|^player\//.test(r.name) && r.body > 0), JSON.stringify(res));

  // The mouse rests where the headless device has it.
  const box = await page.evaluate(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  await page.mouse.move(box[0] + Math.ceil(ref.rest[0] * box[2] / W), box[1] + Math.ceil(2 * ref.rest[1] * box[3] / H));

  let stepIndex = 0;
  for (const step of ref.steps) {
    for (let k = 0; k < step.keys.length; ++k) {
      if (k > 0) await sleep(ref.betweenKeysMs);
      await press(page, step.keys[k]);
    }
    if (step.end) {
      await waitFor(page, () => window.zynStats.ended, 20000);
    }
    if (step.compare) check(`step ${step.name}: the canvas equals the headless device's`, await waitForPicture(page, step.stem, step.pictures));
    else if (step.moving) await checkMoving(page, `step ${step.name}`, step.moving);
    else await sleep(1000);

    if (stepIndex === 0) {
      const share = await cpuShare(page, 3000);
      if (share !== null) {
        figures.push(`page CPU waiting at the device menu: ${(share * 100).toFixed(2)}% of one core`);
        check('an idle page at the device menu costs under 2% of a core', share < 0.02, (share * 100).toFixed(2) + '%');
      }
      // F12 saves the screen as a PNG download, and is not a key of the magazine.
      await page.keyboard.press('F12');
      await saveOffered(page, 'ZYNSHOT0.PNG');
      const shot = path.join(downloads, 'ZYNSHOT0.PNG');
      for (let i = 0; i < 150 && !fs.existsSync(shot); ++i) await sleep(100);
      const offered = (await offeredNames(page)).join(',');
      check('F12 saves the screen as ZYNSHOT0.PNG', fs.existsSync(shot) &&
        fs.readFileSync(shot).subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])),
        `downloads offered: ${offered}; in the folder: ${fs.readdirSync(downloads).join(',')}`);
    }
    if (step.name === 'main-menu') {
      const share = await cpuShare(page, 3000);
      // Most of it is the player's: its worklet posts its position to the page every 128 samples.
      if (share !== null) figures.push(`page CPU waiting at the main menu, music playing: ${(share * 100).toFixed(2)}% of one core`);
    }
    // The browser's pointer shows where the magazine draws no arrow of its own.
    if (['main-menu', 'advert-2', 'screen-shot'].includes(step.name)) {
      const cursor = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).cursor);
      const own = step.name === 'main-menu';
      check(`step ${step.name}: ${own ? 'the magazine\'s arrow, no browser pointer' : 'no arrow drawn: the browser\'s pointer shows'}`,
        (cursor === 'none') === own, 'cursor ' + cursor);
    }
    if (step.name === 'title') {
      const level = await waitForLevel(page, l => l > 0.005);
      check('music plays after S (the worklet\'s output is not silent)', level > 0.005, 'level ' + level);
      const rate = await page.evaluate(() => window.zynPage.audio.ctx && window.zynPage.audio.ctx.sampleRate);
      check('the Sound Blaster plays at the rate asked for (10 kHz)', rate === 10000, String(rate));
    }
    if (step.name === 'shot-menu' || step.name === 'screen-shot') {
      const fetched = await page.evaluate(() => (window.zynStats.fetched || []).includes('ZYN93-05.DAT'));
      check(step.name === 'shot-menu' ? 'the screen-shot file is not fetched before a screen shot is shown'
        : 'the screen-shot file is fetched for the first screen shot', fetched === (step.name === 'screen-shot'));
    }
    if (['options', 'quieter', 'music-off', 'music-on'].includes(step.name)) {
      const want = { options: 1, quieter: 205 / 255, 'music-off': 0, 'music-on': 1 }[step.name];
      const ratio = await volumeRatio(page);
      check(`step ${step.name}: the music's level follows the volume (${want.toFixed(2)})`,
        ratio !== null && Math.abs(ratio - want) < 0.03, 'measured ' + ratio);
    }
    if (step.name === 'scroller') {
      const share = await cpuShare(page, 2000);
      if (share !== null) figures.push(`page CPU while the scroller runs: ${(share * 100).toFixed(1)}% of one core`);
      const times = await page.evaluate(() => window.zynStats.presentTimes.slice());
      const recent = times.filter(x => x > times[times.length - 1] - 2500);
      const gaps = recent.slice(1).map((x, i) => x - recent[i]);
      if (gaps.length > 10) {
        const mean = gaps.reduce((a, b) => a + b, 0) / gaps.length;
        const sd = Math.sqrt(gaps.reduce((a, b) => a + (b - mean) ** 2, 0) / gaps.length);
        figures.push(`scroller frame pacing: ${gaps.length} frames in 2.5 s, ${mean.toFixed(2)} ms apart (sd ${sd.toFixed(2)} ms, longest ${Math.max(...gaps).toFixed(1)} ms)`);
      }
    }
    stepIndex++;
  }

  // The reader's files: each offered as a download, the same bytes as the native program's.
  for (const name of ref.files) {
    const got = path.join(downloads, name);
    await saveOffered(page, name);
    for (let i = 0; i < 150 && !fs.existsSync(got); ++i) await sleep(100);
    const want = fs.readFileSync(path.join(refDir, 'files', name));
    check(`the download ${name} equals the native program's file`, fs.existsSync(got) && fs.readFileSync(got).equals(want));
  }

  onlyReadersFiles('walk', downloads, await offeredNames(page), ['ZYNSHOT0.PNG', ...ref.files]);

  const end = await page.evaluate(() => ({
    ended: window.zynStats.ended, folder: window.Module.FS.readdir('.').filter(n => n !== '.' && n !== '..'),
    again: !document.getElementById('again').hidden,
    notes: window.zynStats.notes,
  }));
  check('the magazine ends normally', end.ended && end.ended.status === 0, JSON.stringify(end.ended));
  const after = await waitForLevel(page, l => l === 0, 3000);
  check('the music stops at the end', after === 0, 'level ' + after);
  const closed = await waitFor(page, () => window.zynProbe.contexts().every(s => s === 'closed'), 3000);
  check('...and its audio contexts are closed', closed, (await page.evaluate(() => window.zynProbe.contexts())).join(','));
  const endCursor = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).cursor);
  check('the closing lines (text mode): the browser\'s pointer shows', endCursor !== 'none', 'cursor ' + endCursor);
  check('its data files are deleted at the end', !end.folder.some(n => /^zynissue\./i.test(n)), end.folder.join(','));
  check('no complaint on the page\'s console', end.notes.length === 0, end.notes.join(' | '));
  check('the closing lines keep a button to read the issue again', end.again);

  // The button: a fresh start of the whole program.
  await page.click('#again');
  const again = await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'] && !window.zynStats.ended, 10000);
  check('"read the issue again" starts afresh, data files included', again &&
    await page.evaluate(() => window.Module.FS.readdir('.').some(n => /^zynissue\.txt$/i.test(n))));
  if (again) check('  ...at the same device menu', await waitForPicture(page, 'again', ref.steps[0].pictures));
  await page.close();
}

// Every screen of the issue, as the window's end-to-end test walks it: each
// step's keys as soon as the screen before equals the headless device's.
async function everyScreen(browser, url) {
  console.log('every screen: the walk of the window\'s end-to-end test');
  const ref = JSON.parse(fs.readFileSync(path.join(everyRefDir, 'steps.json'), 'utf8'));
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zyn-every-'));
  const { page, log } = await newPage(browser, downloads);
  try {
    await page.goto(url);
    if (!check('every screen: the device menu comes up', await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'], 10000),
      log.join(' | '))) return;
    const box = await page.evaluate(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    await page.mouse.move(box[0] + Math.ceil(ref.rest[0] * box[2] / W), box[1] + Math.ceil(2 * ref.rest[1] * box[3] / H));
    const started = Date.now();
    let compared = 0, wrong = 0, scroller = 0, slowest = { ms: 0, name: '' }, before = null;
    for (const step of ref.steps) {
      const t0 = Date.now();
      for (let k = 0; k < step.keys.length; ++k) {
        if (k > 0 && ref.betweenKeysMs > 0) await sleep(ref.betweenKeysMs);
        await press(page, step.keys[k]);
      }
      if (step.end) await waitFor(page, () => window.zynStats.ended, 20000);
      if (!step.compare) {
        scroller = await checkMoving(page, `every screen ${step.name} (${step.what})`, step.moving);
        continue;
      }
      ++compared;
      const got = await watchCanvas(page, { hashes: step.hashes });
      if (Date.now() - t0 > slowest.ms) slowest = { ms: Date.now() - t0, name: `${step.name} (${step.what})` };
      const shownBefore = before && before.hashes.includes(got.hash);
      before = step;
      if (got.ok) continue;
      ++wrong;
      fs.mkdirSync(failDir, { recursive: true });
      const png = path.join(everyRefDir, 'frames', step.hashes[0].toString(16).padStart(8, '0') + '.png');
      fs.copyFileSync(png, path.join(failDir, `every-${step.name}-headless.png`));
      const shown = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
      fs.writeFileSync(path.join(failDir, `every-${step.name}-browser.png`), Buffer.from(shown.split(',')[1], 'base64'));
      check(`every screen ${step.name} (${step.what}): the canvas equals the headless device's`, false,
        `${await differingFromPng(page, png)}${shownBefore ? ' (the screen of the step before)' : ''}; see ${failDir}/every-${step.name}-*.png`);
      if (wrong >= 3) break;  // lost: the rest would not match either
    }
    const seconds = (Date.now() - started) / 1000;
    const c = ref.counts;
    figures.push(`every screen: ${compared} screens compared in the browser in ${seconds.toFixed(1)} s ` +
      `(${(1000 * seconds / Math.max(compared, 1)).toFixed(0)} ms a screen, the slowest ${slowest.ms} ms: ${slowest.name}); ` +
      `${c.reviews} reviews, ${c.articles} articles, ${c.rankings} rankings, ${c.shots} screen shots, ${c.menuItems} menu items, ` +
      `the scroller ${scroller} frames`);
    check(`every screen: all ${ref.steps.filter(s => s.compare).length} screens equal the headless device's`,
      wrong === 0 && compared === ref.steps.filter(s => s.compare).length, `${wrong} differ of ${compared} compared`);
    for (const name of ref.files) {
      const got = path.join(downloads, name);
      for (let i = 0; i < 150 && !fs.existsSync(got); ++i) await sleep(100);
      check(`every screen: the download ${name} equals the native program's file`,
        fs.existsSync(got) && fs.readFileSync(got).equals(fs.readFileSync(path.join(everyRefDir, 'files', name))));
    }
    onlyReadersFiles(`every screen (${c.shots} screen shots shown)`, downloads,
      await page.evaluate(() => window.zynStats.downloads), ref.files);
    const end = await page.evaluate(() => ({ ended: window.zynStats.ended, notes: window.zynStats.notes }));
    check('every screen: the magazine ends normally', end.ended && end.ended.status === 0, JSON.stringify(end.ended));
    check('every screen: no complaint on the page\'s console', end.notes.length === 0, end.notes.join(' | '));
  } finally {
    await page.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
}

// A click with the mouse at page point (x, y): the time from the press's
// dispatch in the page to the drawing that first changed the canvas, or null
// if nothing changed within 5 s of it.
async function clickToChange(page, x, y) {
  await page.evaluate((W, H) => {
    const ctx = document.getElementById('screen').getContext('2d');
    const hash = () => {
      const d = ctx.getImageData(0, 0, W, H).data;
      let h = 0x811c9dc5;
      for (let i = 0; i < d.length; ++i) { h ^= d[i]; h = Math.imul(h, 0x01000193); }
      return h >>> 0;
    };
    const before = hash(), since = performance.now();
    let pressed = null;
    const onPress = () => { if (pressed === null) pressed = performance.now(); };
    window.addEventListener('mousedown', onPress, true);
    window.zynClickSeen = new Promise(resolve => {
      let drawn = window.zynStats.draws;
      const done = ms => { window.removeEventListener('mousedown', onPress, true); resolve(ms); };
      const tick = () => {
        // The drawing seen here is the last one done (one an animation frame at most).
        if (window.zynStats.draws !== drawn) {
          drawn = window.zynStats.draws;
          if (pressed !== null && hash() !== before) return done(window.zynStats.drawTimes.at(-1) - pressed);
        }
        if (performance.now() - (pressed === null ? since : pressed) > 5000) return done(null);
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
  }, W, H);
  await page.mouse.click(x, y);
  return page.evaluate(() => window.zynClickSeen);
}

const median = a => { const b = [...a].sort((p, q) => p - q); return (b[(b.length - 1) >> 1] + b[b.length >> 1]) / 2; };

// A click in the middle of each main-menu item, after the mouse rested on it
// for 3 s, opens that item (the arrow's tip is where the click counts) and
// changes the canvas within 60 ms of the press: the idle program wakes at the
// press and shows the change at the next retrace. The median of the clicks
// must be within the bound, so one late turn of a busy machine does not fail it.
async function menuClicks(browser, url) {
  console.log('clicks: the middle of each main-menu item, after the mouse rested on it for 3 s');
  const ref = reference(path.join(refsRoot, 'walk-items'));
  const { page, log } = await newPage(browser);
  try {
    await page.goto(url);
    if (!check('clicks: the device menu comes up', await atDeviceMenu(page, ref), log.join(' | '))) return;
    const latencies = [];
    for (const step of ref.steps) {
      for (let k = 0; k < step.keys.length; ++k) {
        if (k > 0) await sleep(ref.betweenKeysMs);
        const click = step.keys[k].match(/^Click:(\d+),(\d+)$/);
        if (!click) { await press(page, step.keys[k]); continue; }
        const [x, y] = await screenPoint(page, Number(click[1]), Number(click[2]));
        await page.mouse.move(x, y);
        await sleep(3000);
        latencies.push(await clickToChange(page, x, y));
      }
      check(`clicks: step ${step.name} (${step.keys.join(' ')}) as the headless device shows it`,
        await waitForPicture(page, 'clicks-' + step.stem, step.pictures));
    }
    const seen = latencies.filter(ms => ms !== null);
    const shown = seen.map(ms => ms.toFixed(1)).join(', ');
    figures.push(`a click after the mouse rested 3 s on a main-menu item changes the canvas after (ms): ${shown}` +
      (seen.length ? ` (median ${median(seen).toFixed(1)}, longest ${Math.max(...seen).toFixed(1)})` : ''));
    const clicks = ref.steps.flatMap(s => s.keys).filter(k => k.startsWith('Click:')).length;
    check(`clicks: each of the ${clicks} clicks changes the canvas, the median within 60 ms of the press`,
      clicks > 0 && latencies.length === clicks && seen.length === clicks && median(seen) <= 60, shown);
  } finally {
    await page.close();
  }
}

async function quiet(browser, url) {
  console.log('quiet: no sound');
  const { page } = await newPage(browser);
  await page.goto(url);
  await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu']);
  await page.keyboard.press('n');
  await sleep(1500);
  const level = await waitForLevel(page, l => l > 0, 1000);
  check('no music after N', level === 0, 'level ' + level);
  await page.keyboard.press('Space');
  await sleep(2500);
  const share = await cpuShare(page, 3000);
  figures.push(`page CPU waiting at the main menu, no sound: ${(share * 100).toFixed(2)}% of one core`);
  check('an idle page at the main menu costs under 2% of a core', share < 0.02, (share * 100).toFixed(2) + '%');
  // A key ends the program's waiting sleep, and what it draws goes to the page
  // in the key's own task, for the next animation frame: no timer comes first.
  for (const key of ['ArrowDown', 'ArrowUp']) {
    const shown = await page.evaluate(key => new Promise(resolve => {
      const before = window.zynStats.presents;
      setTimeout(() => resolve(window.zynStats.presents - before), 0);
      window.dispatchEvent(new KeyboardEvent('keydown', { key, code: key, bubbles: true, cancelable: true }));
    }), key);
    check(`a key (${key}) in the main menu is drawn and handed to the page before any timer runs`, shown >= 1, `${shown} pictures`);
    await sleep(300);
  }
  // The keys the magazine uses do not scroll or move the page.
  const prevented = await page.evaluate(() => new Promise(resolve => {
    const seen = [];
    const listen = e => { seen.push(e.key + ':' + e.defaultPrevented); };
    window.addEventListener('keydown', listen);
    window.zynSeen = seen;
    resolve();
  }));
  for (const k of ['PageDown', 'Space', 'ArrowDown', 'Tab', 'Backspace', 'Home']) await page.keyboard.press(k);
  const seen = await page.evaluate(() => window.zynSeen);
  check('the magazine\'s keys do not reach the page (scrolling, focus, back)', seen.length === 6 && seen.every(s => s.endsWith(':true')), seen.join(' '));
  void prevented;
  // Alt+Enter fills the screen and gives it back.
  await page.keyboard.down('Alt'); await page.keyboard.press('Enter'); await page.keyboard.up('Alt');
  const full = await waitFor(page, () => document.fullscreenElement && document.fullscreenElement.id === 'stage', 3000);
  await page.keyboard.down('Alt'); await page.keyboard.press('Enter'); await page.keyboard.up('Alt');
  const back = await waitFor(page, () => !document.fullscreenElement, 3000);
  check('Alt+Enter toggles full screen', full && back);
  await page.close();
}

// The three devices' characters: the rate of the graph and the resolution of its signal.
async function devices(browser, url) {
  console.log('devices: Sound Blaster, Disney Sound Source, PC speaker');
  for (const [key, rate, bits, name] of [['s', 10000, 8, 'Sound Blaster'], ['d', 7000, 8, 'Disney Sound Source'], ['p', 10000, 6, 'PC speaker']]) {
    const { page } = await newPage(browser);
    await page.goto(url);
    await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu']);
    await page.keyboard.press(key);
    await waitForLevel(page, l => l > 0.005);
    const got = await page.evaluate(() => ({
      rate: window.zynPage.audio.ctx && window.zynPage.audio.ctx.sampleRate, samples: window.zynProbe.samples(),
    }));
    const step = (1 << (16 - bits)) / 32768;
    const onGrid = got.samples.filter(v => Math.abs(v / step - Math.round(v / step)) < 1e-4).length;
    const distinct = new Set(got.samples).size;
    check(`${name}: ${bits}-bit at ${rate} Hz`, got.rate === rate && got.samples.length > 0 && onGrid === got.samples.length && distinct > 4,
      `rate ${got.rate}, ${onGrid} of ${got.samples.length} samples on the grid, ${distinct} levels`);
    await page.close();
  }
}

async function faults(browser, url) {
  console.log('faults: what the server or the browser lacks');
  // No screen-shot file and no player: screen shots off, music silent, the magazine goes on.
  {
    const { page, log } = await newPage(browser);
    await page.setRequestInterception(true);
    page.on('request', r => {
      if (/ZYN93-05\.DAT$|\/player\//.test(r.url())) r.respond({ status: 404, body: 'not here' });
      else r.continue();
    });
    await page.goto(url);
    const up = await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu']);
    check('without the screen-shot file the device menu comes up', up);
    const text = await page.evaluate(() => window.zynStats.notes.join(' | '));
    check('...and the console says the screen shots are off', /not on the server.*screen shots are off/.test(text), text);
    await page.keyboard.press('s');
    const said = await waitFor(page, () => window.zynStats.notes.some(n => /music player failed/.test(n)), 15000);
    check('a player that fails to load: the console says so', said, log.join(' | '));
    await page.keyboard.press('Space');
    check('...and the magazine goes on', await waitFor(page, () => window.zynStats.ended || window.zynStats.presents > 5));
    await page.close();
  }
  // A browser without Web Audio: silent, said why, and the magazine goes on.
  {
    const { page } = await newPage(browser);
    await page.evaluateOnNewDocument(() => { delete window.AudioContext; delete window.AudioWorkletNode; });
    await page.goto(url);
    await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu']);
    await page.keyboard.press('s');
    const said = await waitFor(page, () => window.zynStats.notes.some(n => /no Web Audio/.test(n)), 5000);
    const presents = await page.evaluate(() => window.zynStats.presents);
    await page.keyboard.press('Space');
    const on = await waitFor(page, p => window.zynStats.presents > p + 2, 5000, presents);
    check('without Web Audio: silent, the console says why, and the magazine goes on', said && on);
    await page.close();
  }
  // A truncated screen-shot file: left out at load.
  {
    const { page } = await newPage(browser);
    await page.setRequestInterception(true);
    const whole = fs.readFileSync(path.join(site, 'ZYN93-05.DAT'));
    page.on('request', r => {
      if (/ZYN93-05\.DAT$/.test(r.url())) r.respond({ status: 200, contentType: 'application/octet-stream', body: whole.subarray(0, 1000) });
      else r.continue();
    });
    await page.goto(url);
    await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu']);
    const text = await page.evaluate(() => window.zynStats.notes.join(' | '));
    check('a truncated screen-shot file: screen shots off, and said why', /truncated.*screen shots are off/.test(text), text);
    const folder = await page.evaluate(() => window.Module.FS.readdir('.'));
    check('...and it is not in the folder', !folder.includes('ZYN93-05.DAT'), folder.join(','));
    await page.close();
  }
  // The keyboard break: the error report, as on disk, stays on the page.
  {
    const ref = reference(breakRefDir);
    const { page } = await newPage(browser);
    await page.goto(url);
    await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu']);
    check('break: the device menu as the headless device shows it', await waitForPicture(page, 'break-menu', ref.steps[0].pictures));
    await press(page, 'Ctrl+C');
    await waitFor(page, () => window.zynStats.ended, 10000);
    const ended = await page.evaluate(() => window.zynStats.ended);
    check('Ctrl+C is the keyboard break (status 255, reported)', ended && ended.status === 255 && ended.reported, JSON.stringify(ended));
    check('the error report stays on the canvas, as the headless device shows it', await waitForPicture(page, 'break-report', ref.steps[1].pictures));
    await page.close();
  }
}

// --- faults of the page: a full storage, the break in a page and the scroller, the page closed ---

// The data files in the page's folder: name -> [size, hash], and the folder's names.
const folderState = () => window.zynPage && (() => {
  const FS = window.Module.FS;
  const out = { names: FS.readdir('.').filter(n => n !== '.' && n !== '..'), files: {} };
  for (const n of out.names) {
    const d = FS.readFile(n);
    let h = 0x811c9dc5;
    for (let i = 0; i < d.length; ++i) { h ^= d[i]; h = Math.imul(h, 0x01000193) >>> 0; }
    out.files[n] = [d.length, h >>> 0];
  }
  return out;
})();

// A page loaded afresh at the device menu, the mouse resting where the headless device has it.
async function atDeviceMenu(page, ref) {
  const up = await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'] && !window.zynStats.ended, 10000);
  if (!up) return false;
  const box = await page.evaluate(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  const [x, y] = [box[0] + Math.ceil(ref.rest[0] * box[2] / W), box[1] + Math.ceil(2 * ref.rest[1] * box[3] / H)];
  await page.mouse.move(x - 3, y - 3);
  await page.mouse.move(x, y);
  return true;
}

// Goes the steps of a walk before step `upto`, each as the headless device shows it;
// a moving step (the scroller) must be moving.
async function follow(page, ref, upto, label) {
  if (!await atDeviceMenu(page, ref)) return check(`${label}: the device menu comes up`, false);
  for (const step of ref.steps.slice(0, upto)) {
    for (let k = 0; k < step.keys.length; ++k) {
      if (k > 0) await sleep(ref.betweenKeysMs);
      await press(page, step.keys[k]);
    }
    if (step.compare) {
      if (!await waitForPicture(page, `${label}-${step.stem}`, step.pictures))
        return check(`${label}: step ${step.name} as the headless device shows it`, false);
    } else {
      await sleep(1000);
      const p0 = await page.evaluate(() => window.zynStats.presents);
      if (!await waitFor(page, p => window.zynStats.presents > p + 20, 3000, p0))
        return check(`${label}: step ${step.name} moves`, false);
    }
  }
  return true;
}

async function readIssueAgain(page) {
  await page.click('#again');
  await waitFor(page, () => window.zynStats && !window.zynStats.ended && window.zynStats.presents > 0, 10000);
}

// The keyboard break in a review page and during the scroller: the report with 255, as headless.
async function breaks(page) {
  for (const [walkName, where] of [['walk-break-page', 'a review page'], ['walk-break-scroller', 'the scroller']]) {
    const ref = reference(path.join(refsRoot, walkName));
    const last = ref.steps.length - 1;
    if (!await follow(page, ref, last, walkName)) { await page.reload(); continue; }
    await press(page, 'Ctrl+C');
    await waitFor(page, () => window.zynStats.ended, 10000);
    const ended = await page.evaluate(() => window.zynStats.ended);
    check(`the break in ${where}: status 255, reported`, ended && ended.status === 255 && ended.reported, JSON.stringify(ended));
    check('...the report on the canvas as the headless device shows it', await waitForPicture(page, `${walkName}-report`, ref.steps[last].pictures));
    const folder = await page.evaluate(folderState);
    check('...and the data files kept, as after any report', ['ZYNISSUE.MUS', 'zynissue.idx', 'zynissue.txt'].every(n => folder.names.includes(n)), folder.names.join(','));
    await readIssueAgain(page);
  }
}

// The page closed in every kind of screen ends the magazine as a closed window does.
async function closes(page, log) {
  const screens = [['menu', 'the main menu'], ['review', 'a review page'], ['options', 'the options page'],
    ['staff', 'the staff list'], ['advert', 'an advert picture'], ['scroller', 'the scroller'], ['shot', 'a screen shot']];
  for (const [name, where] of screens) {
    const ref = reference(path.join(refsRoot, 'walk-close-' + name));
    const last = ref.steps.length - 1;
    log.length = 0;
    if (!await follow(page, ref, last, 'close-' + name)) { await page.reload(); continue; }
    const level = await waitForLevel(page, l => l > 0.005);
    // The event the browser sends a page it closes or leaves; then one turn of the page's tasks.
    const seen = await page.evaluate(async () => {
      window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
      const playing = window.zynPage.audio.musicPlaying();
      await new Promise(r => setTimeout(r, 0));
      return { ended: window.zynStats.ended, playing };
    });
    check(`the page closed in ${where}: the magazine ends at once with status 0`,
      seen.ended && seen.ended.status === 0 && !seen.ended.reported, JSON.stringify(seen.ended));
    check('...the closing lines on the canvas, as the headless device shows them', await waitForPicture(page, `close-${name}-end`, ref.steps[last].pictures));
    const after = await waitForLevel(page, l => l === 0, 1000);
    check('...the music stopped at once', level > 0.005 && !seen.playing && after === 0, `level ${level} before, ${after} after, playing ${seen.playing}`);
    const end = await page.evaluate(() => ({ folder: window.Module.FS.readdir('.'), notes: window.zynStats.notes,
      again: !document.getElementById('again').hidden }));
    check('...its data files deleted, "read the issue again" offered', !end.folder.some(n => /^zynissue\./i.test(n)) && end.again, end.folder.join(','));
    const complaints = end.notes.concat(log.filter(l => /^pageerror|error/i.test(l)));
    check('...and no complaint on the console', complaints.length === 0, complaints.join(' | '));
    await readIssueAgain(page);
  }
}

// The page left for another and shown again from the browser's cache: the
// magazine ended as it went, so the closing lines and the button are there;
// a browser that does not keep the page loads it afresh.
async function leftAndBack(page, url) {
  const ref = reference(path.join(refsRoot, 'walk-close-menu'));
  if (!await follow(page, ref, ref.steps.length - 1, 'left')) return;
  await page.goto(url + 'files.json');
  await page.goBack();
  await waitFor(page, () => window.zynStats && (window.zynStats.ended || window.zynStats.milestones['device menu']), 10000);
  const back = await page.evaluate(() => ({ restored: window.zynStats.restored || 0, ended: window.zynStats.ended,
    again: !document.getElementById('again').hidden }));
  if (back.restored) {
    figures.push('a page left for another and gone back to: restored from the back-forward cache');
    check('a page restored from the cache shows the end: status 0, "read the issue again"',
      back.ended && back.ended.status === 0 && back.again, JSON.stringify(back));
    check('...with the closing lines', await waitForPicture(page, 'left-end', ref.steps[ref.steps.length - 1].pictures));
    await readIssueAgain(page);
  } else {
    figures.push('a page left for another and gone back to: loaded afresh (not kept in the back-forward cache)');
    check('a page gone back to is loaded afresh at the device menu', !back.ended && await waitForPicture(page, 'left-fresh', ref.steps[0].pictures));
  }
}

// The storage full as the data files are written at start-up, and as an extract is written.
async function fullStorage(browser, url) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zyn-full-'));
  const { page, log } = await newPage(browser, downloads);
  try {
    const review = reference(path.join(refsRoot, 'walk-close-review'));
    await page.goto(url);
    check('after a page closed for real, a new page runs the magazine', await atDeviceMenu(page, review) &&
      await waitForPicture(page, 'healthy', review.steps[0].pictures));
    const whole = await page.evaluate(folderState);
    const used = await page.evaluate(() => window.zynPage.files.used());
    const dataFiles = ['ZYNISSUE.MUS', 'zynissue.idx', 'zynissue.txt'];
    if (!check('the data files are there at the device menu', dataFiles.every(n => whole.files[n]), whole.names.join(','))) return;

    // Room for the music and the index, and half the review text: written last, it does not fit.
    const limit = used - Math.floor(whole.files['zynissue.txt'][0] / 2);
    log.length = 0;
    await page.goto(url + '?storage=' + limit);
    await waitFor(page, () => window.zynStats && window.zynStats.ended, 10000);
    const start = await page.evaluate(() => ({ ended: window.zynStats.ended, downloads: window.zynStats.downloads }));
    const state = await page.evaluate(folderState);
    check(`storage for ${limit} bytes at start-up: the disk write error (101), reported`,
      start.ended && start.ended.status === 101 && start.ended.reported, JSON.stringify(start.ended));
    check('...the report says so', log.some(l => l.includes('Runtime Error : 101 [Disk write error] at')), log.join(' | '));
    check('...the music and index files whole, no review text, nothing half-written',
      ['ZYNISSUE.MUS', 'zynissue.idx'].every(n => JSON.stringify(state.files[n]) === JSON.stringify(whole.files[n])) &&
      !state.names.some(n => /^zynissue\.txt$|\.\$\$\$$/i.test(n)), JSON.stringify(state.files));
    check('...and no download offered', start.downloads.length === 0, start.downloads.join(','));

    // An extract saved, then the storage filled so the same extract, saved again, misses one byte.
    await page.goto(url);
    if (!await follow(page, review, review.steps.length - 1, 'full-extract')) return;
    await page.keyboard.press('e');
    if (!check('an extract is saved and offered', await waitFor(page, () => window.zynStats.downloads.some(n => /\.rev$/.test(n)), 5000))) return;
    const first = await page.evaluate(() => {
      const name = window.zynStats.downloads.find(n => /\.rev$/.test(n));
      return { name, bytes: Array.from(window.Module.FS.readFile(name)) };
    });
    const saved = path.join(downloads, first.name);
    for (let i = 0; i < 100 && !(fs.existsSync(saved) && fs.statSync(saved).size === first.bytes.length); ++i) await sleep(100);
    await sleep(1500);  // the two beeps
    const before = await page.evaluate(folderState);
    await page.evaluate(n => { const f = window.zynPage.files; f.storageLimit = f.used() + n - 1; }, first.bytes.length);
    log.length = 0;
    await page.keyboard.press('e');
    await waitFor(page, () => window.zynStats.ended, 10000);
    await sleep(300);  // a download would be offered by now
    const ended = await page.evaluate(() => window.zynStats.ended);
    check('the storage full while an extract is written: the disk write error (101), reported',
      ended && ended.status === 101 && ended.reported, JSON.stringify(ended));
    check('...the report says so', log.some(l => l.includes('Runtime Error : 101 [Disk write error] at')), log.join(' | '));
    const after = await page.evaluate(folderState);
    const offered = await page.evaluate(async name => {
      const links = Array.from(document.querySelectorAll('#files a')).filter(a => a.download === name);
      const bytes = links.length ? Array.from(new Uint8Array(await (await fetch(links[0].href)).arrayBuffer())) : [];
      return { downloads: window.zynStats.downloads, links: links.length, bytes };
    }, first.name);
    check('...the earlier extract in the folder as it was, nothing half-written',
      JSON.stringify(after.files[first.name]) === JSON.stringify(before.files[first.name]) && !after.names.some(n => /\.\$\$\$$/.test(n)),
      after.names.join(','));
    check('...no second download offered; the earlier one intact, in the bar and on disk',
      offered.downloads.filter(n => n === first.name).length === 1 && offered.links === 1 &&
      Buffer.from(offered.bytes).equals(Buffer.from(first.bytes)) && fs.readFileSync(saved).equals(Buffer.from(first.bytes)),
      JSON.stringify(offered.downloads));
    check('...and the data files whole, as after any report',
      dataFiles.every(n => JSON.stringify(after.files[n]) === JSON.stringify(whole.files[n])), JSON.stringify(after.files));
  } finally {
    await page.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
}

async function pageFaults(browser, url) {
  console.log('faults: the break in a page and the scroller, the page closed in every screen, the storage full');
  const { page, log } = await newPage(browser);
  await page.goto(url);
  await breaks(page);
  await closes(page, log);
  await leftAndBack(page, url);
  // Closed for real, as a reader closes a tab, in the scroller: it must not hang.
  const scroller = reference(path.join(refsRoot, 'walk-close-scroller'));
  if (await follow(page, scroller, scroller.steps.length - 1, 'real-close')) {
    // With runBeforeUnload the page runs its own unloading and goes when that is over.
    const gone = new Promise(resolve => page.once('close', () => resolve('closed')));
    const outcome = await Promise.race([page.close({ runBeforeUnload: true }).then(() => gone, e => 'failed: ' + e.message),
      sleep(10000).then(() => 'still open after 10 s')]);
    check('a page closed for real in the scroller goes, without hanging', outcome === 'closed' && page.isClosed(), outcome);
    const lines = log.filter(l => l.includes('Currently Programmed By')).length;
    figures.push(`a page closed for real: ${lines ? 'its closing lines reached the console' : 'no closing lines seen on the console before it went'}`);
  } else {
    await page.close();
  }
  await fullStorage(browser, url);
}

// --- the browser's own keys, and Firefox ---------------------------------------------

// Key events as the browser delivers them, dispatched in the page: for each,
// whether the page kept the browser from acting on it (defaultPrevented).
async function prevented(page, strokes) {
  return page.evaluate(strokes => strokes.map(([key, code, mods = '']) => {
    const e = new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true,
      ctrlKey: mods.includes('c'), altKey: mods.includes('a'), shiftKey: mods.includes('s') });
    document.body.dispatchEvent(e);
    return `${mods ? mods + '+' : ''}${key}:${e.defaultPrevented}`;
  }), strokes);
}

// The shortcuts of the browser the magazine has no use for reach the browser
// (and not the magazine: the title, which any key leaves, stays); the
// magazine's own keys, with Alt too, do not.
async function browserKeys(browser, url) {
  console.log('keys: the browser\'s shortcuts reach the browser, the magazine\'s keys do not');
  const ref = reference(refDir);
  const { page, log } = await newPage(browser);
  try {
    await page.goto(url);
    if (!check('keys: the device menu comes up', await atDeviceMenu(page, ref), log.join(' | '))) return;
    await page.keyboard.press('n');
    if (!check('keys: the title comes up', await waitForPicture(page, 'keys-title', ref.steps[1].pictures))) return;
    const theirs = await prevented(page, [['F5', 'F5'], ['r', 'KeyR', 'c'], ['f', 'KeyF', 'c'], ['l', 'KeyL', 'c'],
      ['F11', 'F11'], ['F1', 'F1'], ['F3', 'F3'], ['F6', 'F6'], ['t', 'KeyT', 'c'], ['w', 'KeyW', 'c'],
      ['Tab', 'Tab', 'c'], ['PageDown', 'PageDown', 'c'], ['I', 'KeyI', 'cs'], ['ArrowLeft', 'ArrowLeft', 'a'],
      ['d', 'KeyD', 'a'], ['1', 'Digit1', 'a'], ['1', 'Digit1', 'c'], ['+', 'Equal', 'cs'], ['0', 'Digit0', 'c']]);
    check('the browser\'s shortcuts are left to the browser', theirs.every(s => s.endsWith(':false')),
      theirs.filter(s => !s.endsWith(':false')).join(' '));
    await sleep(500);
    check('...and do not reach the magazine (the title stays)', await waitForPicture(page, 'keys-title-stays', ref.steps[1].pictures, 1000));
    await page.keyboard.press(' ');
    if (!check('keys: the main menu comes up', await waitForPicture(page, 'keys-main', ref.steps[2].pictures))) return;
    const ours = await prevented(page, [['PageDown', 'PageDown'], [' ', 'Space'], ['Tab', 'Tab', 's'], ['Home', 'Home'],
      ['/', 'Slash'], ["'", 'Quote'], ['Backspace', 'Backspace'], ['e', 'KeyE', 'a'], ['q', 'KeyQ', 'a'], ['2', 'Digit2']]);
    check('the magazine\'s keys are kept from the browser (scrolling, focus, quick find, menus)',
      ours.every(s => s.endsWith(':true')), ours.filter(s => !s.endsWith(':true')).join(' '));
  } finally {
    await page.close();
  }
}

// A fresh page gone through the steps of a walk before its step `name` (there: whether it got there).
async function pageBefore(browser, url, walkName, name, label) {
  const ref = reference(path.join(refsRoot, walkName));
  const at = ref.steps.findIndex(s => s.name === name);
  const { page, log } = await newPage(browser);
  await page.goto(url);
  return { page, log, ref, at, there: await follow(page, ref, at, label) };
}

async function noComplaint(label, page, log) {
  const notes = await page.evaluate(() => window.zynStats.notes);
  check(`${label}: no complaint on the console`, notes.length === 0, notes.concat(log.filter(l => /^pageerror/.test(l))).join(' | '));
}

// An extract with the PC speaker (device N): its first beep sounds (the
// speaker's context runs as its first tone starts), the file is offered, and
// the next PageDown turns the page.
async function extractAndOn(browser, url) {
  console.log('extract: the speaker\'s first beep, and the keys after an extract');
  const { page, log, ref, at, there } = await pageBefore(browser, url, 'walk-extract', 'extract', 'extract');
  try {
    if (!there) return;
    await press(page, 'e');
    check('extract: the review as the headless device shows it', await waitForPicture(page, 'extract', ref.steps[at].pictures));
    await waitFor(page, () => window.zynStats.tones.length > 0, 5000);
    const tones = await page.evaluate(() => window.zynStats.tones);
    check('the first beep of the speaker sounds: its context runs as the tone starts',
      tones.length > 0 && tones[0].state === 'running', JSON.stringify(tones));
    const name = ref.files[0];
    const offered = await waitFor(page, n => Array.from(document.querySelectorAll('#files a')).some(a => a.download === n), 5000, name);
    const started = await page.evaluate(() => window.zynStats.downloads);
    check(firefox ? `the extract ${name} waits in the bar, not downloaded at once (the download list would keep the keyboard)`
      : `the extract ${name} is downloaded and listed in the bar`,
      offered && (firefox ? started.length === 0 : started.includes(name)), started.join(','));
    await press(page, 'PageDown');
    check('after an extract the next PageDown turns the page', await waitForPicture(page, 'extract-page-down', ref.steps[at + 1].pictures));
    if (firefox) {
      const said = await page.evaluate(() => document.getElementById('status').textContent);
      check('...and the bar still says how to save the extract', said.includes(name) && /click/.test(said), said);
    }
    await noComplaint('extract', page, log);
  } finally {
    await page.close();
  }
}

// Firefox in a window of its own X server, the extract's key and the PageDown
// after it typed as a reader types them (they reach whatever has the keyboard,
// Firefox's download list too): the page keeps the keyboard, and the page turns.
async function keysInWindow(url) {
  console.log('window: Firefox in a window, the keys around an extract typed as a reader does');
  const ref = reference(path.join(refsRoot, 'walk-extract'));
  const at = ref.steps.findIndex(s => s.name === 'extract');
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zyn-window-'));
  const browser = await launchFirefox(puppeteer, { executablePath: firefoxPath, downloads, headed: true });
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(probe);
    await page.setViewport({ width: 1024, height: 700 });
    await page.goto(url);
    if (!await follow(page, ref, at, 'window')) return;
    // A click on the bar gives the page the keyboard (the magazine takes clicks on its screen only).
    const [bx, by] = await page.evaluate(() => {
      const r = document.getElementById('bar').getBoundingClientRect();
      return [Math.round(window.mozInnerScreenX + r.right - 5), Math.round(window.mozInnerScreenY + r.top + 3)];
    });
    browser.xclick(bx, by);
    await sleep(300);
    await browser.xkeys('e');
    check('window: the extract as the headless device shows it', await waitForPicture(page, 'window-extract', ref.steps[at].pictures));
    await waitFor(page, () => document.querySelector('#files a') !== null, 5000);
    await sleep(1000);  // time for a download list to open
    const focused = await page.evaluate(() => document.hasFocus());
    await browser.xkeys('Next');
    check('window: after an extract the page keeps the keyboard, and the next PageDown turns the page',
      await waitForPicture(page, 'window-page-down', ref.steps[at + 1].pictures, 5000) && focused, `the page has the keyboard: ${focused}`);
    // The browser's own key, as a reader presses it: F5 reloads the page.
    const loaded = await page.evaluate(() => performance.timeOrigin);
    await browser.xkeys('F5');
    check('window: F5 is the browser\'s, and reloads the page',
      await waitFor(page, t => performance.timeOrigin !== t && window.zynStats && window.zynStats.milestones['device menu'], 10000, loaded));
  } finally {
    await browser.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
}

// Full screen takes Esc for the browser. Where the browser has the keyboard
// lock (Chromium) the page asks for it and Esc stays the magazine's "back" in
// full screen; where it has none (Firefox) Esc leaves full screen, and the bar says so.
async function fullScreenEscape(browser, url) {
  console.log('full screen: Esc, the magazine\'s "back"');
  const { page, log, ref, at: back, there } = await pageBefore(browser, url, 'walk-items', 'back-1', 'full');
  try {
    if (!there) return;
    // The keyboard lock the page asks for, and what the browser answers.
    await page.evaluate(() => {
      window.zynLocks = [];
      const k = navigator.keyboard;
      if (!k || !k.lock) return;
      const lock = k.lock;
      k.lock = function (keys) {
        const asked = { keys, granted: null };
        window.zynLocks.push(asked);
        return lock.call(this, keys).then(r => { asked.granted = true; return r; }, e => { asked.granted = false; throw e; });
      };
    });
    await page.keyboard.down('Alt'); await page.keyboard.press('Enter'); await page.keyboard.up('Alt');
    if (!check('full screen: Alt+Enter fills the screen', await waitFor(page, () => document.fullscreenElement !== null, 3000))) return;
    const locks = await page.evaluate(() => !!(navigator.keyboard && navigator.keyboard.lock));
    const said = await waitFor(page, () => /full screen/.test(document.getElementById('status').textContent), 3000);
    const status = await page.evaluate(() => document.getElementById('status').textContent);
    await press(page, 'Escape');
    if (locks) {
      const asked = await page.evaluate(() => window.zynLocks);
      check('full screen: the page asks for the keyboard lock for Esc, and has it',
        asked.length === 1 && JSON.stringify(asked[0].keys) === '["Escape"]' && asked[0].granted === true, JSON.stringify(asked));
      check('...the bar says how to leave full screen (hold Esc)', said && /hold Esc/.test(status), status);
      check('...Esc in full screen is the magazine\'s "back" (the keyboard lock)',
        await waitForPicture(page, 'full-back', ref.steps[back].pictures, 5000) &&
        await page.evaluate(() => document.fullscreenElement !== null));
    } else {
      check('full screen without a keyboard lock: the bar says Esc leaves it, and Alt+Enter', said && /keeps Esc.*Alt\+Enter/.test(status), status);
      const left = await waitFor(page, () => document.fullscreenElement === null, 3000);
      const after = await page.evaluate(() => document.getElementById('status').textContent);
      check('...Esc leaves full screen there, and out of it the bar says so still', left && /keeps Esc.*Alt\+Enter/.test(after), after);
    }
    await noComplaint('full screen', page, log);
  } finally {
    await page.close();
  }
}

// --- touch: a phone's screen, by taps and swipes alone ------------------------------

// The rectangles of the picture, the key strip, the bar and what the bar holds.
const touchLayout = () => {
  const box = e => { const r = e.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom, w: r.width, h: r.height }; };
  const bar = document.getElementById('bar');
  return {
    picture: box(document.getElementById('screen')), strip: box(document.getElementById('keys')), bar: box(bar),
    inBar: Array.from(bar.children).filter(e => !e.hidden && e.getClientRects().length).map(e => ({ id: e.id || e.tagName, ...box(e) })),
    keys: Array.from(document.querySelectorAll('#keys button')).map(b => b.textContent),
    status: (e => ({ text: e.textContent, cut: e.scrollWidth > e.clientWidth }))(document.getElementById('status')),
    barScrolls: bar.scrollWidth > bar.clientWidth,
  };
};
const overlap = (a, b) => a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;

// The layout of a phone held upright or on its side: the picture at 4:3 filling
// the width (upright) or the height above the bar (on its side), the strip below
// or beside it, nothing over the picture, the bar's labels inside the bar.
function checkTouchLayout(where, got, upright) {
  const p = got.picture, s = got.strip;
  const fills = upright ? p.l === 0 && p.t === 0 && p.w === got.bar.w && Math.abs(p.h - p.w * 3 / 4) <= 1
    : p.l === 0 && p.t === 0 && p.h === got.bar.t && Math.abs(p.w - p.h * 4 / 3) <= 1;
  check(`touch ${where}: the picture ${upright ? 'fills the width' : 'fills the height'} at 4:3 (${p.w}x${p.h})`, fills, JSON.stringify(p));
  const placed = upright ? s.t >= p.b && s.l === 0 && s.w === p.w : s.l >= p.r && s.t === 0;
  check(`touch ${where}: the key strip ${upright ? 'below' : 'beside'} the picture, nothing over it`,
    placed && s.h > 0 && !overlap(s, p) && !overlap(got.bar, p), JSON.stringify({ p, s, bar: got.bar }));
  const out = got.inBar.filter(e => e.t < got.bar.t || e.b > got.bar.b || e.h > 30);
  check(`touch ${where}: the bar's labels stay inside the bar, on one line`, out.length === 0, JSON.stringify(out));
  check(`touch ${where}: the bar needs no scrolling and its line (${got.status.text}) is whole`,
    !got.barScrolls && !got.status.cut, JSON.stringify(got.status));
}

// The walk of walk.txt on a phone-sized page with a touch screen: every key a
// button of the strip, PgDn a swipe up, a click a tap where the mouse clicked,
// a key that leaves a picture a tap on it where the pointer stands; each step
// must show what the keyboard's walk shows.
async function touchWalk(browser, url) {
  console.log('touch: a phone (390x844, touch) reads the issue by taps and swipes');
  const ref = reference(refDir);
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zyn-touch-'));
  const { page, log } = await newPage(browser, downloads);
  const shots = path.join(path.dirname(site), 'touch-screens');
  fs.mkdirSync(shots, { recursive: true });
  try {
    await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
    await page.goto(url);
    if (!check('touch: the device menu comes up', await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'], 10000),
      log.join(' | '))) return;
    const labels = { Escape: 'Esc', ArrowUp: '\u2191', ArrowDown: '\u2193', PageUp: 'PgUp', PageDown: 'PgDn', '-': '\u2212' };
    const strip = () => page.evaluate(() => Array.from(document.querySelectorAll('#keys button')).map(b => b.textContent));
    check('touch: the device menu\'s strip holds its keys, each a button named as the key', await waitFor(page,
      () => Array.from(document.querySelectorAll('#keys button')).map(b => b.textContent).join() === 'S,D,P,N', 5000),
      (await strip()).join());
    const layout = await page.evaluate(touchLayout);
    checkTouchLayout('upright', layout, true);
    await page.screenshot({ path: path.join(shots, 'upright-device-menu.png') });

    // Where the pointer stands, as a page point: first where the keyboard's walk rests the mouse,
    // by a tap at the device menu, which takes keys alone: the tap must not leave the title after it.
    const p = layout.picture;
    let spot = [p.l + Math.ceil(ref.rest[0] * p.w / W), p.t + Math.ceil(2 * ref.rest[1] * p.h / H)];
    await page.touchscreen.tap(...spot);
    const swipe = async up => {
      const [x, y0, y1] = [p.l + p.w / 2, p.t + p.h * (up ? 0.75 : 0.25), p.t + p.h * (up ? 0.25 : 0.75)];
      const t = await page.touchscreen.touchStart(x, y0);
      for (let i = 1; i <= 4; ++i) await t.move(x, y0 + (y1 - y0) * i / 4);
      await t.end();
    };
    let missing = null, swipes = 0, taps = 0, buttons = 0;
    for (const step of ref.steps) {
      for (let k = 0; k < step.keys.length && !missing; ++k) {
        if (k > 0) await sleep(ref.betweenKeysMs);
        const token = step.keys[k];
        const click = token.match(/^Click:(\d+),(\d+)$/);
        if (click) {
          spot = await screenPoint(page, Number(click[1]), Number(click[2]));
          await page.touchscreen.tap(...spot);
          ++taps;
        } else if (token === 'Space') {
          await page.touchscreen.tap(...spot);  // the title, a picture: a tap leaves it
          ++taps;
        } else if (token === 'PageDown' || token === 'PageUp') {
          await swipe(token === 'PageDown');
          ++swipes;
        } else {
          const name = labels[token] || (token.length === 1 ? token.toUpperCase() : token);
          const button = await page.evaluateHandle(n => Array.from(document.querySelectorAll('#keys button')).find(b => b.textContent === n) || null, name);
          if (!(await button.evaluate(b => b !== null))) { missing = `${name} at step ${step.name} (the strip holds ${(await strip()).join(' ')})`; break; }
          await button.tap();
          ++buttons;
        }
      }
      if (missing) { check(`touch step ${step.name}: the key strip holds every key the step takes`, false, missing); break; }
      if (step.end) await waitFor(page, () => window.zynStats.ended, 20000);
      if (step.compare) {
        if (!check(`touch step ${step.name}: the canvas equals the keyboard walk's`, await waitForPicture(page, 'touch-' + step.stem, step.pictures))) break;
      } else {
        await checkMoving(page, `touch step ${step.name}`, step.moving);
      }
      if (step.name === 'main-menu') {
        await page.screenshot({ path: path.join(shots, 'upright-main-menu.png') });
        await page.setViewport({ width: 844, height: 390, hasTouch: true, isMobile: true });
        await sleep(300);
        checkTouchLayout('on its side', await page.evaluate(touchLayout), false);
        await page.screenshot({ path: path.join(shots, 'side-main-menu.png') });
        await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
        await sleep(300);
      }
      if (step.name === 'page-down') {
        await page.screenshot({ path: path.join(shots, 'upright-review.png') });
        // Full screen on a phone keeps the strip: the whole page fills the screen, not the picture alone.
        await page.click('#full');
        const full = await waitFor(page, () => document.fullscreenElement !== null, 3000);
        await sleep(300);
        const inFull = await page.evaluate(touchLayout);
        check('touch: in full screen the key strip stays below the picture', full && inFull.strip.h > 0 && inFull.strip.t >= inFull.picture.b
          && inFull.keys.includes('PgDn'), JSON.stringify({ full, strip: inFull.strip, picture: inFull.picture, keys: inFull.keys }));
        await page.evaluate(() => document.exitFullscreen());
        await waitFor(page, () => document.fullscreenElement === null, 3000);
        await sleep(300);
      }
    }
    figures.push(`touch: the walk by ${buttons} taps on the key strip, ${taps} taps on the picture and ${swipes} swipes`);
    const end = await page.evaluate(() => ({ ended: window.zynStats.ended, keys: document.querySelectorAll('#keys button').length }));
    check('touch: the magazine ends normally, the strip empty at the end', end.ended && end.ended.status === 0 && end.keys === 0, JSON.stringify(end));
  } finally {
    await page.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
  // The staff list on the phone: a swipe turns its screenful and back, the strip's Esc leaves it.
  {
    const ref = reference(path.join(refsRoot, 'walk-close-staff'));
    const { page } = await newPage(browser);
    await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
    await page.goto(url);
    const at = ref.steps.findIndex(st => st.name === 'staff-list');
    if (await follow(page, ref, at + 1, 'touch-staff')) {
      const r = await page.evaluate(() => { const b = document.getElementById('screen').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
      const swipe = async up => {
        const t = await page.touchscreen.touchStart(r[0] + r[2] / 2, r[1] + r[3] * (up ? 0.75 : 0.25));
        await t.move(r[0] + r[2] / 2, r[1] + r[3] / 2);
        await t.move(r[0] + r[2] / 2, r[1] + r[3] * (up ? 0.25 : 0.75));
        await t.end();
      };
      const top = fnv(ref.steps[at].pictures[0]), topOff = fnv(ref.steps[at].pictures[1]);
      await swipe(true);
      let down = false;
      for (let i = 0; i < 100 && !down; ++i) { await sleep(50); down = ![top, topOff].includes(await page.evaluate(pageHash)); }
      await swipe(false);
      check('touch: a swipe up turns the staff list\'s screenful, a swipe down turns it back',
        down && await waitForPicture(page, 'touch-staff-top', ref.steps[at].pictures));
      const esc = await page.evaluateHandle(() => Array.from(document.querySelectorAll('#keys button')).find(b => b.textContent === 'Esc') || null);
      if (await esc.evaluate(b => b !== null)) await esc.tap();
      check('touch: the strip\'s Esc leaves the staff list for its menu', await waitForPicture(page, 'touch-staff-left', ref.steps[at - 1].pictures));
    }
    await page.close();
  }
  // Without a touch screen the strip is there only when the address asks for it.
  for (const [query, want] of [['', 0], ['?keys=1', 4]]) {
    const { page } = await newPage(browser);
    await page.goto(url + query);
    await waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'], 10000);
    const n = await page.evaluate(() => document.querySelectorAll('#keys button').length);
    const seen = await page.evaluate(() => getComputedStyle(document.getElementById('keys')).display !== 'none');
    check(`touch: with a mouse and a keyboard the strip is ${want ? 'shown when the address asks (' + query + ')' : 'not shown'}`,
      seen === (want > 0) && (!want || n === want), `${n} buttons, shown ${seen}`);
    await page.close();
  }
}

async function main() {
  for (const need of [path.join(site, 'index.html'), path.join(refDir, 'steps.json'), path.join(breakRefDir, 'steps.json'),
    path.join(everyRefDir, 'steps.json'), firefox ? firefoxPath : chromium]) {
    if (!fs.existsSync(need)) { console.error(`browser test: ${need} is missing`); process.exit(2); }
  }
  const server = await startServer();
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zyn-downloads-'));
  const browser = await (firefox ? launchFirefox(puppeteer, { executablePath: firefoxPath, downloads }) : puppeteer.launch({
    executablePath: chromium, headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-timer-throttling'],
  })).catch(e => {
    server.stop();
    fs.rmSync(downloads, { recursive: true, force: true });
    console.error(`browser test: the browser did not start: ${e.message}`);
    process.exit(2);
  });
  const started = Date.now();
  try {
    console.log(`browser test: ${await browser.version()} on ${server.url}`);
    const sizes = fs.readdirSync(site, { recursive: true }).map(f => path.join(site, f)).filter(f => fs.statSync(f).isFile());
    const total = sizes.reduce((n, f) => n + fs.statSync(f).size, 0);
    figures.push(`site size: ${(total / 1024).toFixed(0)} KiB in ${sizes.length} files`);
    const parts = [['walk', () => walk(browser, server.url, downloads)], ['every', () => everyScreen(browser, server.url)],
      ['clicks', () => menuClicks(browser, server.url)], ['quiet', () => quiet(browser, server.url)],
      ['devices', () => devices(browser, server.url)], ['faults', () => faults(browser, server.url)],
      ['page-faults', () => pageFaults(browser, server.url)], ['keys', () => browserKeys(browser, server.url)],
      ['extract', () => extractAndOn(browser, server.url)], ['window', () => keysInWindow(server.url)],
      ['fullscreen', () => fullScreenEscape(browser, server.url)],
      ['issues', () => issueFiles(browser, server.url, site, refsRoot, { check, newPage, waitFor, follow, reference, sleep })],
      ['touch', () => touchWalk(browser, server.url)]];
    // The window part is Firefox's: its download list is what it looks for.
    const only = args.only ? args.only.split(',') : parts.map(p => p[0]).filter(n => firefox || n !== 'window');
    for (const name of only) if (!parts.some(p => p[0] === name)) throw new Error('no part ' + name + ' to run');
    for (const [name, run] of parts) if (only.includes(name)) await run();
  } catch (e) {
    check('the browser test ran to its end', false, e.stack || String(e));
  } finally {
    await browser.close();
    server.stop();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
  console.log('figures:');
  for (const f of figures) console.log('  ' + f);
  console.log(`browser test took ${((Date.now() - started) / 1000).toFixed(0)} s`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
