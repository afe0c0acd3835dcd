// The site on hosts unlike the test's own server, in Debian's Chromium
// (headless, puppeteer-core): kept by its service worker and read with the
// network gone, updated to a new build whole; installable (its manifest);
// from a host that compresses what it serves, one that serves the folder
// without its trailing slash, over plain HTTP from another address (no secure
// context), from a file on the disk, and from scripts/serve-web --https; and
// the bar with two downloads.
//
//   node tests/web/hosting_test.mjs --site DIR --refs DIR [--chromium PATH]
//
// --refs holds web_reference's folders of the walks of tests/web/ (walk-close-shot).
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { args, puppeteer, root } from './harness.mjs';

const site = path.resolve(args.site || path.join(root, 'build-web/site'));
const refsRoot = path.resolve(args.refs || path.join(root, 'build-web/reference'));
const chromium = args.chromium || '/usr/bin/chromium';
const probe = fs.readFileSync(path.join(root, 'tests/web/page_probe.js'), 'utf8');
// A name that is not this machine's to the browser, but reaches it: an insecure context.
const OTHER_HOST = 'zyn-host.test';

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) { passed++; console.log(`  ok    ${name}`); }
  else { failed++; console.log(`  FAIL  ${name}${detail ? ': ' + detail : ''}`); }
  return ok;
}
const sleep = ms => new Promise(r => setTimeout(r, ms));
const sha256 = bytes => createHash('sha256').update(bytes).digest('hex');

// --- hosts ------------------------------------------------------------------------

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.json': 'application/json', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// A static host serving `folder` under `prefix` (e.g. /zyn/). Unlike serve-web
// it answers the prefix without its slash with the page itself (no redirect),
// and with `gzip` it compresses every answer, saying the compressed length;
// `types` overrides the content types it says.
function host({ folder, prefix = '/zyn/', gzip = false, types = {} }) {
  const state = { folder, requests: 0 };
  const server = http.createServer((req, res) => {
    state.requests++;
    const url = new URL(req.url, 'http://x');
    let rel = url.pathname === prefix.slice(0, -1) ? '' : url.pathname.startsWith(prefix) ? url.pathname.slice(prefix.length) : null;
    if (rel === '' || (rel && rel.endsWith('/'))) rel += 'index.html';
    const file = rel === null ? null : path.join(state.folder, decodeURIComponent(rel));
    if (!file || !file.startsWith(state.folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not here');
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': { ...TYPES, ...types }[path.extname(file)] || 'application/octet-stream' };
    if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  let port = 0;
  return {
    state,
    async start() {
      await new Promise(resolve => server.listen(port, '127.0.0.1', resolve));
      port = server.address().port;
      return `http://127.0.0.1:${port}${prefix}`;
    },
    url: (name = '127.0.0.1') => `http://${name}:${port}${prefix}`,
    stop: () => new Promise(resolve => { server.close(resolve); server.closeAllConnections(); }),
  };
}

// --- pages ------------------------------------------------------------------------

async function newPage(browser) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(probe);
  await page.setViewport({ width: 1024, height: 800 });
  const log = [];
  page.on('console', m => log.push(m.text()));
  page.on('pageerror', e => log.push('pageerror: ' + e.message));
  return { page, log };
}

async function waitFor(page, fn, timeoutMs = 10000, ...fnArgs) {
  return page.waitForFunction(fn, { timeout: timeoutMs, polling: 50 }, ...fnArgs).then(() => true, () => false);
}
const atDeviceMenu = (page, ms = 15000) =>
  waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'] && !window.zynStats.ended, ms);

async function musicPlays(page) {
  await page.keyboard.press('s');
  const end = Date.now() + 15000;
  let level = 0;
  while (Date.now() < end && level <= 0.005) {
    await sleep(100);
    level = await page.evaluate(() => window.zynProbe.level());
  }
  return level;
}

// The canvas's R, G, B, A bytes, hashed.
const canvasHash = async page => sha256(Buffer.from(await page.evaluate(() => {
  const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 400).data;
  let s = '';
  for (let i = 0; i < d.length; i += 32768) s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
  return btoa(s);
}), 'base64'));

// Goes the steps of a walk of tests/web/ from the device menu to the one
// named, each shown as the headless device shows it before the next one's keys.
async function goAsReference(page, walk, last) {
  const dir = path.join(refsRoot, walk);
  const ref = JSON.parse(fs.readFileSync(path.join(dir, 'steps.json'), 'utf8'));
  // The mouse rests where the headless device has it (its arrow is in the pictures).
  const box = await page.evaluate(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  await page.mouse.move(box[0] + Math.ceil(ref.rest[0] * box[2] / 640), box[1] + Math.ceil(2 * ref.rest[1] * box[3] / 400));
  for (const step of ref.steps) {
    for (let k = 0; k < step.keys.length; ++k) {
      if (k > 0) await sleep(ref.betweenKeysMs);
      await page.keyboard.press(step.keys[k]);
    }
    const want = ['on', 'off'].map(p => sha256(fs.readFileSync(path.join(dir, `${step.stem}.${p}.rgba`))));
    let shown = false;
    for (const end = Date.now() + 15000; !shown && Date.now() < end;) {
      shown = want.includes(await canvasHash(page));
      if (!shown) await sleep(100);
    }
    if (!shown) return false;
    if (step.name === last) return true;
  }
  return false;
}

const needs = page => page.evaluate(() => Array.from(document.querySelectorAll('.needs'), e => e.textContent).join(' | '));

// Every file the site's build lists, as the page gets it now: name -> SHA-256.
const filesSeen = (page, names) => page.evaluate(async names => {
  const out = {};
  for (const n of names) {
    const r = await fetch(n);
    const d = new Uint8Array(await crypto.subtle.digest('SHA-256', await r.arrayBuffer()));
    out[n] = Array.from(d, b => b.toString(16).padStart(2, '0')).join('');
  }
  return out;
}, names);

// The build a site folder holds: its name and its files' hashes, from its sw.js.
function buildOf(folder) {
  const sw = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
  const name = sw.match(/const BUILD = '([0-9a-f]+)'/);
  const files = sw.match(/const FILES = (\{[^}]*\})/);
  if (!name || !files) throw new Error(`${folder}/sw.js names no build`);
  return { name: name[1], files: JSON.parse(files[1]) };
}

function differences(seen, files) {
  return Object.keys(files).filter(n => seen[n] !== files[n]);
}

// --- the cases ----------------------------------------------------------------------

// The first visit keeps the site; with the network gone (and the host too) it
// opens and plays; a new build on the host replaces it whole, never mixed with
// the old one: an open page goes on with the build it began with.
async function offline(browser, work) {
  console.log('offline: the site kept after the first visit, read with the network gone, updated whole');
  const one = path.join(work, 'one'), two = path.join(work, 'two'), three = path.join(work, 'three');
  const named = folder => execFileSync('cmake', [`-DSITE=${folder}`, `-DTEMPLATE=${path.join(root, 'src/platform/web/sw.js')}`,
    '-P', path.join(root, 'src/platform/web/site_version.cmake')], { stdio: 'ignore' });
  fs.cpSync(site, one, { recursive: true });
  fs.cpSync(site, two, { recursive: true });
  // The next build: the page, its scripts and the player changed, the service worker named anew.
  for (const [name, mark] of [['index.html', '<!-- the next build -->\n'], ['site.js', '// the next build\n'],
    ['host.js', '// the next build\n'], ['player/chiptune3.js', '// the next build\n']]) fs.appendFileSync(path.join(two, name), mark);
  named(two);
  // And one more, of which a host in the middle of its update has only the service worker yet.
  fs.cpSync(two, three, { recursive: true });
  fs.appendFileSync(path.join(three, 'player/chiptune3.worklet.js'), '// one more build\n');
  named(three);
  const first = buildOf(one), next = buildOf(two), half = buildOf(three);
  const names = Object.keys(first.files);
  check('the site\'s service worker lists every file of the site with its hash',
    Object.keys(first.files).length === names.length && names.every(n => sha256(fs.readFileSync(path.join(one, n))) === first.files[n]) &&
    fs.readdirSync(one, { recursive: true }).filter(f => fs.statSync(path.join(one, f)).isFile() && f !== 'sw.js').length === names.length,
    names.join(','));
  check('...and a changed file makes a new build', first.name !== next.name);

  const server = host({ folder: one });
  const url = await server.start();
  const { page, log } = await newPage(browser);
  const cdp = await page.createCDPSession();
  try {
    await page.goto(url);
    if (!check('the first visit: the device menu comes up', await atDeviceMenu(page), log.join(' | '))) return;
    const kept = await waitFor(page, b => navigator.serviceWorker.controller &&
      caches.has('zyn-build-' + b), 30000, first.name);
    if (!check('...and the service worker keeps the site (the page is under it, the build\'s cache made)', kept, log.join(' | '))) return;

    // Installable: the manifest as the browser reads it, and its icons.
    const manifest = await cdp.send('Page.getAppManifest');
    const data = JSON.parse(manifest.data || '{}');
    check('the manifest reads without errors: display fullscreen, landscape',
      manifest.errors.length === 0 && data.display === 'fullscreen' && data.orientation === 'landscape' && data.name,
      JSON.stringify(manifest.errors) + ' ' + manifest.data);
    const icons = await page.evaluate(async list => Promise.all(list.map(async i => {
      const b = await createImageBitmap(await (await fetch(i.src)).blob());
      return `${b.width}x${b.height}` === i.sizes;
    })), data.icons || []);
    check('...its icons are PNG pictures of the sizes it says (192, 512)', icons.length >= 2 && icons.every(Boolean), JSON.stringify(data.icons));
    const installable = await cdp.send('Page.getInstallabilityErrors');
    check('...and the browser finds the site installable', installable.installabilityErrors.length === 0,
      JSON.stringify(installable.installabilityErrors));

    // The network off, and the host gone too.
    await page.setOfflineMode(true);
    await server.stop();
    log.length = 0;
    await page.reload();
    check('offline, the host stopped: a reload starts the magazine', await atDeviceMenu(page), log.join(' | '));
    const level = await musicPlays(page);
    check('...and the music plays', level > 0.005, 'level ' + level);
    const folder = await page.evaluate(() => window.Module.FS.readdir('.'));
    check('...with the screen-shot file there', folder.includes('ZYN93-05.DAT'), folder.join(','));

    // The next build on the host while the page reads the first.
    server.state.folder = two;
    await server.start();
    await page.setOfflineMode(false);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
    const updated = await waitFor(page, b => caches.has('zyn-build-' + b).then(has => has &&
      navigator.serviceWorker.getRegistration().then(r => !r.installing && !r.waiting && r.active && r.active.state === 'activated')),
    30000, next.name);
    check('the next build on the host: the service worker takes it', updated);
    const open = differences(await filesSeen(page, names), first.files);
    check('...a page open already gets every file of the build it began with', open.length === 0, 'differ: ' + open.join(','));

    await page.setOfflineMode(true);
    await server.stop();
    await page.reload();
    check('...after a reload (offline) the magazine starts', await atDeviceMenu(page), log.join(' | '));
    const seen = await filesSeen(page, names.concat(Object.keys(next.files).filter(n => !names.includes(n))));
    const stale = differences(seen, next.files);
    check('...and every file is the next build\'s, none the first one\'s', stale.length === 0 &&
      (await page.content()).includes('<!-- the next build -->'), 'still old or missing: ' + stale.join(','));
    const gone = await waitFor(page, b => caches.keys().then(k => k.filter(n => n.startsWith('zyn-build-')).join() === 'zyn-build-' + b),
      10000, next.name);
    check('...and the first build\'s copy is deleted', gone, await page.evaluate(() => caches.keys().then(k => k.join())));
    const level2 = await musicPlays(page);
    check('...and the music plays', level2 > 0.005, 'level ' + level2);

    // The host half updated: the new service worker, the old files. That build is not taken.
    fs.copyFileSync(path.join(three, 'sw.js'), path.join(two, 'sw.js'));
    await page.setOfflineMode(false);
    await server.start();
    const settled = await page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => 'installed', e => e.message));
    await waitFor(page, () => navigator.serviceWorker.getRegistration().then(r => !r.installing && !r.waiting), 30000);
    const builds = await page.evaluate(() => caches.keys().then(k => k.filter(n => n.startsWith('zyn-build-')).join()));
    await page.reload();
    await atDeviceMenu(page);
    const still = differences(await filesSeen(page, Object.keys(next.files)), next.files);
    check('a host with a new service worker but old files: that build is not taken, the last whole one stays',
      half.name !== next.name && builds === 'zyn-build-' + next.name && still.length === 0, `${settled}; builds ${builds}; differ: ${still.join(',')}`);
  } finally {
    await page.close();
    await server.stop();
  }
}

// A host that compresses what it serves (gzip, the compressed length said),
// serves the folder without its trailing slash and the program without its
// type: the page is loaded at its folder, the magazine starts, the screen
// shots stay on and show as the headless device shows them.
async function compressing(browser) {
  console.log('compressing host, folder without its slash, .wasm without its type');
  const server = host({ folder: site, gzip: true, types: { '.wasm': 'application/octet-stream' } });
  const url = await server.start();
  const { page, log } = await newPage(browser);
  try {
    await page.goto(url.slice(0, -1));
    if (!check('the folder\'s address without its slash, .wasm not as application/wasm: the page loads itself at the folder and starts',
      await atDeviceMenu(page) && await page.evaluate(() => location.pathname) === new URL(url).pathname, log.join(' | '))) return;
    const text = await page.evaluate(() => window.zynStats.notes.join(' | '));
    check('a host that compresses the screen-shot file: screen shots stay on', !/screen shots are off/.test(text) &&
      (await page.evaluate(() => window.Module.FS.readdir('.'))).includes('ZYN93-05.DAT'), text);
    const shown = await goAsReference(page, 'walk-close-shot', 'screen-shot');
    const after = await page.evaluate(() => window.zynStats.notes.join(' | '));
    check('...and a screen shot shows as the headless device shows it', shown && after === '', after);
  } finally {
    await page.close();
    await server.stop();
  }
}

// Over plain HTTP from an address that is not this machine's: no secure
// context, so no music; the page says why, in words, and the magazine runs.
async function insecure(browser) {
  console.log('plain HTTP from another address');
  const server = host({ folder: site });
  await server.start();
  const { page, log } = await newPage(browser);
  try {
    await page.goto(server.url(OTHER_HOST));
    const up = await atDeviceMenu(page);
    check('plain HTTP from another address: the device menu comes up, not in a secure context',
      up && await page.evaluate(() => window.isSecureContext === false), log.join(' | '));
    const said = await needs(page);
    check('...the page says that the music needs HTTPS', /HTTPS/.test(said) && /music/i.test(said), said);
    // The note stands above the picture, never over it; put away, it gives its room back.
    const overlap = () => page.evaluate(() => {
      const n = document.querySelector('.needs'), c = document.getElementById('screen').getBoundingClientRect();
      return { note: n ? n.getBoundingClientRect().bottom : 0, top: c.top, height: c.height };
    });
    const withNote = await overlap();
    check('...above the picture, not over it', withNote.note > 0 && withNote.top >= withNote.note - 0.5, JSON.stringify(withNote));
    await page.click('.needs');
    const without = await waitFor(page, h => document.getElementById('screen').getBoundingClientRect().height > h, 3000,
      withNote.height) && await overlap();
    check('...and a click on it puts it away and gives the picture its room', without && without.note === 0 &&
      without.height > withNote.height, JSON.stringify(without));
    await page.keyboard.press('s');
    await waitFor(page, () => window.zynStats.notes.length > 0, 10000);
    const notes = await page.evaluate(() => window.zynStats.notes.join(' | '));
    check('...the console says so too, not that the browser lacks Web Audio', /HTTPS/.test(notes) && !/no Web Audio/.test(notes), notes);
    const p0 = await page.evaluate(() => window.zynStats.presents);
    await page.keyboard.press('Space');
    check('...and the magazine goes on, silent', await waitFor(page, p => window.zynStats.presents > p + 2, 5000, p0));
  } finally {
    await page.close();
    await server.stop();
  }
  // The same on this machine's own address is a secure context: nothing to say.
  const { page: local } = await newPage(browser);
  const again = host({ folder: site });
  try {
    await local.goto(await again.start());
    await atDeviceMenu(local);
    check('from this machine (127.0.0.1) nothing is said', await needs(local) === '', await needs(local));
  } finally {
    await local.close();
    await again.stop();
  }
}

// Opened from the disk: this browser fetches no file beside it; the page says to use a web server.
async function fromFile(browser) {
  console.log('from a file on the disk');
  const { page, log } = await newPage(browser);
  try {
    await page.goto('file://' + path.join(site, 'index.html'));
    const said = await waitFor(page, () => document.querySelector('.needs'), 10000);
    const text = await needs(page);
    check('from file://: the page says it needs a web server', said && /web server/.test(text), text + ' ' + log.join(' | '));
  } finally {
    await page.close();
  }
}

// scripts/serve-web --https: a certificate for the address given, the page over TLS.
async function https(browser) {
  console.log('scripts/serve-web --https');
  const child = spawn('python3', [path.join(root, 'scripts/serve-web'), '--https', '--bind', '127.0.0.1', '--port', '0', site],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const { page, log } = await newPage(browser);
  try {
    const url = await new Promise((resolve, reject) => {
      let buf = '';
      child.stdout.on('data', d => { buf += d; const m = buf.match(/^(\S+)\n/); if (m) resolve(m[1]); });
      child.on('exit', code => reject(new Error('serve-web stopped: ' + code)));
      setTimeout(() => reject(new Error('serve-web did not start')), 20000);
    });
    check('serve-web --https --bind 127.0.0.1 serves at https://127.0.0.1', /^https:\/\/127\.0\.0\.1:\d+\/$/.test(url), url);
    const res = await page.goto(url);
    const tls = res.securityDetails();
    check('...with a certificate made for that address', tls && tls.subjectAlternativeNames().includes('127.0.0.1'),
      tls ? tls.subjectAlternativeNames().join(',') : 'no TLS');
    check('...and the magazine starts there', await atDeviceMenu(page), log.join(' | '));
  } finally {
    await page.close();
    child.kill();
  }
}

// Two extracts saved: their links stand apart in the bar, each its own.
async function downloadsBar(browser, work) {
  console.log('two downloads in the bar');
  const server = host({ folder: site });
  const { page, log } = await newPage(browser);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
  try {
    await page.goto(await server.start());
    if (!check('downloads: the device menu comes up', await atDeviceMenu(page), log.join(' | '))) return;
    // As walk.txt goes to its extract and back to the group's list (the first review highlighted), then that review's.
    const there = await goAsReference(page, 'walk', 'review-list');
    const one = await page.evaluate(() => window.zynStats.downloads.length);
    await page.keyboard.press('Enter');
    await sleep(1000);
    await page.keyboard.press('e');
    await waitFor(page, () => window.zynStats.downloads.length === 2, 5000);
    const links = await page.evaluate(() => Array.from(document.querySelectorAll('#files a'), a => {
      const r = a.getBoundingClientRect();
      return [a.textContent, r.left, r.right];
    }));
    check('two extracts: their links in the bar stand apart', there && one === 1 && links.length === 2 && links[1][1] - links[0][2] >= 4,
      JSON.stringify(links));
  } finally {
    await page.close();
    await server.stop();
  }
}

async function main() {
  for (const need of [path.join(site, 'sw.js'), path.join(refsRoot, 'walk-close-shot', 'steps.json'), chromium]) {
    if (!fs.existsSync(need)) { console.error(`hosting test: ${need} is missing`); process.exit(2); }
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zyn-hosting-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-timer-throttling',
      `--host-resolver-rules=MAP ${OTHER_HOST} 127.0.0.1`, '--ignore-certificate-errors'],
  });
  const started = Date.now();
  try {
    console.log(`hosting test: ${await browser.version()}`);
    for (const run of [offline, compressing, insecure, fromFile, https, downloadsBar]) await run(browser, work);
  } catch (e) {
    check('the hosting test ran to its end', false, e.stack || String(e));
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`hosting test took ${((Date.now() - started) / 1000).toFixed(0)} s`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
