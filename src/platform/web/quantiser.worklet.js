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
