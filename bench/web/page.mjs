// SPDX-License-Identifier: GPL-3.0-or-later
// A recalculation in the web page, in Chromium, against `vxcalc calc --runs` on this machine:
// the calculator's full recalculation called from the page's script (as the page calls it, with
// the fields it then shows), the same in one call of many runs, and a press of the recalculate
// button with the page shown again. Prints each per design and its ratio to vxcalc's.
import {execFileSync} from 'node:child_process';
import {launch, serve} from '../../tests/web/support.mjs';

const vxcalc = process.env.VXCALC;
const entries = ['F=7.1', 'CD=2', 'LD=6', 'WD=0.04', 'SP=0.04', 'CCD=1.5'];
const runs = 200000;

function seconds(args) {
  const start = process.hrtime.bigint();
  execFileSync(vxcalc, args, {stdio: 'ignore'});
  return Number(process.hrtime.bigint() - start) / 1e9;
}

// The best of five, less the start-up that --runs 0 costs.
function vxcalcPerRun() {
  let best = Infinity;
  for (let i = 0; i < 5; ++i) {
    best = Math.min(best, seconds(['calc', '--runs', String(runs), ...entries]) - seconds(['calc', '--runs', '0', ...entries]));
  }
  return best / runs;
}

const server = await serve();
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.goto(`${server.origin}/#${entries.join('&')}`);
  await page.waitForSelector('body[data-ready=true]');
  const inPage = await page.evaluate(async (n) => {
    const vx = await createVx();
    const design = new vx.Design(false);
    design.fromAddress('F=7.1&CD=2&LD=6&WD=0.04&SP=0.04&CCD=1.5');
    const best = (f, count) => {
      let least = Infinity;
      for (let round = 0; round < 5; ++round) {
        const start = performance.now();
        f(count);
        least = Math.min(least, (performance.now() - start) / 1000 / count);
      }
      return least;
    };
    const call = best((count) => { for (let i = 0; i < count; ++i) design.recalculate(); }, n / 4);
    const shown = best((count) => { for (let i = 0; i < count; ++i) { design.recalculate(); design.fieldsJson(); } }, n / 20);
    const loop = best((count) => design.recalculateRuns(count), n);
    const button = document.getElementById('recalc');
    const press = best((count) => { for (let i = 0; i < count; ++i) button.click(); }, 200);
    design.delete();
    return {call, shown, loop, press};
  }, runs);
  const native = vxcalcPerRun();
  const us = (s) => (s * 1e6).toFixed(2) + ' µs';
  console.log(`vxcalc calc --runs ${runs}: ${us(native)} a recalculation`);
  console.log(`page, the recalculation called from its script: ${us(inPage.call)}, ratio ${(inPage.call / native).toFixed(2)} (goal: within 10)`);
  console.log(`page, recalculation and the fields it shows:   ${us(inPage.shown)}, ratio ${(inPage.shown / native).toFixed(2)}`);
  console.log(`page, ${runs} runs in one call:                ${us(inPage.loop)}, ratio ${(inPage.loop / native).toFixed(2)}`);
  console.log(`page, a press of the recalculate button:       ${us(inPage.press)}, ratio ${(inPage.press / native).toFixed(2)}`);
} finally {
  await browser.close();
  server.stop();
}
