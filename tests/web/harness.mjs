// What the browser tests share: the project's root, puppeteer-core from
// web/node_modules, and their command line (--name value pairs).
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const puppeteer = createRequire(path.join(root, 'web', 'package.json'))('puppeteer-core');
export const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1]]);
  return acc;
}, []));
