// SPDX-License-Identifier: GPL-3.0-or-later
// The web page in Chromium at a desktop's and at a phone's width, into docs/screenshots/.
//   node tools/web-screenshots.mjs OUT_DIR     (build/web/ built first: make web)
import path from 'node:path';
import {launch, serve} from '../tests/web/support.mjs';

const out = process.argv[2] || 'docs/screenshots';
const design = 'F=7.1&CD=2&LD=6&WD=0.04&SP=0.04&CCD=1.5';
const shots = [
  {name: 'web-desktop.png', viewport: {width: 1280, height: 900}, tab: null},
  {name: 'web-desktop-check.png', viewport: {width: 1280, height: 900}, tab: '#tab-check'},
  {name: 'web-desktop-sweep.png', viewport: {width: 1280, height: 900}, tab: '#tab-sweep'},
  {name: 'web-phone.png', viewport: {width: 390, height: 844}, tab: null, mobile: true},
];

const server = await serve();
const browser = await launch();
try {
  for (const shot of shots) {
    const context = await browser.newContext({viewport: shot.viewport, deviceScaleFactor: shot.mobile ? 2 : 1,
                                              isMobile: Boolean(shot.mobile), hasTouch: Boolean(shot.mobile),
                                              serviceWorkers: 'block'});
    const page = await context.newPage();
    await page.goto(`${server.origin}/#${design}`);
    await page.waitForSelector('body[data-ready=true]');
    if (shot.tab) await page.click(shot.tab);
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({path: path.join(out, shot.name), fullPage: !shot.mobile});
    await context.close();
    console.log(path.join(out, shot.name));
  }
} finally {
  await browser.close();
  server.stop();
}
