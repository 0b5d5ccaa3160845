// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's tests share: the page served from build/web on this machine, Debian's
// Chromium driven through Playwright, and vxcalc run for the figures the page must show.
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {chromium} from 'playwright-core';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const webDir = path.resolve(root, process.env.VX_WEB_DIR || 'build/web');
export const vxcalcPath = path.resolve(root, process.env.VXCALC || 'build/dev/src/cli/vxcalc');

// The browser on PATH, or the one the CHROMIUM setting names.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// python3 -m http.server on a port of its own choosing, on the loopback address only.
export async function serve() {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', webDir],
                       {stdio: ['ignore', 'pipe', 'pipe']});
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the web server did not start')), 10000);
    server.stdout.on('data', (chunk) => {
      const m = /port (\d+)/.exec(chunk.toString());
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    server.on('exit', (code) => reject(new Error('the web server ended: ' + code)));
  });
  return {origin: `http://127.0.0.1:${port}`, stop: () => server.kill()};
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    // This machine has no network: the browser asks nothing of anyone but the page.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// A page of its own, every request it makes noted.
export async function openPage(browser, origin, address = '', viewport = {width: 1280, height: 1000}) {
  const context = await browser.newContext({viewport, acceptDownloads: true, serviceWorkers: 'block'});
  const page = await context.newPage();
  page.requests = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.goto(origin + '/' + (address ? '#' + address : ''));
  await page.waitForSelector('body[data-ready=true]');
  return page;
}

// KEY=VALUE lines as an object.
export function keyValues(text) {
  const out = {};
  for (const line of text.split('\n')) {
    const at = line.indexOf('=');
    if (at > 0) out[line.slice(0, at)] = line.slice(at + 1);
  }
  return out;
}

export function vxcalc(args, options = {}) {
  return execFileSync(vxcalcPath, args, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], ...options});
}

export function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'vx-web-'));
}

// "F=7.1&CD=2": the entries as the address and as vxcalc's words.
export function entryWords(address) {
  return address.split('&').filter((pair) => !pair.startsWith('metric='));
}

// The page's values (plain text of every field, WR too) and what each field shows.
export async function shown(page) {
  return page.evaluate(() => {
    const values = JSON.parse(document.getElementById('app').dataset.values);
    const texts = {};
    const marked = {};
    for (const input of document.querySelectorAll('.field input')) {
      texts[input.name] = input.value;
      marked[input.name] = input.classList.contains('marked');
    }
    return {values, texts, marked, hash: location.hash, fileName: document.getElementById('app').dataset.fileName};
  });
}

// A value through a numeric picture ("n-10.2"), worked out here on its own: rounded half away
// from zero, whole digits in threes with commas, '#' when it does not fit.
export function throughPicture(plain, picture) {
  const m = /^n(-?)(\d+)(?:\.(\d+))?$/.exec(picture);
  const minus = m[1] === '-', width = Number(m[2]), places = Number(m[3] || 0);
  let negative = plain.startsWith('-');
  let [whole, fraction = ''] = plain.replace('-', '').split('.');
  const digits = (whole + fraction.padEnd(places + 1, '0')).split('').map(Number);
  const keep = whole.length + places;
  let kept = digits.slice(0, keep);
  if (digits[keep] >= 5) {
    let i = kept.length - 1;
    while (i >= 0 && kept[i] === 9) kept[i--] = 0;
    if (i < 0) kept.unshift(1); else kept[i] += 1;
  }
  let w = kept.slice(0, kept.length - places).join('').replace(/^0+(?=\d)/, '') || '0';
  const f = kept.slice(kept.length - places).join('');
  if (/^0*$/.test(w + f)) negative = false;
  w = w.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  const text = (negative && minus ? '-' : '') + w + (places ? '.' + f : '');
  return text.length > width ? '#'.repeat(width) : text;
}
