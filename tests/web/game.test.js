// The quick-game build's web bundle in Debian's chromium, as a player meets it: first launch,
// consent, login, a native ad with its pictures, a run, a reload; the canvas at a phone's
// shapes, input and sound; and a seeded headless scenario against the native build's.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { openGame, percentile, screenshotSpread, serve, startBrowser } from './harness.js';

const shots = process.env.LANERUNNER_WEB_SHOTS || join(process.cwd(), 'screenshots');
mkdirSync(shots, { recursive: true });
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

let server;
before(async () => { server = await serve(); });
after(async () => { await server.close(); });

describe('a player in one browser, from the first launch on', () => {
  let chrome, game;
  before(async () => { chrome = await startBrowser(); });
  after(async () => { await chrome.close(); });

  it('shows the privacy panel on the first launch, and nothing is consented yet', async () => {
    game = await openGame(chrome.browser, server.url);
    await game.firstFrame();
    assert.equal((await game.object('PrivacyPanel')).activeInHierarchy, true);
    assert.equal((await game.object('AgreeButton')).activeInHierarchy, true);
    const prefs = (await game.command('print prefs')).prefs;
    assert.notEqual(prefs.Key_ConfirmPrivacy, 1);
    assert.ok(await screenshotSpread(game.page, join(shots, 'privacy.png')) > 40, 'the page shows the panel');
  });

  it('takes consent only with the box ticked, and logs the player in through the runtime', async () => {
    await game.tap('AgreeButton');
    await game.waitForText('TipText', '请完整阅读隐私政策');
    assert.equal((await game.object('PrivacyPanel')).activeInHierarchy, true, 'unticked: still asking');
    await game.tap('ReadingFinishToggle', 0.03);  // its box, left of the label
    await game.tap('AgreeButton');
    await game.waitForActive('PrivacyPanel', false);
    assert.equal((await game.command('print prefs')).prefs.Key_ConfirmPrivacy, 1);
    // The welcome splash covers the menu for its five seconds.
    await game.passSplash();
    await game.tap('RPK_LoginButton');
    await game.waitForLog('on GameLogin: success');
    await game.waitForText('TipText', '登陆账号成功!');
    const login = await game.page.evaluate(() => qg.calls.find((c) => c.method === 'gameLogin'));
    assert.deepEqual(login.args.slice(0, 1), ['1'], 'forced login');
  });

  it('shows a native ad with the pictures the runtime serves from the page\'s folder', async () => {
    await game.tap('RPK_NativeButton');
    await game.waitForLog('原生广告图片素材就绪');
    await game.waitForActive('NativeADPanel');
    assert.deepEqual((await game.object('NativeADIcon')).sprite, [128, 128]);
    const image = await game.object('NativeADImage');
    assert.equal(image.enabled, true);
    assert.deepEqual(image.sprite, [512, 256]);
    const shown = await game.page.evaluate(() => qg.calls.filter((c) => c.method === 'nativeAd.reportAdShow').length);
    assert.ok(shown >= 1, 'the runtime heard that the ad is on screen');
    assert.ok(await screenshotSpread(game.page, join(shots, 'native.png')) > 40);
    await game.tap('CloseButton');
    await game.waitForActive('NativeADPanel', false);
  });

  let kept;
  it('plays a seeded run for a minute with the stand-in player, frame after frame', async () => {
    await game.page.close();
    game = await openGame(chrome.browser, server.url, 'seed=5&autoplay&args=--scene main');
    await game.firstFrame();
    const start = await game.frames();
    await sleep(8000);
    assert.ok(await screenshotSpread(game.page, join(shots, 'run-early.png')) > 40, 'the run is drawn');
    await sleep(52000);
    const frames = (await game.frames()) - start;
    // The browser's animation frames pace the game at its 60 a second; a software renderer on a
    // busy machine draws fewer, and the run goes on at whatever rate it gets.
    assert.ok(frames > 300, `${frames} frames in a minute`);
    const player = (await game.command('print player')).player;
    assert.ok(player.Distance > 5, `the runner ran ${player.Distance}`);
    assert.ok(await screenshotSpread(game.page, join(shots, 'run.png')) > 40, 'the run is drawn');
    const timing = await game.page.evaluate(() => window.lanerunner.timing);
    writeFileSync(join(shots, 'run-timing.json'), JSON.stringify({
      frames, distance: player.Distance, died: player.iDie, firstFrameMs: timing.firstFrame,
      work: { medianMs: percentile(timing.frames, 0.5), p99Ms: percentile(timing.frames, 0.99) },
      interval: { medianMs: percentile(timing.intervals, 0.5), p99Ms: percentile(timing.intervals, 0.99) },
    }, null, 2));
    kept = (await game.command('print prefs')).prefs;
    await game.page.evaluate(() => Module.lanerunnerSynced());
  });

  it('finds consent and progress kept after a reload', async () => {
    await game.page.reload();
    await game.firstFrame();
    assert.equal((await game.object('PrivacyPanel')).activeInHierarchy, false, 'no second privacy panel');
    assert.deepEqual((await game.command('print prefs')).prefs, kept);
    assert.equal(kept.Key_ConfirmPrivacy, 1);
    await game.page.close();
  });
});

describe('pictures the browser cannot fetch or read', () => {
  let chrome;
  before(async () => { chrome = await startBrowser(); });
  after(async () => { await chrome.close(); });

  it('leave their slots empty and the game going', async () => {
    const game = await openGame(chrome.browser, server.url, 'profile=fixtures/quickgame-broken-pictures.json');
    await game.firstFrame();
    await game.tap('ReadingFinishToggle', 0.03);
    await game.tap('AgreeButton');
    await game.passSplash();
    await game.tap('RPK_NativeButton');
    // A missing file (an error status) and a text where a picture should be both fail.
    // (the page's console shows the log's two lines of each as two lines)
    await game.waitForLog('网络图片：' + server.url + 'ads/missing.png');
    await game.waitForLog('网络图片：' + server.url + 'fixtures/not-a-picture.png');
    await game.waitForActive('NativeADPanel');  // the ad shows all the same
    assert.equal((await game.object('NativeADIcon')).sprite, null);
    assert.equal((await game.object('NativeADImage')).sprite, null);
    const frames = await game.frames();
    await sleep(500);
    assert.ok((await game.frames()) > frames, 'the game goes on');
    await game.page.close();
  });
});

describe('the page on a phone', () => {
  let chrome;
  before(async () => { chrome = await startBrowser(); });
  after(async () => { await chrome.close(); });

  // Landscape phones and tablets, as CSS pixels and device pixel ratio, and where the canvas
  // must land: a page wider than 20:9 shows the game at 20:9, centred.
  const screens = [
    { name: '16:9', width: 1280, height: 720, scale: 1, canvas: [1280, 720] },
    { name: '19.5:9', width: 780, height: 360, scale: 3, canvas: [780, 360] },
    { name: '20:9', width: 800, height: 360, scale: 3, canvas: [800, 360] },
    { name: '4:3', width: 1024, height: 768, scale: 2, canvas: [1024, 768] },
    { name: 'wider than 20:9', width: 1000, height: 360, scale: 2, canvas: [800, 360] },
  ];
  for (const s of screens) {
    it(`fills a ${s.name} page with the game`, async () => {
      const game = await openGame(chrome.browser, server.url, 'runtime=none',
        { width: s.width, height: s.height, deviceScaleFactor: s.scale, hasTouch: true, isMobile: true });
      await game.firstFrame();
      const box = await game.page.evaluate(() => {
        const r = Module.canvas.getBoundingClientRect();
        return [r.width, r.height, Module.canvas.width, Module.canvas.height];
      });
      assert.deepEqual(box.slice(0, 2), s.canvas);
      // The game draws at the device's own pixels, and its screen is that size.
      const pixels = [s.canvas[0] * s.scale, s.canvas[1] * s.scale];
      assert.deepEqual(box.slice(2), pixels);
      await game.command(`screen ${pixels[0]}x${pixels[1]}`);
      await game.page.close();
    });
  }

  it('reads touch and mouse swipes and the keyboard as swipes, and starts sound on the first touch', async () => {
    // The sandbox scene logs each swipe the game reads, and no obstacle ends it.
    const game = await openGame(chrome.browser, server.url, 'runtime=none&args=--scene sandbox',
      { width: 800, height: 360, deviceScaleFactor: 2, hasTouch: true });
    await game.firstFrame();
    await game.waitForLog('sandbox ready');
    const sound = () => game.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    // Headless chromium lets a page start sound without a gesture, whatever the autoplay
    // policy says; a phone's browser holds it until the first touch, as it is held here.
    await game.page.evaluate(() => Module.SDL2.audioContext.suspend());
    assert.equal(await sound(), 'suspended', 'no sound before the player touches the page');
    const swipes = [
      { how: 'touch', seen: 'swipe left', go: async () => {
        await game.page.touchscreen.touchStart(400, 180);
        await game.page.touchscreen.touchMove(250, 180);
        await game.page.touchscreen.touchEnd();
      } },
      { how: 'mouse', seen: 'swipe right', go: async () => {
        await game.page.mouse.move(400, 180);
        await game.page.mouse.down();
        await game.page.mouse.move(550, 180, { steps: 4 });
        await game.page.mouse.up();
      } },
      { how: 'keyboard', seen: 'swipe up', go: () => game.page.keyboard.press('ArrowUp', { delay: 100 }) },
      { how: 'keyboard', seen: 'swipe down', go: () => game.page.keyboard.press('s', { delay: 100 }) },
    ];
    for (const s of swipes) {
      await s.go();
      await game.waitForLog(s.seen, 5000);
    }
    assert.equal(await sound(), 'running', 'sound runs after the first touch');
    await game.page.close();
  });
});

describe('a seeded headless scenario', () => {
  let chrome;
  before(async () => { chrome = await startBrowser(); });
  after(async () => { await chrome.close(); });

  it('ends on the state hash of the native build', { skip: !process.env.LANERUNNER_NATIVE_QUICKGAME }, async () => {
    const args = ['--headless', '--quiet', '--runtime', 'none', '--seed', '9'];
    const native = execFileSync(process.env.LANERUNNER_NATIVE_QUICKGAME,
      [...args, '--data-dir', join(shots, 'native-data'), '--script', join(process.env.LANERUNNER_SCENARIOS, 'seeded_run.txt')],
      { encoding: 'utf8' });
    const game = await openGame(chrome.browser, server.url, 'runtime=none&headless&seed=9&script=seeded_run.txt&args=--quiet');
    await game.page.waitForFunction(() => window.lanerunner.output.some((l) => l.includes('"hash"')), { timeout: 120000 });
    const hashOf = (lines) => JSON.parse(lines.find((l) => l.includes('"hash"'))).hash;
    const web = await game.output();
    // The page's "print object" also tells where an object is on the screen, for its tests.
    const lines = (text) => text.split('\n').filter((l) => l.startsWith('{')).map((l) => {
      const j = JSON.parse(l);
      if (j.object) delete j.object.screenRect;
      return JSON.stringify(j);
    });
    assert.deepEqual(lines(web.join('\n')), lines(native), 'every printed line, the hash among them');
    assert.match(hashOf(web), /^[0-9a-f]{32}$/);
    await game.page.close();
  });
});
