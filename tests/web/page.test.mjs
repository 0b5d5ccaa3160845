// SPDX-License-Identifier: GPL-3.0-or-later
// The web page in a real browser: its figures are vxcalc's to the last digit in both unit
// systems, its fields refuse what the desktop window's refuse, its files are the desktop's, the
// address carries the design, and it asks nothing of any other machine.
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {entryWords, keyValues, launch, openPage, serve, shown, tempDir, throughPicture, vxcalc, webDir} from './support.mjs';

let server, browser;

before(async () => {
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

// Designs, each as the address carries it; the worked examples first.
const designs = [
  {name: 'the Imperial worked example', address: 'F=7.1&CD=2&LD=6&WD=0.04&SP=0.04&CCD=1.5'},
  {name: 'the worked example with a measured bandwidth', address: 'F=7.1&CD=2&LD=6&MBW=50&WD=0.04&SP=0.04&CCD=1.5'},
  {name: 'the Metric worked example', address: 'F=7.1&CD=50.8&LD=6&WD=1.016&SP=1.016&CCD=38.1&metric=1'},
  {name: '20 m, every entry given', address: 'F=14.2&CD=1.5&LD=5.5&MBW=900&WD=0.032&SP=0.05&CCD=1.25&PCCD=1.75&FAC=2.5&SCD=1&DPS=10'},
  {name: '80 m in millimetres', address: 'F=3.6&CD=75&LD=8&WD=1.5&SP=2&CCD=50&PCCD=60&SCD=40&metric=1'},
  {name: 'a spacing below the wire diameter', address: 'F=7.15&CD=2.5&LD=6.3&WD=0.04&SP=0.03&CCD=1.5'},
  {name: 'a medium-wave design', address: 'F=0.475&CD=3&LD=10.9&WD=0.04&SP=0.04&CCD=1.5'},
  {name: 'values beyond their fields', address: 'F=0.01&CD=2&LD=6&WD=0.04&SP=0.04&CCD=1.5'},
  {name: 'a negative degrees of phase', address: 'F=28.5&CD=1&LD=4&WD=0.025&SP=0.025&CCD=0.75&DPS=-3'},
];

function calcOf(address, runs = 1) {
  const metric = address.includes('metric=1');
  return keyValues(vxcalc(['calc', ...(metric ? ['--metric'] : []), '--runs', String(runs), ...entryWords(address)]));
}

async function pictures(page) {
  return page.evaluate(() => {
    const out = {};
    for (const input of document.querySelectorAll('.field input')) out[input.name] = input.dataset.picture;
    return out;
  });
}

function assertSameDesign(page, expected, label) {
  for (const [key, value] of Object.entries(expected)) {
    if (key === 'Metric' || key === 'NAME') continue;
    assert.equal(page.values[key], value, `${label}: ${key}`);
  }
  assert.equal(page.fileName, expected.NAME, `${label}: the design file's name`);
}

describe('the figures', () => {
  test('a design from the address shows vxcalc calc\'s figures key by key, each through its picture', async () => {
    const page = await openPage(browser, server.origin);
    const picture = await pictures(page);
    for (const design of designs) {
      await page.evaluate((address) => { location.hash = address; }, design.address);
      await page.waitForFunction((a) => document.getElementById('app').dataset.loadedAddress === a, design.address);
      const now = await shown(page);
      const expected = calcOf(design.address);
      assertSameDesign(now, expected, design.name);
      for (const [key, text] of Object.entries(now.texts)) {
        assert.equal(text, throughPicture(expected[key], picture[key]), `${design.name}: ${key} as shown`);
      }
      // A value beyond its field is marked, as the window marks it.
      if (design.name === 'values beyond their fields') assert.ok(now.marked.CI, 'the coil inductance beyond its field is marked');
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('typed entries, as a user types them, give the desktop\'s figures; the recalculate button once more gives vxcalc\'s second run', async () => {
    const cases = [
      {address: designs[0].address, units: 'imperial'},
      {address: designs[2].address, units: 'metric'},
      {address: designs[3].address, units: 'imperial'},
    ];
    for (const c of cases) {
      const page = await openPage(browser, server.origin);
      await page.check('#units-' + c.units);
      for (const pair of entryWords(c.address)) {
        const [key, value] = pair.split('=');
        await page.click('#f-' + key);
        await page.keyboard.press('Control+A');
        await page.keyboard.type(value);
        await page.keyboard.press('Enter');
      }
      await page.click('#recalc');
      const now = await shown(page);
      assertSameDesign(now, calcOf(c.address, 2), c.address);
      await page.context().close();
    }
  });
});

describe('the entry rules', () => {
  // The desktop window's own cases (tests/windows/DesignFieldEntryTest.cpp): what is shown while
  // typing, how many keys are refused, a piece of the tip, and the value once Enter takes it.
  const cases = [
    ['MBW', '12.5', '12', 2, 'Whole numbers only', '12'],
    ['MBW', '12,5', '12', 2, 'Whole numbers only', '12'],
    ['LD', '6.25', '6.2', 1, 'At most 1 digit after the decimal point', '6.2'],
    ['F', '7.12345', '7.123', 2, 'At most 3 digits after', '7.123'],
    ['F', '7,15', '7,15', 0, '', '7.15'],
    ['CD', '1,5', '1,5', 0, '', '1.5'],
    ['CD', '1,234', '1,23', 1, 'At most 2 digits after', '1.23'],
    ['F', '7,1.5', '7,1', 2, 'decimal point already', '7.1'],
    ['F', '-7', '', 2, 'cannot be negative', '0'],
    ['FAC', '-1.5', '-1.5', 0, '', '-1.5'],
    ['SCD', '1-2', '1', 2, 'minus sign goes before', '1'],
    ['CD', '123456.5', '12345', 3, 'At most 5 digits before', '12345'],
    ['SCD', '1.5.2', '1.5', 2, 'decimal point already', '1.5'],
    ['F', '7a1', '7', 2, 'Not part of a number', '7'],
    ['F', '7 1', '7', 2, 'No blanks inside', '7'],
    ['MBW', '12.{BS}5', '15', 1, 'Whole numbers only', '15'],
    ['LD', '6.25{LEFT}{LEFT}{LEFT}1', '16.2', 1, 'At most 1 digit after', '16.2'],
  ];

  test('a refused key is refused visibly, and so are the keys after it at that place', async () => {
    const page = await openPage(browser, server.origin);
    for (const [key, keys, whileTyping, refusals, tip, accepted] of cases) {
      const input = '#f-' + key;
      await page.click(input);
      await page.keyboard.press('Control+A');
      await page.keyboard.press('Backspace');
      await page.$eval(input, (e) => { e.dataset.refusals = '0'; });
      for (const token of keys.match(/\{BS\}|\{LEFT\}|./g)) {
        if (token === '{BS}') await page.keyboard.press('Backspace');
        else if (token === '{LEFT}') await page.keyboard.press('ArrowLeft');
        else await page.keyboard.type(token);
      }
      const label = `${key} ${keys}`;
      assert.equal(await page.inputValue(input), whileTyping, label + ': shown while typing');
      assert.equal(await page.$eval(input, (e) => Number(e.dataset.refusals)), refusals, label + ': refusals');
      if (tip) assert.match(await page.textContent('#t-' + key), new RegExp(tip), label + ': tip');
      await page.keyboard.press('Enter');
      if (key === 'FAC') await page.click('#message-ok').catch(() => {});
      const values = JSON.parse(await page.$eval('#app', (e) => e.dataset.values));
      assert.equal(values[key], accepted, label + ': accepted');
    }
    await page.context().close();
  });

  test('pasted text is trimmed and read as typing is; a refused paste changes nothing', async () => {
    const page = await openPage(browser, server.origin);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], {origin: server.origin});
    const paste = async (text) => {
      await page.evaluate((t) => navigator.clipboard.writeText(t), text);
      await page.keyboard.press('Control+V');
    };
    await page.click('#f-F');
    await page.keyboard.press('Control+A');
    await paste('  7.25 \n');
    assert.equal(await page.inputValue('#f-F'), '7.25');
    await paste('x');
    assert.equal(await page.inputValue('#f-F'), '7.25');
    assert.match(await page.textContent('#t-F'), /Not part of a number/);
    await page.context().close();
  });

  test('the capacitance factor outside 1 to 99 is refused with the window\'s message and nothing is recalculated', async () => {
    const page = await openPage(browser, server.origin, designs[0].address);
    for (const [typed, refused] of [['0.5', true], ['150', true], ['1', false], ['99', false]]) {
      const before = JSON.parse(await page.$eval('#app', (e) => e.dataset.values));
      await page.click('#f-FAC');
      await page.keyboard.press('Control+A');
      await page.keyboard.type(typed);
      await page.keyboard.press('Enter');
      const open = await page.$eval('#message', (d) => d.open);
      assert.equal(open, refused, `FAC ${typed}`);
      const after = JSON.parse(await page.$eval('#app', (e) => e.dataset.values));
      if (refused) {
        assert.match(await page.textContent('#message-text'), /Invalid figure. Valid values are between\n1 and 99. Please re-enter/);
        assert.equal(await page.textContent('#message-caption'), 'VX Error Message');
        await page.click('#message-ok');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'f-FAC', 'the focus goes back to the factor');
        assert.equal(await page.inputValue('#f-FAC'), typed, 'the typed value stays');
        assert.equal(after.NT, before.NT, 'nothing recalculated');
      } else {
        assert.equal(after.FAC, typed);
        assert.equal(after.NT, calcOf(`${designs[0].address}&FAC=${typed}`).NT, 'recalculated with the factor');
      }
    }
    await page.context().close();
  });

  test('a new frequency waits for the recalculate button, as the window\'s does; F3 recalculates', async () => {
    const page = await openPage(browser, server.origin, designs[0].address);
    const before = JSON.parse(await page.$eval('#app', (e) => e.dataset.values));
    await page.click('#f-F');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('14.2');
    await page.keyboard.press('Enter');
    const waiting = JSON.parse(await page.$eval('#app', (e) => e.dataset.values));
    assert.equal(waiting.F, '14.2');
    assert.equal(waiting.XC, before.XC, 'no computed field changes');
    await page.keyboard.press('F3');
    const after = JSON.parse(await page.$eval('#app', (e) => e.dataset.values));
    assert.equal(after.XC, calcOf('F=14.2&CD=2&LD=6&WD=0.04&SP=0.04&CCD=1.5').XC);
    await page.context().close();
  });
});

describe('the files', () => {
  test('a downloaded design file is the desktop\'s byte for byte and loads in vxcalc load with the page\'s figures', async () => {
    for (const design of [designs[0], designs[2], designs[3]]) {
      const metric = design.address.includes('metric=1');
      const page = await openPage(browser, server.origin, design.address);
      const dir = tempDir();
      const desktop = tempDir();
      vxcalc(['save', ...(metric ? ['--metric'] : []), '--dir', desktop, ...entryWords(design.address)]);
      // The results line: vx.csv as the desktop's first save in a folder writes it.
      const [csv] = await Promise.all([page.waitForEvent('download'), page.click('#save-results')]);
      const csvFile = path.join(dir, 'vx.csv');
      await csv.saveAs(csvFile);
      assert.deepEqual(fs.readFileSync(csvFile), fs.readFileSync(path.join(desktop, 'vx.csv')), design.name + ': vx.csv');
      const values = (await shown(page)).values;
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-file')]);
      const file = path.join(dir, download.suggestedFilename());
      await download.saveAs(file);
      assert.deepEqual(fs.readFileSync(file), fs.readFileSync(path.join(desktop, download.suggestedFilename())),
                       design.name + ': the same bytes as the desktop writes');
      const loaded = keyValues(vxcalc(['load', ...(metric ? ['--metric'] : []), file]));
      for (const [key, value] of Object.entries(loaded)) {
        if (key in values && key !== 'PCWD' && key !== 'WR') assert.equal(values[key], value, `${design.name}: ${key}`);
      }
      // The save ends as the window's does: the design loaded back and recalculated.
      const reloaded = keyValues(vxcalc(['load', '--recalc', ...(metric ? ['--metric'] : []), file]));
      assertSameDesign(await shown(page), reloaded, design.name + ', loaded back');
      await page.context().close();
    }
  });

  test('a design file the desktop saved opens in the page, in its unit system, with the desktop\'s figures', async () => {
    for (const design of [designs[3], designs[4]]) {
      const metric = design.address.includes('metric=1');
      const dir = tempDir();
      const saved = vxcalc(['save', ...(metric ? ['--metric'] : []), '--dir', dir, ...entryWords(design.address)]).trim();
      const page = await openPage(browser, server.origin);
      await page.setInputFiles('#open-file', saved);
      await page.waitForFunction((m) => document.getElementById('units-metric').checked === m, metric);
      await page.waitForFunction(() => JSON.parse(document.getElementById('app').dataset.values).F !== '0');
      const expected = keyValues(vxcalc(['load', '--recalc', ...(metric ? ['--metric'] : []), saved]));
      assertSameDesign(await shown(page), expected, design.name);
      assert.equal(await page.textContent('#unit-line'), metric ? 'All measurements are in mm' : 'All measurements are in inches');
      await page.context().close();
    }
  });
});

describe('the address', () => {
  test('the address round-trips: a design\'s link opens that design, and the page writes it back the same', async () => {
    for (const design of designs) {
      const page = await openPage(browser, server.origin, design.address);
      const first = await shown(page);
      assert.equal(await page.isChecked('#units-metric'), design.address.includes('metric=1'));
      // The spacing below the wire is raised to it, and the address carries what the design holds.
      const expected = design.name === 'a spacing below the wire diameter' ? design.address.replace('SP=0.03', 'SP=0.04')
                                                                             : design.address;
      assert.equal(first.hash, '#' + expected, design.name);
      const again = await openPage(browser, server.origin, first.hash.slice(1));
      const second = await shown(again);
      assert.equal(second.hash, first.hash, design.name + ': written back the same');
      assert.deepEqual(second.values, first.values, design.name + ': the same design');
      await page.context().close();
      await again.context().close();
    }
  });

  test('a change shows in the address, and that address opens the changed design', async () => {
    const page = await openPage(browser, server.origin, designs[0].address);
    await page.click('#f-CCD');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('1.75');
    await page.keyboard.press('Enter');
    const changed = await shown(page);
    // The source coil keeps the diameter its default gave it, as in the window.
    assert.equal(changed.hash, '#F=7.1&CD=2&LD=6&WD=0.04&SP=0.04&CCD=1.75&SCD=1.5');
    const again = await openPage(browser, server.origin, changed.hash.slice(1));
    const reopened = await shown(again);
    for (const key of ['NT', 'CL', 'LW', 'SCT', 'TL']) assert.equal(reopened.values[key], changed.values[key], key);
    await page.context().close();
    await again.context().close();
  });
});

describe('the Check tab and the band sweep', () => {
  test('the coil check and the factor from the turns that worked are vxcalc\'s', async () => {
    const page = await openPage(browser, server.origin, designs[0].address);
    await page.click('#tab-check');
    const coil = keyValues(vxcalc(['coil', ...entryWords(designs[0].address)]));
    for (const [key, value] of Object.entries(coil)) {
      if (key.endsWith('_WARNINGS')) continue;
      assert.equal(await page.textContent('#' + key), value, key);
    }
    assert.equal(await page.textContent('#SOURCE_WARNINGS'), 'short coil');
    assert.ok((await page.$$('#drawing svg text')).length > 5, 'the drawing is labelled');
    assert.match(await page.getAttribute('#drawing', 'aria-label'), /^Antenna drawing\. .+/);
    await page.fill('#measured-turns', '30');
    await page.click('#find-factor');
    const found = keyValues(vxcalc(['calibrate', '--turns', '30', ...entryWords(designs[0].address)]));
    assert.equal(await page.textContent('#factor-found'), found.FAC);
    assert.equal(await page.textContent('#turns-found'), found.NT);
    await page.click('#apply-factor');
    const values = JSON.parse(await page.$eval('#app', (e) => e.dataset.values));
    assert.equal(values.FAC, String(Number(found.FAC)));
    assert.equal(values.NT, String(Number(found.NT)));
    await page.context().close();
  });

  test('the band sweep of each region is vxcalc sweep\'s, and its CSV holds the same figures', async () => {
    const page = await openPage(browser, server.origin, designs[0].address);
    await page.click('#tab-sweep');
    for (const region of ['1', '2', '3']) {
      await page.selectOption('#region', region);
      const lines = vxcalc(['sweep', '--region', region, ...entryWords(designs[0].address)]).trim().split('\n');
      const header = lines[0].split(',');
      const rows = lines.slice(1).map((line) => Object.fromEntries(line.split(',').map((v, i) => [header[i], v])));
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#sweep-csv')]);
      const dir = tempDir();
      await download.saveAs(path.join(dir, 'sweep.csv'));
      const csv = fs.readFileSync(path.join(dir, 'sweep.csv'), 'utf8').trim().split('\n');
      const csvHeader = csv[0].split(',');
      assert.equal(csv.length, rows.length + 1, `region ${region}: a line a band`);
      csv.slice(1).forEach((line, i) => {
        line.split(',').forEach((value, c) => {
          const key = csvHeader[c];
          assert.equal(value, key === 'band' ? rows[i].band : rows[i][key], `region ${region}, ${rows[i].band}, ${key}`);
        });
      });
      const cells = await page.$$eval('#sweep-table tbody tr', (trs) => trs.map((tr) => tr.querySelector('th').textContent));
      assert.deepEqual(cells, rows.map((r) => r.band));
    }
    assert.ok(await page.$('#sweep-chart svg polyline'), 'the chart is drawn');
    await page.context().close();
  });
});

describe('the page itself', () => {
  test('it asks nothing of any other machine, and its fields are labelled', async () => {
    const page = await openPage(browser, server.origin, designs[0].address);
    for (const tab of ['#tab-help', '#tab-check', '#tab-sweep', '#tab-specifications']) await page.click(tab);
    for (const url of page.requests) assert.ok(url.startsWith(server.origin + '/') || url.startsWith('data:') || url.startsWith('blob:'), url);
    const unlabelled = await page.$$eval('input:not([type=radio]):not([type=checkbox]):not([type=file])',
                                         (inputs) => inputs.filter((i) => !i.labels || i.labels.length === 0).map((i) => i.id));
    assert.deepEqual(unlabelled, []);
    assert.ok(await page.$('[role=status][aria-live=polite]'));
    assert.ok((await page.$$('h1, h2, h3')).length >= 6);
    await page.context().close();
  });

  test('the keyboard: Tab goes over the entries, the arrows through a section and the tabs, and a recalculation is told', async () => {
    const page = await openPage(browser, server.origin, designs[0].address);
    const focused = () => page.evaluate(() => document.activeElement.id);
    await page.focus('#f-F');
    const order = [];
    for (let i = 0; i < 3; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focused());
    }
    assert.deepEqual(order, ['f-CD', 'f-LD', 'f-MBW'], 'the results are no stops of Tab');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(), 'f-Q', 'Down reaches the result below');
    await page.focus('#tab-specifications');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focused(), 'tab-help');
    assert.equal(await page.isVisible('#page-help'), true);
    await page.keyboard.press('ArrowLeft');
    await page.focus('#f-WD');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('0.05');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /^Recalculated\. Total length/.test(document.getElementById('status').textContent));
    await page.context().close();
  });

  test('it fits a phone\'s width without scrolling sideways', async () => {
    const page = await openPage(browser, server.origin, designs[0].address, {width: 390, height: 844});
    for (const tab of ['#tab-specifications', '#tab-check']) {
      await page.click(tab);
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= 390, `${tab}: ${width} px wide`);
    }
    await page.context().close();
  });

  test('it works offline once loaded', async () => {
    const context = await browser.newContext({serviceWorkers: 'allow'});
    const page = await context.newPage();
    await page.goto(server.origin + '/#' + designs[0].address);
    await page.waitForSelector('body[data-ready=true]');
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await page.waitForFunction(async () => (await caches.keys()).length > 0 && (await (await caches.open((await caches.keys())[0])).keys()).length >= 5);
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('body[data-ready=true]');
    const values = JSON.parse(await page.$eval('#app', (e) => e.dataset.values));
    assert.equal(values.NT, '28.1');
    await context.close();
  });

  test('the page with its module is at most 1 MB compressed', () => {
    const bytes = Buffer.concat(fs.readdirSync(webDir).map((name) => fs.readFileSync(path.join(webDir, name))));
    assert.ok(zlib.gzipSync(bytes, {level: 9}).length <= 1024 * 1024);
  });
});
