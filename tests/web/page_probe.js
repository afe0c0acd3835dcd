// The browser test's probes, put into each page before its own scripts run
// (page.evaluateOnNewDocument), so that the shipped page carries none.
//   window.zynStats: what the page did, as the test reads it: the pictures the
//     program handed over (presents) and those drawn (draws), with their times;
//     the program's milestones and its end; the page's complaints on the
//     console (notes); the downloads; the files brought in from the server; the
//     times the browser showed a kept page again.
//   window.zynProbe: the music's level and samples, from meters put beside the
//     page's own graph: one at the output of its converter worklet (before the
//     volume), one at the output of the volume (what reaches the speaker); the
//     states of the audio contexts the page made.
(() => {
  const stats = {
    presents: 0, draws: 0, milestones: {}, notes: [], downloads: [], ended: null,
    presentTimes: [], drawTimes: [],  // the last few hundred, for the frame pacing
    fetched: [], restored: 0,
    tones: [],  // each tone the speaker started, with the state of its context then
  };
  window.zynStats = stats;
  const stamp = times => {
    times.push(performance.now());
    if (times.length > 600) times.splice(0, 300);
  };

  // The page's complaints are its console warnings "zynmag: ..."; the program's
  // own stderr reaches the console through Module.printErr and is no complaint.
  let programSays = false;
  const warn = console.warn;
  console.warn = function (...args) {
    if (!programSays && typeof args[0] === 'string' && args[0].startsWith('zynmag: ')) stats.notes.push(args[0].slice(8));
    return warn.apply(this, args);
  };

  // Every picture drawn on the screen canvas.
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (this.canvas && this.canvas.id === 'screen') {
      stats.draws++;
      stamp(stats.drawTimes);
    }
    return putImageData.apply(this, args);
  };

  // Every download the page starts (a click on a link to a blob it made).
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function (...args) {
    if (this.download && this.href.startsWith('blob:')) stats.downloads.push(this.download);
    return click.apply(this, args);
  };

  window.addEventListener('pageshow', e => { if (e.persisted) stats.restored++; });

  // The page's half as the program reaches it (Module.zynPage), wrapped when
  // the page defines Module, before the program starts.
  function watch(page) {
    const show = page.show, milestone = page.milestone, ended = page.ended;
    page.show = function (...args) {
      stats.presents++;
      stamp(stats.presentTimes);
      return show.apply(this, args);
    };
    page.milestone = function (what, ...rest) {
      stats.milestones[what] = performance.now();
      return milestone.call(this, what, ...rest);
    };
    page.ended = function (code, reported, ...rest) {
      stats.ended = { status: code, reported };
      return ended.call(this, code, reported, ...rest);
    };
    const audio = page.audio, tone = audio.tone;
    audio.tone = function (hz, ...rest) {
      const result = tone.call(this, hz, ...rest);
      if (hz) stats.tones.push({ hz, state: this.toneCtx ? this.toneCtx.state : 'none' });
      return result;
    };
    const files = page.files, bringIn = files.bringIn;
    files.bringIn = async function (path, ...rest) {
      const a = this.announced.get(path);
      const first = a && !a.done;
      await bringIn.call(this, path, ...rest);
      let size = 0;
      try { size = window.Module.FS.stat(path).size; } catch (e) { /* not brought in */ }
      if (first && size > 0) stats.fetched.push(a.url);
    };
  }
  let module;
  const watched = new WeakSet();
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get() { return module; },
    set(m) {
      module = m;
      if (!m || watched.has(m)) return;
      watched.add(m);
      if (m.zynPage) watch(m.zynPage);
      if (typeof m.printErr === 'function') {
        const printErr = m.printErr;
        m.printErr = function (...args) {
          programSays = true;
          try { return printErr.apply(this, args); } finally { programSays = false; }
        };
      }
    },
  });

  // The meters, on the graph of the latest music context.
  let meters = null;
  if (typeof AudioWorkletNode === 'function') {
    const Worklet = AudioWorkletNode;
    window.AudioWorkletNode = class extends Worklet {
      constructor(ctx, name, options) {
        super(ctx, name, options);
        if (name !== 'zyn-quantiser') return;
        const before = ctx.createAnalyser(), after = ctx.createAnalyser();
        before.fftSize = after.fftSize = 2048;
        Worklet.prototype.connect.call(this, before);
        meters = { before, after, converter: this };
      }
    };
    // The converter's first connection is to the volume: the second meter listens there.
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (to, ...rest) {
      const result = connect.call(this, to, ...rest);
      if (meters && this === meters.converter && to instanceof GainNode && !meters.volume) {
        meters.volume = to;
        connect.call(to, meters.after);
      }
      return result;
    };
  }
  // Every audio context the page makes, to see what becomes of them at the end.
  const contexts = [];
  if (typeof AudioContext === 'function') {
    const Context = AudioContext;
    window.AudioContext = class extends Context {
      constructor(...args) {
        super(...args);
        contexts.push(this);
      }
    };
  }
  const read = meter => {
    const a = new Float32Array(meter.fftSize);
    meter.getFloatTimeDomainData(a);
    return a;
  };
  window.zynProbe = {
    // The level now (RMS over the last 2048 samples, 0..1), after the volume or before it.
    level(which = 'after') {
      if (!meters || meters.before.context.state === 'closed') return 0;  // a closed context plays nothing
      let sum = 0;
      const a = read(meters[which]);
      for (const v of a) sum += v * v;
      return Math.sqrt(sum / a.length);
    },
    // The last 2048 samples of the converter's output.
    samples() { return meters ? Array.from(read(meters.before)) : []; },
    // The state of every audio context made ('running', 'suspended', 'closed').
    contexts() { return contexts.map(c => c.state); },
  };
})();
