// What the page needs of the host it comes from, and what it does with it:
// it says on the page what is missing (a web server, a secure context for the
// music), and where the browser keeps sites offline it installs the site's
// service worker (sw.js), which keeps the whole build for the next visits.
'use strict';

(function () {
  // A band above the picture, which moves down to make room for it (the page
  // fits the picture again on 'resize'); a click puts it away.
  function say(text) {
    const box = document.createElement('div');
    box.className = 'needs';
    box.setAttribute('role', 'alert');
    box.textContent = text;
    box.title = 'click to hide';
    const place = () => {
      document.body.style.setProperty('--note', box.isConnected ? box.offsetHeight + 'px' : '0px');
      window.dispatchEvent(new Event('resize'));
    };
    box.addEventListener('click', () => { box.remove(); place(); });
    const show = () => { document.body.appendChild(box); place(); };
    if (document.body) show(); else document.addEventListener('DOMContentLoaded', show);
  }

  if (location.protocol === 'file:') {
    // Some browsers (Chromium) load no file beside a page opened from the disk.
    fetch('files.json').catch(() => say('This browser does not run the magazine from a file on the disk: ' +
      'put this folder on a web server (any static one; for a try, "python3 -m http.server" in the folder) ' +
      'and open its address.'));
    return;
  }
  if (!window.isSecureContext) {
    say('No music here: browsers play it only for pages that come over HTTPS (or from this machine), ' +
      'and this one came over plain HTTP from ' + location.host + '. The magazine runs silent; ' +
      'open it at an https:// address for the music.');
  }
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').then(() => {
      if (navigator.serviceWorker.controller) navigator.serviceWorker.controller.postMessage('loaded');
    }, e => console.warn('zynmag: the site is not kept for offline reading (' + e.message + ')'));
  });
})();
