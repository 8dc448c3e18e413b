// What the browser tests share: the bundle served on loopback, Debian's chromium started
// headless through puppeteer-core (the machine's browser: nothing downloads one), and a page
// of the game with its scenario console.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = fileURLToPath(new URL('.', import.meta.url));
export const bundle = resolve(process.env.LANERUNNER_WEB_BUNDLE || join(here, '../../build/web/bundle'));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json; charset=utf-8',
  '.png': 'image/png', '.data': 'application/octet-stream',
};

const fixtures = join(here, 'fixtures');

// Serves the bundle's folder on a free loopback port, and the tests' fixtures under
// /fixtures/; nothing outside them.
export async function serve(folder = bundle) {
  const server = createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let root = folder;
    if (path.startsWith('/fixtures/')) {
      root = fixtures;
      path = path.slice('/fixtures'.length);
    }
    const file = normalize(join(root, path));
    let body = null;
    try {
      if (file.startsWith(root + sep) && statSync(file).isFile()) body = readFileSync(file);
    } catch { /* answered 404 below */ }
    if (!body) {
      res.writeHead(404, { 'content-type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream',
                         'cache-control': 'no-store' });
    res.end(body);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((ok) => server.close(ok)) };
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// A browser with a profile of its own (so its IndexedDB starts empty) until close().
export async function startBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'lanerunner-chromium-'));
  const args = [
    // WebGL 2 without a GPU: SwiftShader, through ANGLE.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // The machine's network is closed: no background connections.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-default-apps',
    // As a phone's browser: sound only after the player's first touch, click or key.
    '--autoplay-policy=user-gesture-required',
  ];
  // Chromium refuses to start as root with its sandbox; a user keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, userDataDir: profile, args,
    protocolTimeout: 300000,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of the game: `query` is the page's address query (seed=5&autoplay ...). The game's
// info lines go to the console as well, for waitForLog.
export async function openGame(browser, base, query = '', viewport = { width: 1280, height: 720 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.goto(base + 'lanerunner-quickgame.html?' + (query ? query + '&' : '') + 'verbose');
  return { page, log, ...gameApi(page, log) };
}

// Resolves once `check` holds, asking every 50 ms; fails after `timeout` ms saying `what()`.
async function until(check, timeout, what) {
  const end = Date.now() + timeout;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`${what()} after ${timeout} ms`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

function gameApi(page, log) {
  const api = {
    // Resolves once the game has drawn its first frame.
    firstFrame: (timeout = 60000) => page.waitForFunction(
      () => window.lanerunner && window.lanerunner.timing.firstFrame !== null, { timeout }),
    // One scenario command, run between frames; its JSON answer.
    command: async (line) => {
      const text = await page.evaluate((l) => Module.ccall('lanerunner_command', 'string', ['string'], [l]), line);
      if (text.startsWith('error: ')) throw new Error(`${line}: ${text}`);
      return JSON.parse(text.trim().split('\n').pop());
    },
    object: async (name) => (await api.command('print object ' + name)).object,
    frames: () => page.evaluate(() => Module.ccall('lanerunner_frame_count', 'number', [], [])),
    // Waits for a line of the game's log (or the page's console) that contains `text`.
    waitForLog: (text, timeout = 20000) => until(() => log.some((l) => l.includes(text)), timeout,
      () => `no log line contains "${text}"`),
    // Waits until an object is on screen (or off it): a busy machine draws the frame that
    // shows it later than an idle one.
    waitForActive: (name, active = true, timeout = 20000) => until(
      async () => (await api.object(name)).activeInHierarchy === active, timeout,
      () => `${name} is ${active ? 'not ' : ''}on screen`),
    // Waits until a UI text shows something containing `text`.
    waitForText: (name, text, timeout = 20000) => until(async () => {
      const o = await api.object(name);
      return o.activeInHierarchy && String(o.text).includes(text);
    }, timeout, () => `${name} does not show "${text}"`),
    // Touches a UI object with the mouse, where the player would: in its middle, or at the
    // fraction `across` of its width (a check box left of its label).
    tap: async (name, across = 0.5) => {
      const o = await api.object(name);
      if (!o.activeInHierarchy) throw new Error(`${name} is not on screen`);
      const [x, y, w, h] = o.screenRect;
      const box = await page.evaluate(() => {
        const r = Module.canvas.getBoundingClientRect();
        return { left: r.left, top: r.top, scale: r.width / Module.canvas.width };
      });
      // The game's pixels have their origin at the bottom-left; the page's at the top-left.
      const height = await page.evaluate(() => Module.canvas.height);
      // A finger rests a moment, and the next tap comes a few frames later: two taps within
      // one frame are one press to the game, which a slow software renderer makes likely.
      await page.mouse.click(box.left + (x + w * across) * box.scale, box.top + (height - (y + h / 2)) * box.scale,
                             { delay: 60 });
      await api.waitForFrames(3);
    },
    // Waits until the game has run `count` more frames.
    waitForFrames: async (count, timeout = 20000) => {
      const target = (await api.frames()) + count;
      await until(async () => (await api.frames()) >= target, timeout, () => `fewer than ${count} frames`);
    },
    // Waits out the welcome splash that follows consent (five seconds of game time, which a
    // slow machine stretches).
    passSplash: async () => {
      await api.waitForActive('Wel');
      await api.waitForActive('Wel', false, 60000);
    },
    // Every game frame's time so far, in milliseconds.
    output: () => page.evaluate(() => window.lanerunner.output.slice()),
  };
  return api;
}

// How far a screenshot is from one flat colour: the spread of its pixels' brightness.
export async function screenshotSpread(page, path) {
  const png = await page.screenshot({ path, type: 'png' });
  const url = 'data:image/png;base64,' + Buffer.from(png).toString('base64');
  return page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    let min = 255, max = 0;
    for (let i = 0; i < d.length; i += 4 * 97) {
      const v = (d[i] + d[i + 1] + d[i + 2]) / 3;
      min = Math.min(min, v);
      max = Math.max(max, v);
    }
    return max - min;
  }, url);
}

export function percentile(values, p) {
  const s = values.slice().sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(p * s.length))];
}
