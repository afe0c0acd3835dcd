// The sound device's converter in the audio graph: every sample cut down to
// the device's resolution (8 or 6 bits), as the native player's shift does.
class Quantiser extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const bits = (options.processorOptions && options.processorOptions.bits) || 8;
    this.step = (1 << (16 - bits)) / 32768;
  }

  process(inputs, outputs) {
    const input = inputs[0], output = outputs[0];
    for (let c = 0; c < output.length; ++c) {
      const from = input[c] || input[0], to = output[c];
      if (!from) { to.fill(0); continue; }
      const step = this.step, top = 1 - step;
      for (let i = 0; i < to.length; ++i) {
        const v = Math.floor(from[i] / step) * step;
        to[i] = v > top ? top : v < -1 ? -1 : v;
      }
    }
    return true;
  }
}

registerProcessor('zyn-quantiser', Quantiser);

// The player's worklet, in this same scope, posts its song position to the
// page every 128 samples, which costs the page's thread more than the whole
// magazine does while it waits; the magazine never asks for the position, so
// only one in 64 of those messages goes through.
if (typeof MessagePort === 'function') {
  const post = MessagePort.prototype.postMessage;
  let positions = 0;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    if (message && message.cmd === 'pos' && ++positions % 64 !== 0) return;
    return post.call(this, message, ...rest);
  };
}
