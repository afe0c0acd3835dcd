// The page on a touch screen, which has no keyboard: a strip of buttons with
// the keys the screen now showing takes (the program says which as each
// screen waits, web_key_strip.cpp), each pressing its key as the keyboard
// would; and the picture's gestures: a tap is a click where the finger is (the
// arrow's tip), a swipe up or down turns a screenful where the screen takes
// PgDn and PgUp. Shown on a touch device, or when the address asks (?keys=1;
// ?keys=0 never). In portrait the picture fills the width with the strip
// below it, in landscape the strip stands beside it; it never covers the picture.
'use strict';

window.zynKeyStrip = (function () {
  const strip = document.getElementById('keys');
  const stage = document.getElementById('stage');
  const bar = document.getElementById('bar');
  const canvas = document.getElementById('screen');

  const asked = new URLSearchParams(location.search).get('keys');
  const touchScreen = (navigator.maxTouchPoints || 0) > 0 || matchMedia('(any-pointer: coarse)').matches;
  const shown = asked === '1' || (asked !== '0' && touchScreen);

  // The names on the keys of a PC keyboard.
  const LABELS = {
    Escape: 'Esc', Enter: 'Enter', Tab: 'Tab', Backspace: 'Backspace', ArrowUp: '\u2191', ArrowDown: '\u2193',
    ArrowLeft: '\u2190', ArrowRight: '\u2192', PageUp: 'PgUp', PageDown: 'PgDn', Home: 'Home', End: 'End',
    Insert: 'Ins', Delete: 'Del', '-': '\u2212',
  };
  const label = name => LABELS[name] || name.toUpperCase();
  // The key's place on the keyboard, as a KeyboardEvent's `code` says it.
  function code(name) {
    if (/^[a-z]$/.test(name)) return 'Key' + name.toUpperCase();
    if (/^[0-9]$/.test(name)) return 'Digit' + name;
    return { '+': 'NumpadAdd', '-': 'Minus' }[name] || name;
  }
  // The key pressed and let go, as the keyboard does it.
  function press(name) {
    for (const type of ['keydown', 'keyup'])
      window.dispatchEvent(new KeyboardEvent(type, { key: name, code: code(name), bubbles: true, cancelable: true }));
  }

  let offered = [];
  function offer(names) {
    offered = names ? names.split(' ') : [];
    strip.replaceChildren(...offered.map(name => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label(name);
      b.dataset.key = name;
      b.addEventListener('click', () => { b.blur(); press(name); });
      return b;
    }));
  }

  // --- the picture's gestures -----------------------------------------------------

  const SWIPE_PX = 40;  // a finger moved up or down this far is a swipe
  const TAP_PX = 12;    // ...and one that moved no further than this, a tap

  // A click at page point (x, y) of the picture, made of the mouse's events so
  // that it takes the mouse's one way in: the pointer goes there, the left button goes down.
  function tap(x, y) {
    const r = canvas.getBoundingClientRect();
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return;
    const at = { clientX: x, clientY: y, button: 0, bubbles: true, cancelable: true, view: window };
    for (const type of ['mousemove', 'mousedown', 'mouseup']) canvas.dispatchEvent(new MouseEvent(type, at));
  }

  // Where one finger's touch began; a second finger makes it no gesture.
  let touch = null;
  const find = list => touch && Array.from(list).find(c => c.identifier === touch.id);
  stage.addEventListener('touchstart', e => {
    const t = e.touches[0];
    touch = e.touches.length === 1 ? { id: t.identifier, x0: t.clientX, y0: t.clientY } : null;
  }, { passive: true });
  // The page neither scrolls nor zooms under the finger: a swipe is the magazine's.
  stage.addEventListener('touchmove', e => { if (touch) e.preventDefault(); }, { passive: false });
  stage.addEventListener('touchcancel', () => { touch = null; });
  stage.addEventListener('touchend', e => {
    const t = find(e.changedTouches);
    if (!t) return;
    const x = t.clientX, y = t.clientY, dx = x - touch.x0, dy = y - touch.y0;
    touch = null;
    // The browser makes no mouse events of its own from this touch: the page made them.
    e.preventDefault();
    if (Math.abs(dy) >= SWIPE_PX && Math.abs(dy) > 2 * Math.abs(dx)) {
      const key = dy < 0 ? 'PageDown' : 'PageUp';
      if (offered.includes(key)) press(key);
    } else if (Math.hypot(dx, dy) <= TAP_PX) {
      tap(x, y);
    }
  }, { passive: false });

  // --- the layout -------------------------------------------------------------------

  // Places the picture's stage and the strip before the page fits the picture
  // into the stage; `aspect` is the picture's width over its height.
  function layout(aspect) {
    // The whole page goes full screen while the strip is shown (fullScreenElement),
    // so the strip stays; the picture alone only without it.
    const pictureAlone = document.fullscreenElement === stage;
    document.body.classList.toggle('zyn-keys', shown && !pictureAlone);
    if (!shown || pictureAlone) {
      stage.removeAttribute('style');
      return;
    }
    const vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    const note = parseFloat(getComputedStyle(document.body).getPropertyValue('--note')) || 0;  // host.js
    const room = vh - bar.offsetHeight - note;
    const MIN_ROWS = 120, MIN_COLUMN = 180;  // the strip's least room below or beside
    let w, h, place;
    if (vh >= vw) {
      w = vw;
      h = Math.round(vw / aspect);
      if (h > room - MIN_ROWS) { h = Math.max(0, room - MIN_ROWS); w = Math.round(h * aspect); }
      place = { left: 0, top: note + h, width: vw, height: room - h };
      w = vw;  // the stage spans the width; the picture in it stays centred
    } else {
      h = room;
      w = Math.round(room * aspect);
      if (w > vw - MIN_COLUMN) { w = Math.max(0, vw - MIN_COLUMN); h = Math.round(w / aspect); }
      place = { left: w, top: note, width: vw - w, height: room };
      h = room;
    }
    Object.assign(stage.style, { right: 'auto', bottom: 'auto', width: w + 'px', height: h + 'px' });
    Object.assign(strip.style, { left: place.left + 'px', top: place.top + 'px', width: place.width + 'px',
      height: place.height + 'px' });
  }

  // What goes full screen: the page with its strip, or the picture alone.
  const fullScreenElement = () => (shown ? document.documentElement : stage);

  return { offer, layout, fullScreenElement };
})();
