// Firefox for the browser test: Debian's Firefox ESR, headless, driven over
// WebDriver BiDi (puppeteer-core), with a sound server of its own. Headless
// Firefox starts no audio without one, so a PulseAudio with a null sink runs
// beside it in a private folder, for this browser only, and goes with it.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const sleep = ms => new Promise(r => setTimeout(r, ms));

// A helper program's end: its exit status, or why it could not start (ENOENT: not installed).
function ended(child) {
  return new Promise(resolve => {
    child.once('exit', code => resolve(code));
    child.once('error', e => resolve(e.code));
  });
}

// A PulseAudio of our own: no configuration read, nothing but a null sink and
// its socket in `dir`. As root it runs all the same (it only warns).
async function startSoundServer(dir) {
  const socket = path.join(dir, 'native');
  const env = { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir, XDG_CONFIG_HOME: dir };
  const child = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
    '--disable-shm=yes', '--log-target=stderr', '--log-level=error',
    '-L', 'module-null-sink sink_name=zyn_null', '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
  { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  child.stderr.on('data', d => { said += d; });
  const gone = ended(child);
  for (let i = 0; i < 100 && !fs.existsSync(socket); ++i) {
    const code = await Promise.race([gone, sleep(100).then(() => undefined)]);
    if (code === 'ENOENT') throw new Error('pulseaudio is not installed (scripts/install-deps test installs it)');
    if (code !== undefined) throw new Error(`the sound server (pulseaudio) stopped (${code}): ${said.trim()}`);
  }
  if (!fs.existsSync(socket)) { child.kill(); throw new Error('the sound server (pulseaudio) made no socket in 10 s'); }
  return { socket, stop: async () => { child.kill(); await gone; } };
}

// An X server of our own (Xvfb), on the first free display it finds.
async function startDisplay() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let said = '';
  child.stderr.on('data', d => { said += d; });
  const gone = ended(child);
  const display = await new Promise((resolve, reject) => {
    let buf = '';
    child.stdio[3].on('data', d => {
      buf += d;
      if (buf.includes('\n')) resolve(':' + buf.trim());
    });
    gone.then(code => reject(new Error('Xvfb stopped (' + code + '): ' + said.trim())));
    setTimeout(() => reject(new Error('Xvfb gave no display in 10 s')), 10000);
  });
  return { display, stop: async () => { child.kill(); await gone; } };
}

// Firefox with its downloads going to `downloads` without a question; the
// download panel keeps its default (it opens at every download), as a reader has it.
// With `headed`, Firefox shows its window on an X server of its own, and
// browser.xkeys(...) types there as a reader does (xdotool): keys that reach
// whatever has the keyboard, the download panel included.
export async function launchFirefox(puppeteer, { executablePath, downloads, headed = false }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zyn-pulse-'));
  let sound, x;
  try {
    sound = await startSoundServer(dir);
    const env = { ...process.env, PULSE_SERVER: 'unix:' + sound.socket };
    if (headed) {
      x = await startDisplay();
      env.DISPLAY = x.display;
    }
    const browser = await puppeteer.launch({
      browser: 'firefox', executablePath, protocol: 'webDriverBiDi', headless: !headed, env,
      extraPrefsFirefox: {
        'browser.download.folderList': 2,
        'browser.download.dir': downloads,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.download.start_downloads_in_tmp_dir': false,
      },
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
      try { await close(); } finally {
        if (x) await x.stop();
        await sound.stop();
        fs.rmSync(dir, { recursive: true, force: true });
      }
    };
    if (x) {
      const xdotool = (...a) => execFileSync('xdotool', a, { env }).toString().trim();
      // The window takes the keyboard from a real click, as it would from the reader.
      browser.xclick = (px, py) => { xdotool('mousemove', String(px), String(py), 'click', '1'); };
      browser.xkeys = async (...keys) => { for (const k of keys) { xdotool('key', k); await sleep(50); } };
    }
    return browser;
  } catch (e) {
    if (x) await x.stop();
    if (sound) await sound.stop();
    fs.rmSync(dir, { recursive: true, force: true });
    throw e;
  }
}
