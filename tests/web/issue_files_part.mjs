// The browser test's part "issues": issues other than the one the program
// carries. The second issue served beside the page (?issue=second.zyn), the
// same file opened with "Open issue..." and dropped on the page, each walked
// with issue-second.txt against the headless device reading the same file
// (web_reference --issue); a damaged file and names that are no file beside
// the page each refused with one line on the page, the magazine not started.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// t: the harness of browser_test.mjs (check, newPage, waitFor, follow, reference, sleep).
export async function issueFiles(browser, url, site, refsRoot, t) {
  const ref = t.reference(path.join(refsRoot, 'issue-second'));
  const second = fs.readFileSync(path.join(site, 'second.zyn'));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zyn-issues-'));
  const title = 'Zyn Second Issue';  // issues/second/issue.toml's name and label
  const builtIn = 'Zyn 1993 #5';  // data/issue.toml's
  try {
    // Served beside the page.
    {
      const { page } = await t.newPage(browser);
      await page.goto(url + '?issue=second.zyn');
      if (await t.follow(page, ref, ref.steps.length, 'issue-served'))
        t.check('?issue=second.zyn: the second issue, every step as the headless device shows it', true);
      t.check('...under its own title', (await page.title()) === title, await page.title());
      await page.close();
    }
    // The reader's own file, with the control: the page starts afresh with it,
    // and reads it again after a reload ("Read the issue again").
    {
      const { page } = await t.newPage(browser);
      await page.goto(url);
      await t.waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'], 10000);
      const requests = [];
      page.on('request', r => requests.push(r.method() + ' ' + r.url()));
      const fresh = page.waitForNavigation({ timeout: 15000 }).then(() => true, () => false);
      await (await page.$('#open-file')).uploadFile(path.join(site, 'second.zyn'));
      if (!await fresh) t.check('"Open issue...": the page starts afresh with the file', false);
      else if (await t.follow(page, ref, 3, 'issue-opened'))
        t.check('"Open issue...": the file read, its main menu as the headless device shows it', true);
      t.check('...under its own title', (await page.title()) === title, await page.title());
      t.check('...and the file sent nowhere: only the page\'s own files asked for',
        requests.every(r => /^(GET|HEAD) /.test(r) && r.includes(url) && !/\.zyn/i.test(r)), requests.join(', '));
      await page.reload();
      if (await t.follow(page, ref, 3, 'issue-reloaded'))
        t.check('...and read again after a reload', (await page.title()) === title, await page.title());
      await page.close();
    }
    // Dropped on the page.
    {
      const { page } = await t.newPage(browser);
      await page.goto(url);
      await t.waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'], 10000);
      const fresh = page.waitForNavigation({ timeout: 15000 }).then(() => true, () => false);
      await drop(page, 'dropped.zyn', second);
      if (!await fresh) t.check('a .zyn dropped on the page: the page starts afresh with it', false);
      else if (await t.follow(page, ref, 3, 'issue-dropped'))
        t.check('a .zyn dropped on the page: read, its main menu as the headless device shows it', true);
      await page.close();
    }
    // Refused: one line on the page naming the file and what is wrong, the
    // magazine never started.
    const damaged = Buffer.from(second);
    damaged[damaged.length - 100] ^= 0x01;  // one bit of the last section: the CRC no longer holds
    fs.writeFileSync(path.join(work, 'damaged.zyn'), damaged);
    fs.writeFileSync(path.join(work, 'short.zyn'), second.subarray(0, 40));
    const refusals = [
      ['a file with one bit off, opened', 'damaged.zyn', /^damaged\.zyn: \S.*$/],
      ['a file cut short, opened', 'short.zyn', /^short\.zyn: \S.*$/],
      ['?issue= naming a file not on the server', '?issue=missing.zyn', /^missing\.zyn is not on the server \(HTTP 404\)$/],
      ['?issue= naming another site', '?issue=http://example.com/x.zyn', /^\?issue= names an issue file beside this page/],
      ['?issue= naming a folder above', '?issue=../second.zyn', /^\?issue= names an issue file beside this page/],
    ];
    for (const [what, how, line] of refusals) {
      const { page } = await t.newPage(browser);
      if (how.startsWith('?')) {
        await page.goto(url + how);
      } else {
        await page.goto(url);
        await t.waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'], 10000);
        const fresh = page.waitForNavigation({ timeout: 15000 }).then(() => true, () => false);
        await (await page.$('#open-file')).uploadFile(path.join(work, how));
        if (!await fresh) t.check(`${what}: the page starts afresh with the file`, false);
      }
      const said = await t.waitFor(page, () => !document.getElementById('issue-problem').hidden, 10000);
      await t.sleep(500);
      const state = await page.evaluate(() => ({
        text: document.getElementById('issue-problem').textContent,
        started: !!(window.zynStats.milestones['device menu'] || window.zynStats.ended),
      }));
      t.check(`${what}: refused with one line on the page, the magazine not started`,
        said && line.test(state.text) && !state.text.includes('\n') && !state.started, JSON.stringify(state));
      if (!how.startsWith('?')) {
        await page.reload();
        const back = await t.waitFor(page, () => window.zynStats && window.zynStats.milestones['device menu'], 10000);
        t.check('...and a reload reads the built-in issue, not the refused file again',
          back && (await page.title()) === builtIn, await page.title());
      }
      await page.close();
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// A file dropped on the page as a file manager drops it.
async function drop(page, name, bytes) {
  await page.evaluate((name, b64) => {
    const raw = atob(b64);
    const data = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) data[i] = raw.charCodeAt(i);
    const dt = new DataTransfer();
    dt.items.add(new File([data], name, { type: 'application/x-zynmag-issue' }));
    const target = document.getElementById('screen');
    for (const type of ['dragenter', 'dragover', 'drop'])
      target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt }));
  }, name, Buffer.from(bytes).toString('base64'));
}
