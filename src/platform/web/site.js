// The page's half of the web platform layer: it shows the canvas the program
// composes, plays the music and the speaker through Web Audio, brings in the
// files the server holds and offers the files the reader made as downloads.
// The program (zynmag.js) reaches it as Module.zynPage.
'use strict';

var Module = (function () {
  const FOLDER = '/zyn';          // the magazine's current directory
  const W = 640, H = 400;

  const screenCanvas = document.getElementById('screen');
  const frameBox = document.getElementById('frame');
  const stage = document.getElementById('stage');
  const statusLine = document.getElementById('status');
  const filesBox = document.getElementById('files');
  const squareBox = document.getElementById('square');
  const screenCtx = screenCanvas.getContext('2d', { alpha: false });
  const image = screenCtx.createImageData(W, H);

  function note(text) { console.warn('zynmag: ' + text); }
  function status(text) { statusLine.textContent = text; }

  // --- the screen --------------------------------------------------------------

  let drawPending = false;
  function draw() {
    drawPending = false;
    screenCtx.putImageData(image, 0, 0);
  }
  // A changed picture is drawn in the next animation frame, and only then.
  function show(rgba) {
    image.data.set(rgba);
    if (!drawPending) {
      drawPending = true;
      requestAnimationFrame(draw);
    }
  }

  // The 640x400 canvas fills the page at 4:3, as a VGA monitor showed it, or with square pixels.
  function fit() {
    const aspect = squareBox.checked ? W / H : 4 / 3;
    if (window.zynKeyStrip) window.zynKeyStrip.layout(aspect);  // the room the key strip leaves
    const aw = stage.clientWidth, ah = stage.clientHeight;
    let w = aw, h = Math.round(aw / aspect);
    if (h > ah) { h = ah; w = Math.round(ah * aspect); }
    // Whole pixels everywhere, so a pointer position maps to one canvas pixel.
    frameBox.style.width = w + 'px';
    frameBox.style.height = h + 'px';
    frameBox.style.left = Math.floor((aw - w) / 2) + 'px';
    frameBox.style.top = Math.floor((ah - h) / 2) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  squareBox.addEventListener('change', () => { fit(); squareBox.blur(); });
  fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else {
      const el = window.zynKeyStrip ? window.zynKeyStrip.fullScreenElement() : stage;
      if (el.requestFullscreen) el.requestFullscreen().then(keepEscape, e => note('no full screen: ' + e.message));
    }
  }
  // In full screen the browser takes Esc to leave it, and Esc is the
  // magazine's "back". Where the browser lets a page keep Esc (the keyboard
  // lock) the page keeps it, and the browser's own note says to hold Esc to
  // leave; elsewhere the bar says what Esc does there (out of sight in full
  // screen, it is read on the way out).
  function keepEscape() {
    const noLock = 'in full screen this browser keeps Esc to leave it; Alt+Enter leaves it too';
    if (!navigator.keyboard || typeof navigator.keyboard.lock !== 'function') { status(noLock); return; }
    navigator.keyboard.lock(['Escape']).then(
      () => status('in full screen Esc is the magazine\'s: hold Esc, or press Alt+Enter, to leave'),
      () => status(noLock));
  }
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard && typeof navigator.keyboard.unlock === 'function')
      navigator.keyboard.unlock();
  });

  // Firefox opens its list of downloads at every download, and the list keeps
  // the keyboard until it is closed: the reader's next keys would be lost.
  // There the reader's files wait in the bar, and a click on one saves it.
  const downloadTakesKeyboard = /\bFirefox\//.test(navigator.userAgent);

  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  let shotNumber = 0;
  function screenshot() {
    if (drawPending) draw();
    const c = document.createElement('canvas');
    c.width = W;
    c.height = H;
    const g = c.getContext('2d');
    g.drawImage(screenCanvas, 0, 0);
    const name = 'ZYNSHOT' + shotNumber++ + '.PNG';
    c.toBlob(b => { if (b) files.keep(b, name); }, 'image/png');
  }

  // --- sound -------------------------------------------------------------------

  const audio = {
    ctx: null, player: null, volumeNode: null, key: '',
    gain: 1, playing: false, ended: false, token: 0,
    toneCtx: null, osc: null, silentNoted: false,

    available() {
      // Browsers give the worklets only to pages from HTTPS or this machine (host.js says so on the page).
      if (window.isSecureContext && typeof AudioContext === 'function' && typeof AudioWorkletNode === 'function') return true;
      if (!this.silentNoted) note(window.isSecureContext ? 'this browser has no Web Audio (with AudioWorklet): the magazine stays silent'
        : 'the page did not come over HTTPS, so the browser gives it no AudioWorklet: the magazine stays silent');
      this.silentNoted = true;
      return false;
    },
    // Browsers start audio only after a gesture: every key and click is one.
    // The speaker's context is made at the first, so that it runs by the first
    // beep (a context made at the beep itself starts too late for it).
    resume() {
      if (!this.toneCtx && !closing && !programEnded && typeof AudioContext === 'function') this.toneCtx = new AudioContext();
      for (const c of [this.ctx, this.toneCtx]) if (c && c.state === 'suspended') c.resume().catch(() => {});
    },

    play(bytes, rate, bits, interpolation, loop) {
      if (!this.available()) return;
      this.stop();
      this.playing = true;
      this.ended = false;
      const token = ++this.token;
      this.start(bytes, rate, bits, interpolation, loop, token).catch(e => {
        note('the music player failed (' + (e && e.message ? e.message : e) + '); the magazine goes on silent');
        if (token === this.token) this.playing = false;
      });
    },
    async start(bytes, rate, bits, interpolation, loop, token) {
      const key = [rate, bits, interpolation, loop].join('/');
      if (!this.player || this.key !== key) {
        if (this.ctx) this.ctx.close().catch(() => {});
        this.player = null;
        let ctx;
        try {
          ctx = new AudioContext({ sampleRate: rate });
        } catch (e) {
          // Some browsers go no lower than 8 kHz: the nearest they can.
          note('this browser cannot run audio at ' + rate + ' Hz (' + e.message + '); playing at 8 kHz');
          ctx = new AudioContext({ sampleRate: Math.max(rate, 8000) });
        }
        this.ctx = ctx;
        this.key = key;
        const { ChiptuneJsPlayer } = await import('./player/chiptune3.js');
        const player = new ChiptuneJsPlayer({
          context: ctx, repeatCount: loop ? -1 : 0, stereoSeparation: 0, interpolationFilter: interpolation,
        });
        await new Promise((resolve, reject) => {
          player.onInitialized(resolve);
          setTimeout(() => reject(new Error('its worklet did not start within 10 s')), 10000);
        });
        player.onEnded(() => { this.ended = true; });
        player.onError(e => note('the music player could not play the module (' + (e && e.type) + ')'));
        // worklet -> converter -> volume -> speaker
        await ctx.audioWorklet.addModule('quantiser.worklet.js');
        const shaper = new AudioWorkletNode(ctx, 'zyn-quantiser', {
          numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [2], processorOptions: { bits },
        });
        const volume = ctx.createGain();
        volume.gain.value = this.gain;
        player.gain.connect(shaper);
        shaper.connect(volume);
        volume.connect(ctx.destination);
        this.player = player;
        this.volumeNode = volume;
      }
      if (token !== this.token) return;  // stopped while loading
      if (this.ctx.state === 'suspended') this.ctx.resume().catch(() => {});
      this.player.play(bytes.buffer);
    },
    volume(g) {
      this.gain = g;
      if (this.volumeNode) this.volumeNode.gain.setValueAtTime(g, this.ctx.currentTime);
    },
    stop() {
      ++this.token;
      if (this.player) this.player.stop();
      this.playing = false;
    },
    musicPlaying() { return this.playing && !this.ended; },
    // The program has ended: the audio contexts go, so the browser stops its audio output.
    finish() {
      this.stop();
      this.silence();
      for (const c of [this.ctx, this.toneCtx]) if (c) c.close().catch(() => {});
      this.ctx = this.toneCtx = this.player = this.volumeNode = null;
      this.key = '';
    },
    // Nothing more reaches the speaker, from this moment: the page is going.
    silence() {
      if (this.volumeNode) {
        this.volumeNode.gain.cancelScheduledValues(0);
        this.volumeNode.gain.value = 0;
      }
      this.tone(0);
    },
    // The PC speaker: a square wave until stopped (0 stops it).
    tone(hz) {
      if (!hz) {
        if (this.osc) { this.osc.stop(); this.osc.disconnect(); this.osc = null; }
        return;
      }
      if (typeof AudioContext !== 'function') return;
      if (!this.toneCtx) this.toneCtx = new AudioContext();
      const c = this.toneCtx;
      if (this.osc) { this.osc.frequency.setValueAtTime(hz, c.currentTime); return; }
      const osc = c.createOscillator();
      osc.type = 'square';
      osc.frequency.value = hz;
      const g = c.createGain();
      g.gain.value = 0.12;
      osc.connect(g);
      g.connect(c.destination);
      osc.start();
      this.osc = osc;
    },
  };
  // The device menu's hint stays until the first key there.
  let atDeviceMenu = false, programEnded = false;
  window.addEventListener('keydown', () => {
    audio.resume();
    if (atDeviceMenu && !programEnded) status('');
    atDeviceMenu = false;
  }, true);
  window.addEventListener('pointerdown', () => audio.resume(), true);

  // --- files -------------------------------------------------------------------

  const files = {
    announced: new Map(),  // path in the folder -> { url, size, done }
    working: [],
    // The bytes the magazine's folder may hold, like the free space of a disk:
    // a write past it fails with "no space left", as on a full disk. No limit
    // unless the page's address asks for one (?storage=BYTES) or a test sets it.
    storageLimit: Infinity,
    bringing: false,  // the page itself is writing a file the server holds
    // What the folder holds now; a file the server holds counts whole from the
    // start, as it would on a disk, though its bytes arrive later.
    used() {
      const FS = Module.FS;
      let n = 0;
      for (const name of FS.readdir(FOLDER)) {
        if (name === '.' || name === '..') continue;
        const path = FOLDER + '/' + name;
        const a = this.announced.get(path);
        n += a ? a.size : FS.stat(path).size;
      }
      return n;
    },
    // Every write into the folder goes through here: what does not fit is not written.
    limitWrites() {
      const FS = Module.FS, write = FS.write;
      const NO_SPACE = 51;  // ENOSPC as the program's C library numbers it
      FS.write = function (stream, buffer, offset, length, position, canOwn) {
        if (files.storageLimit === Infinity || files.bringing || !String(stream.path).startsWith(FOLDER + '/'))
          return write.apply(this, arguments);
        const at = position === undefined ? stream.position : position;
        const size = FS.stat(stream.path).size;
        const room = Math.max(0, files.storageLimit - files.used());
        // As a disk does, the part that fits is written and the rest refused.
        const fits = Math.min(length, Math.max(0, size + room - at));
        if (fits === 0 && length > 0) throw new FS.ErrnoError(NO_SPACE);
        return write.call(this, stream, buffer, offset, fits, position, canOwn);
      };
    },
    // A file the server holds, checked at load: present and whole, or left out.
    async announce() {
      let served = {};
      try {
        const r = await fetch('files.json', { cache: 'no-cache' });
        served = (await r.json()).served || {};
      } catch (e) {
        note('files.json is missing or unreadable: no files from the server');
        return;
      }
      await Promise.all(Object.entries(served).map(async ([name, size]) => {
        try {
          const r = await fetch(name, { method: 'HEAD', cache: 'no-cache' });
          if (!r.ok) { note(name + ' is not on the server (HTTP ' + r.status + '): screen shots are off'); return; }
          // The length a host says for a compressed body is the compressed one: that file is checked as it arrives.
          const length = r.headers.get('Content-Length');
          const coded = (r.headers.get('Content-Encoding') || 'identity').toLowerCase() !== 'identity';
          if (length !== null && !coded && Number(length) !== size) {
            note(name + ' on the server has ' + length + ' bytes, not ' + size + ' (truncated?): screen shots are off');
            return;
          }
        } catch (e) {
          note(name + ' could not be reached (' + e.message + '): screen shots are off');
          return;
        }
        const path = FOLDER + '/' + name;
        this.bringing = true;
        try {
          Module.FS.writeFile(path, new Uint8Array(0));  // there, as on disk; its bytes come at the first opening
        } finally {
          this.bringing = false;
        }
        this.announced.set(path, { url: name, size, done: false });
      }));
    },
    async bringIn(path) {
      const a = this.announced.get(path);
      if (!a || a.done) return;
      a.done = true;
      try {
        // A page closed meanwhile does not wait for the file: the program ends.
        const bytes = await Promise.race([(async () => {
          const r = await fetch(a.url);
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return new Uint8Array(await r.arrayBuffer());
        })(), closed]);
        if (!bytes) return;
        if (bytes.length !== a.size)
          throw new Error('it arrived with ' + bytes.length + ' bytes, not ' + a.size + ' (truncated?): screen shots are off');
        this.bringing = true;
        try {
          Module.FS.writeFile(path, bytes);
        } finally {
          this.bringing = false;
        }
      } catch (e) {
        note(a.url + ' could not be fetched (' + e.message + ')');
        try { Module.FS.unlink(path); } catch (ignored) { /* already gone */ }
      }
    },
    // Every file closed after writing that is not one of the program's own is
    // the reader's; one written under a name of its own and then renamed (the
    // extract) is offered under its final name. A file the page brings in from
    // the server is not the reader's.
    offerWritten(workingNames) {
      this.working = workingNames.map(n => n.toLowerCase());
      const FS = Module.FS, close = FS.close, rename = FS.rename, unlink = FS.unlink;
      const base = p => String(p).split('/').pop();
      const pending = new Set();
      let flush = null;
      const later = () => {
        if (flush) return;
        flush = setTimeout(() => {
          flush = null;
          for (const name of pending) files.offer(name);
          pending.clear();
        }, 0);
      };
      FS.close = function (stream) {
        const path = stream.path, writing = (stream.flags & 3) !== 0;
        const result = close.apply(this, arguments);
        if (writing && path && !files.bringing) { pending.add(base(path)); later(); }
        return result;
      };
      FS.rename = function (from, to) {
        const result = rename.apply(this, arguments);
        if (pending.delete(base(from))) { pending.add(base(to)); later(); }
        return result;
      };
      FS.unlink = function (path) {
        const result = unlink.apply(this, arguments);
        pending.delete(base(path));
        return result;
      };
    },
    offer(name) {
      if (this.working.includes(name.toLowerCase())) return;
      let bytes;
      try { bytes = Module.FS.readFile(FOLDER + '/' + name); } catch (e) { return; }  // gone meanwhile
      this.keep(new Blob([bytes], { type: 'application/octet-stream' }), name);
    },
    // A file the reader made: saved at once, unless that takes the keyboard, and listed in the bar.
    keep(blob, name) {
      if (downloadTakesKeyboard) status(name + ' is ready: a click on it in the bar saves it');
      else download(blob, name);
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      a.textContent = name;
      a.title = downloadTakesKeyboard ? 'save ' + name : 'save ' + name + ' again';
      a.addEventListener('click', () => setTimeout(() => a.blur(), 0));  // the keys stay the magazine's
      for (const old of filesBox.querySelectorAll('a')) if (old.download === name) old.remove();
      filesBox.appendChild(a);
    },
  };

  // --- the buttons ---------------------------------------------------------------

  function button(id, action) {
    const b = document.getElementById(id);
    b.addEventListener('click', () => { b.blur(); action(); });
  }
  button('full', toggleFullscreen);
  button('shot', screenshot);
  // A fresh start of the whole program, files included.
  button('again', () => location.reload());

  // Every sleep of the program, so that a page being closed can end them all
  // at once: the program then runs its shut-down before the page is gone.
  const sleepers = new Set();
  function sleeping(start) {
    return new Promise(resolve => {
      const done = () => { sleepers.delete(done); resolve(); };
      sleepers.add(done);
      start(done);
    });
  }

  // The program's sleep while it waits for input: over at the next key or click.
  let waking = null;
  function idle(ms) {
    return sleeping(done => {
      const timer = setTimeout(() => { waking = null; done(); }, ms);
      waking = () => { clearTimeout(timer); waking = null; done(); };
    });
  }
  function wake() { if (waking) waking(); }

  // The program's timed sleep: whole milliseconds by timer (nested timers
  // wait 4 ms at least), the last few by yielding to the page's events.
  const channel = new MessageChannel();
  const yielded = [];
  channel.port1.onmessage = () => { const r = yielded.shift(); if (r) r(); };
  function sleep(ms) {
    return sleeping(done => {
      if (ms >= 5) setTimeout(done, Math.floor(ms) - 1);
      else { yielded.push(done); channel.port2.postMessage(0); }
    });
  }

  // The page being closed (or left for another) is the window being closed:
  // the music stops now, and the program ends through its normal shut-down,
  // every wait of it skipped, before the page goes.
  let closing = false, closeTaken = false, closedNow = null;
  const closed = new Promise(resolve => { closedNow = resolve; });
  function close() {
    if (closing) return;
    closing = true;
    audio.stop();
    audio.silence();
    closedNow(null);
    for (const done of Array.from(sleepers)) done();
  }
  window.addEventListener('pagehide', close);

  const page = {
    show, toggleFullscreen, screenshot, audio, files, idle, wake, sleep, close,
    drawn: () => !drawPending,
    closing: () => closing,
    // True once, for the first of the program's checks after the page began closing.
    takeClose() {
      if (!closing || closeTaken) return false;
      closeTaken = true;
      return true;
    },
    milestone(what) {
      if (what === 'device menu') {
        atDeviceMenu = true;
        status('press S, D, P or N');
      }
    },
    ended(code, reported) {
      programEnded = true;
      audio.finish();
      if (drawPending) draw();
      status(reported ? 'ended with run-time error ' + code : 'the end');
      const again = document.getElementById('again');
      again.hidden = false;
    },
  };
  window.zynPage = page;

  return {
    zynPage: page,
    arguments: window.zynIssues.arguments(),  // the issue file chosen (issue_files.js), if any
    canvas: screenCanvas,
    print: text => console.log(text),
    printErr: text => console.warn(text),
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir(FOLDER);
      FS.chdir(FOLDER);
      files.limitWrites();
      const storage = new URLSearchParams(location.search).get('storage');
      if (storage !== null && /^\d+$/.test(storage)) files.storageLimit = Number(storage);
      Module.addRunDependency('zyn-files');
      files.announce().finally(() => Module.removeRunDependency('zyn-files'));
      window.zynIssues.bringIn(Module);
    }],
    onAbort(what) {
      note('the program stopped: ' + what);
      status('the program stopped: ' + what);
      document.getElementById('again').hidden = false;
    },
  };
})();
