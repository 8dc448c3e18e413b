// The stand-in runtime reads the desktop runtime's profiles: every profile the game ships or
// its tests use, and the refusals of what is not a profile. No browser needed.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, it } from 'node:test';
import vm from 'node:vm';

const root = fileURLToPath(new URL('../..', import.meta.url));
const context = vm.createContext({});
vm.runInContext(readFileSync(join(root, 'web/stand-in-runtime.js'), 'utf8') + '\nthis.standIn = LanerunnerStandIn;', context);
const { parse } = context.standIn;

describe('the stand-in runtime\'s profiles', () => {
  const profiles = [
    ...readdirSync(join(root, 'content/data')).filter((f) => /^quickgame.*\.json$/.test(f)).map((f) => join(root, 'content/data', f)),
    ...readdirSync(join(root, 'tests/app/scenarios')).filter((f) => /^quickgame.*\.json$/.test(f)).map((f) => join(root, 'tests/app/scenarios', f)),
  ];

  it('reads every profile the desktop runtime reads', () => {
    assert.ok(profiles.length >= 2);
    for (const file of profiles) parse(readFileSync(file, 'utf8'), file);
  });

  it('takes the answers and the player the profile gives, and the desktop defaults for the rest', () => {
    const p = parse(JSON.stringify({ login: { answer: 'fail', code: 7, data: '不行' }, rewardAd: { display: 'closed' } }), 'p');
    assert.deepEqual([p.login.kind, p.login.code, p.login.text], ['fail', 7, '不行']);
    assert.equal(p.rewardDisplay.kind, 'closed');
    assert.equal(p.exit.kind, 'success');
    assert.equal(p.answerSeconds, 0.2);
    assert.equal(p.nativeAds[0].adId, 'desk-native-1');
  });

  it('refuses what is not a profile, naming the file and the fault', () => {
    const cases = [
      ['{', /p: not JSON/],
      ['[]', /"the profile" must be an object/],
      ['{"loggin": {}}', /unknown setting "loggin"/],
      ['{"login": {"answer": "maybe"}}', /"login.answer" must be one of "success", "fail", "none", not "maybe"/],
      ['{"answerSeconds": -1}', /"answerSeconds" must be a number of seconds/],
      ['{"nativeAd": {"ads": []}}', /"nativeAd.ads" must be a list of ads/],
      ['{"nativeAd": {"ads": [{"adId": "a", "price": 1}]}}', /unknown setting "nativeAd.ads\[0\].price"/],
      ['{"login": {"code": 1.5}}', /"login.code" must be a whole number/],
    ];
    for (const [text, fault] of cases)
      assert.throws(() => parse(text, 'p'), (e) => fault.test(e.message) && e.message.startsWith('quick-game runtime profile p: '), text);
  });
});
