// Which issue the page reads: the one the program carries, an issue file the
// server holds beside the page (?issue=NAME.zyn), or one of the reader's own,
// opened with "Open issue..." or dropped on the page. The reader's file is
// sent nowhere: it is kept in this browser's own storage (IndexedDB) across
// the fresh start of the page that reads it, as "Read the issue again" is.
// The program gets the chosen file as its argument, in its file system
// outside the magazine's folder; it reads it there and refuses a bad one.
'use strict';

window.zynIssues = (function () {
  const FOLDER = '/issues';
  // A file name beside the page: no folder, no scheme, no host, no dot first.
  const NAME = /^[A-Za-z0-9_][A-Za-z0-9_.-]{0,59}\.zyn$/i;
  const MAX_BYTES = 64 * 1024 * 1024;  // what the program's reader accepts at most
  const OPENED = 'zynmag-opened-issue';  // this tab's flag: a file of the reader's is to be read
  const params = new URLSearchParams(location.search);
  const asked = params.get('issue');

  function problem(line) {
    const box = document.getElementById('issue-problem');
    box.textContent = line;
    box.hidden = false;
    document.getElementById('status').textContent = 'the issue was not read';
  }

  // --- the reader's own file, kept for the page's fresh start ------------------

  function store(mode, work) {
    return new Promise((resolve, reject) => {
      const open = indexedDB.open('zynmag', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('issues');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const tx = db.transaction('issues', mode);
        const request = work(tx.objectStore('issues'));
        tx.oncomplete = () => { db.close(); resolve(request.result); };
        tx.onerror = tx.onabort = () => { db.close(); reject(tx.error); };
      };
    });
  }

  // A file chosen or dropped: kept, then the page starts afresh and reads it.
  async function openLocal(file) {
    if (!/\.zyn$/i.test(file.name)) {
      problem(file.name + ': not an issue file (NAME.zyn)');
      return;
    }
    if (file.size > MAX_BYTES) {
      problem(file.name + ': ' + file.size + ' bytes, more than an issue file may hold (' + MAX_BYTES + ')');
      return;
    }
    try {
      const bytes = await file.arrayBuffer();
      await store('readwrite', s => s.put({ name: file.name, bytes }, 'opened'));
    } catch (e) {
      problem(file.name + ' could not be kept for reading (' + (e && e.message ? e.message : e) + ')');
      return;
    }
    sessionStorage.setItem(OPENED, file.name);
    const url = new URL(location.href);
    url.searchParams.delete('issue');
    location.assign(url.href);
  }

  function controls() {
    const button = document.getElementById('open');
    const input = document.getElementById('open-file');
    button.addEventListener('click', () => { button.blur(); input.click(); });
    input.addEventListener('change', () => { if (input.files.length) openLocal(input.files[0]); });
    // A file dragged over the page is taken; anything else dragged is left alone.
    const carriesFile = e => e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');
    window.addEventListener('dragover', e => {
      if (!carriesFile(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
    });
    window.addEventListener('drop', e => {
      if (!carriesFile(e)) return;
      e.preventDefault();
      if (e.dataTransfer.files.length) openLocal(e.dataTransfer.files[0]);
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', controls);
  else controls();

  // --- the choice at load --------------------------------------------------------

  // Where the chosen file lies for the program, if a file was chosen; the
  // program carries its own issue otherwise.
  const local = asked === null ? sessionStorage.getItem(OPENED) : null;
  if (asked !== null) sessionStorage.removeItem(OPENED);
  const chosen = asked !== null ? (NAME.test(asked) ? asked : 'refused.zyn')
    : local !== null ? (NAME.test(local) ? local : 'opened.zyn') : null;
  const path = chosen && FOLDER + '/' + chosen;

  async function fetchBeside(name) {
    if (!NAME.test(name)) {
      throw new Error('?issue= names an issue file beside this page (NAME.zyn), not "' + name.slice(0, 80) + '"');
    }
    const url = new URL(name, location.href);
    if (url.origin !== location.origin) throw new Error(name + ': not on this site');
    let r;
    try {
      r = await fetch(url, { cache: 'no-cache' });
    } catch (e) {
      throw new Error(name + ' could not be fetched (' + e.message + ')');
    }
    if (!r.ok) throw new Error(name + ' is not on the server (HTTP ' + r.status + ')');
    const length = r.headers.get('Content-Length');
    if (length !== null && Number(length) > MAX_BYTES) {
      throw new Error(name + ': ' + length + ' bytes, more than an issue file may hold (' + MAX_BYTES + ')');
    }
    const bytes = new Uint8Array(await r.arrayBuffer());
    if (bytes.length > MAX_BYTES) throw new Error(name + ': more than an issue file may hold (' + MAX_BYTES + ')');
    return bytes;
  }

  async function fetchKept() {
    let kept;
    try {
      kept = await store('readonly', s => s.get('opened'));
    } catch (e) {
      throw new Error(local + ' could not be read back from this browser (' + (e && e.message ? e.message : e) + ')');
    }
    if (!kept || kept.name !== local) throw new Error(local + ' is no longer kept in this browser: open it again');
    return new Uint8Array(kept.bytes);
  }

  // A file of the reader's that is refused is not read again at a reload.
  function refuse(line) {
    if (local !== null) sessionStorage.removeItem(OPENED);
    problem(line);
  }

  return {
    // The program's arguments: the chosen file, or none.
    arguments: () => (path ? [path] : []),
    // Before the program starts (its preRun): the chosen file into its file
    // system. A file that cannot be had is said on the page, and the program
    // is never started.
    bringIn(Module) {
      if (!path) return;
      Module.addRunDependency('zyn-issue');
      (asked !== null ? fetchBeside(asked) : fetchKept()).then(bytes => {
        Module.FS.mkdir(FOLDER);
        Module.FS.writeFile(path, bytes);
        Module.removeRunDependency('zyn-issue');
      }, e => refuse(e.message));
    },
    // The program refused the file: one line naming it and what is wrong.
    refused: refuse,
  };
})();
