// Firefox for the browser test: Debian's Firefox ESR, headless, driven over
// WebDriver BiDi (puppeteer-core), with a sound server of its own. Headless
// Firefox starts no audio without one, so a PulseAudio with a null sink runs
// beside it in a private folder, for this browser only, and goes with it.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const sleep = ms => new Promise(r => setTimeout(r, ms));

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
  const gone = new Promise(resolve => child.once('exit', code => resolve(code)));
  for (let i = 0; i < 100 && !fs.existsSync(socket); ++i) {
    if (await Promise.race([gone.then(() => true), sleep(100).then(() => false)]))
      throw new Error('the sound server (pulseaudio) stopped: ' + said.trim());
  }
  if (!fs.existsSync(socket)) { child.kill(); throw new Error('the sound server (pulseaudio) made no socket in 10 s'); }
  return { socket, stop: async () => { child.kill(); await gone; } };
}

// Firefox with its downloads going to `downloads` without a question; the
// download panel keeps its default (it opens at every download), as a reader has it.
export async function launchFirefox(puppeteer, { executablePath, downloads }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zyn-pulse-'));
  let sound;
  try {
    sound = await startSoundServer(dir);
    const browser = await puppeteer.launch({
      browser: 'firefox', executablePath, protocol: 'webDriverBiDi', headless: true,
      env: { ...process.env, PULSE_SERVER: 'unix:' + sound.socket },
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
      try { await close(); } finally { await sound.stop(); fs.rmSync(dir, { recursive: true, force: true }); }
    };
    return browser;
  } catch (e) {
    if (sound) await sound.stop();
    fs.rmSync(dir, { recursive: true, force: true });
    throw e;
  }
}
