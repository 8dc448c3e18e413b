// What a publisher uploads: the bundle's size as a platform's package limit counts it, and the
// game's cut font in it, which the page draws its texts with, and blank where it has no character.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { gzipSync } from 'node:zlib';

import { bundle, openGame, serve, startBrowser } from './harness.js';

describe('the bundle', () => {
  it('is at most 15 MB gzipped', () => {
    const files = ['lanerunner-quickgame.js', 'lanerunner-quickgame.wasm', 'lanerunner-quickgame.data'];
    const sizes = files.map((f) => gzipSync(readFileSync(join(bundle, f)), { level: 9 }).length);
    const total = sizes.reduce((a, b) => a + b, 0);
    assert.ok(total <= 15e6, `${files.map((f, i) => `${f} ${sizes[i]}`).join(', ')}: ${total} bytes`);
  });

  describe('in a page', () => {
    let server, chrome;
    before(async () => { server = await serve(); chrome = await startBrowser(); });
    after(async () => { await chrome.close(); await server.close(); });

    it('draws with the game\'s cut font and carries no whole one', async () => {
      const game = await openGame(chrome.browser, server.url, 'runtime=none');
      await game.firstFrame();
      const fonts = await game.page.evaluate(() => FS.readdir('/content/data/fonts').filter((f) => !f.startsWith('.')));
      assert.deepEqual(fonts.sort(), ['NotoSansCJKSC-Bold.otf', 'NotoSansCJKSC-Regular.otf']);
      // The privacy panel's Chinese texts, regular and bold, drawn for a second.
      assert.equal((await game.object('PrivacyPanel')).activeInHierarchy, true);
      await new Promise((ok) => setTimeout(ok, 1000));
      const complaints = game.log.filter((l) => /font|left blank/i.test(l));
      assert.deepEqual(complaints, []);
      await game.page.close();
    });

    it('leaves blank what the cut font lacks, such as a player\'s rare name, and goes on', async () => {
      const game = await openGame(chrome.browser, server.url, 'profile=fixtures/quickgame-rare-name.json');
      await game.firstFrame();
      await game.tap('ReadingFinishToggle', 0.03);
      await game.tap('AgreeButton');
      await game.passSplash();
      await game.tap('RPK_LoginButton');
      await game.waitForText('TipText', '龘靐𠀀');
      await game.waitForLog('characters beyond the game\'s font are left blank');
      const frames = await game.frames();
      await new Promise((ok) => setTimeout(ok, 500));
      assert.ok((await game.frames()) > frames, 'the game goes on');
      assert.deepEqual(game.log.filter((l) => l.startsWith('page error')), []);
      await game.page.close();
    });
  });
});
