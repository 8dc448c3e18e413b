// A stand-in for the quick-game platform's runtime object `qg`, for a page outside the
// platform: it answers as the desktop runtime does (sim/DesktopQuickGame), from the same
// runtime profile files (docs/quickgame.md names their keys), after the profile's delay. The native
// ads' pictures are files of the page's own folder (ads/, drawn when the bundle was built).
// Every call is logged as "runtime: name(args)" and kept in qg.calls for the page's tests.
//
// LanerunnerStandIn.load(profileUrl) reads the profile and installs globalThis.qg; a profile
// that is not what it should be is refused with the file and the fault named.
var LanerunnerStandIn = (function () {
  function fault(source, what) { throw new Error('quick-game runtime profile ' + source + ': ' + what); }

  function Reader(source) { this.source = source; }
  Reader.prototype.object = function (v, key) {
    if (typeof v !== 'object' || v === null || Array.isArray(v)) fault(this.source, '"' + key + '" must be an object');
  };
  Reader.prototype.text = function (v, key) {
    if (typeof v !== 'string') fault(this.source, '"' + key + '" must be a text');
    return v;
  };
  Reader.prototype.int = function (v, key) {
    if (!Number.isInteger(v)) fault(this.source, '"' + key + '" must be a whole number');
    return v;
  };
  Reader.prototype.seconds = function (v, key) {
    if (typeof v !== 'number' || !(v >= 0 && v <= 3600)) fault(this.source, '"' + key + '" must be a number of seconds from 0 to 3600');
    return v;
  };
  Reader.prototype.oneOf = function (v, key, kinds) {
    var k = this.text(v, key);
    if (kinds.indexOf(k) < 0) fault(this.source, '"' + key + '" must be one of "' + kinds.join('", "') + '", not "' + k + '"');
    return k;
  };
  Reader.prototype.answer = function (v, key, kinds, out) {
    if (typeof v === 'string') { out.kind = this.oneOf(v, key, kinds); return; }
    this.object(v, key);
    for (var k in v) {
      if (k === 'answer') out.kind = this.oneOf(v[k], key + '.answer', kinds);
      else if (k === 'code') out.code = this.int(v[k], key + '.code');
      else if (k === 'data') out.text = this.text(v[k], key + '.data');
      else fault(this.source, 'unknown setting "' + key + '.' + k + '"');
    }
  };
  Reader.prototype.sections = function (v, key, readers) {
    this.object(v, key);
    for (var k in v) {
      if (!readers[k]) fault(this.source, 'unknown setting "' + key + '.' + k + '"');
      readers[k](v[k], key + '.' + k);
    }
  };

  // The desktop runtime's own answers when a profile leaves them out.
  function defaults() {
    return {
      answerSeconds: 0.2,
      login: { kind: 'success', code: 0, text: '' },
      player: { playerId: 'desk-20001', displayName: '桌面玩家', playerLevel: 1, isAuth: 1 },
      exit: { kind: 'success', code: 0, text: '' },
      nativeCreate: { kind: 'success', code: 0, text: '' },
      nativeLoad: { kind: 'success', code: 0, text: '' },
      nativeAds: [{ adId: 'desk-native-1', title: '沙漠奔跑者：新赛季开跑', desc: '三条赛道，无尽冒险',
                    source: '桌面广告', icon: 'runner-icon.png', imgUrlList: ['runner-poster.png'],
                    clickBtnTxt: '立即下载', creativeType: 2, interactionType: 1 }],
      rewardCreate: { kind: 'success', code: 0, text: '' },
      rewardLoad: { kind: 'success', code: 0, text: '' },
      rewardDisplay: { kind: 'ended', code: 0, text: '' },
      videoSeconds: 1,
      ads: 'show',
    };
  }

  var itemKeys = ['adId', 'title', 'desc', 'source', 'icon', 'imgUrlList', 'videoUrlList', 'videoRatio',
                  'logoUrl', 'clickBtnTxt', 'creativeType', 'interactionType'];

  function parse(json, source) {
    var j;
    try { j = JSON.parse(json); } catch (e) { fault(source, 'not JSON: ' + e.message); }
    var r = new Reader(source), p = defaults();
    r.object(j, 'the profile');
    var top = {
      comment: function (v, k) { r.text(v, k); },
      answerSeconds: function (v, k) { p.answerSeconds = r.seconds(v, k); },
      login: function (v, k) {
        r.sections(v, k, {
          answer: function (w, n) { p.login.kind = r.oneOf(w, n, ['success', 'fail', 'none']); },
          code: function (w, n) { p.login.code = r.int(w, n); },
          data: function (w, n) { p.login.text = r.text(w, n); },
          playerId: function (w, n) { p.player.playerId = r.text(w, n); },
          displayName: function (w, n) { p.player.displayName = r.text(w, n); },
          playerLevel: function (w, n) { p.player.playerLevel = r.int(w, n); },
          isAuth: function (w, n) { p.player.isAuth = r.int(w, n); },
        });
      },
      exit: function (v, k) { r.answer(v, k, ['success', 'fail', 'none'], p.exit); },
      nativeAd: function (v, k) {
        r.sections(v, k, {
          create: function (w, n) { r.answer(w, n, ['success', 'fail'], p.nativeCreate); },
          load: function (w, n) { r.answer(w, n, ['success', 'error', 'empty'], p.nativeLoad); },
          ads: function (w, n) {
            if (!Array.isArray(w) || w.length === 0) fault(source, '"' + n + '" must be a list of ads');
            p.nativeAds = w.map(function (item, i) {
              r.object(item, n + '[' + i + ']');
              for (var key in item)
                if (itemKeys.indexOf(key) < 0) fault(source, 'unknown setting "' + n + '[' + i + '].' + key + '"');
              return item;
            });
          },
        });
      },
      rewardAd: function (v, k) {
        r.sections(v, k, {
          create: function (w, n) { r.answer(w, n, ['success', 'fail'], p.rewardCreate); },
          load: function (w, n) { r.answer(w, n, ['success', 'none'], p.rewardLoad); },
          display: function (w, n) { r.answer(w, n, ['ended', 'closed', 'error'], p.rewardDisplay); },
          videoSeconds: function (w, n) { p.videoSeconds = r.seconds(w, n); },
        });
      },
      // Drawn into the bundle's ads/ folder when it is built; the names are all the page needs.
      pictures: function (v, k) { r.object(v, k); },
      ads: function (v, k) { p.ads = r.oneOf(v, k, ['show', 'log']); },
    };
    for (var key in j) {
      if (!top[key]) fault(source, 'unknown setting "' + key + '"');
      top[key](j[key], key);
    }
    return p;
  }

  function describe(method, args) {
    return method + '(' + args.map(function (a) { return '"' + a + '"'; }).join(', ') + ')';
  }

  // A stand-in for the platform's signature over a login, which only the game's server checks.
  async function signature(text) {
    var digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
    return Array.from(new Uint8Array(digest), function (b) { return b.toString(16).padStart(2, '0'); }).join('');
  }

  function install(p, pictureFolder) {
    var calls = [];
    var nextAd = 0;
    function record(method, args) {
      args = (args || []).map(function (a) { return a === undefined || a === null ? '' : String(a); });
      console.log('runtime: ' + describe(method, args));
      calls.push({ method: method, args: args });
    }
    function after(then, seconds) {
      setTimeout(then, 1000 * (seconds === undefined ? p.answerSeconds : seconds));
    }
    function pictureUrl(name) {
      if (!name || name.indexOf('://') >= 0) return name;
      return new URL(pictureFolder + name, document.baseURI).href;
    }
    function call(f, arg) { if (typeof f === 'function') f(arg); }

    // The runtime's video, over the game as the platform shows it: watched to the end or closed.
    function playVideo(seconds, done) {
      var cover = document.createElement('div');
      cover.id = 'runtime-video';
      cover.style.cssText = 'position:fixed;inset:0;background:rgba(0,0,0,.92);color:#fff;z-index:10;' +
        'display:flex;flex-direction:column;align-items:center;justify-content:center;font:24px sans-serif';
      var left = document.createElement('div');
      var close = document.createElement('button');
      close.textContent = '关闭';
      close.style.cssText = 'margin-top:24px;font-size:20px;padding:8px 24px';
      cover.appendChild(left);
      cover.appendChild(close);
      document.body.appendChild(cover);
      var end = performance.now() + seconds * 1000;
      var finished = false;
      function finish(watched) {
        if (finished) return;
        finished = true;
        clearInterval(timer);
        cover.remove();
        done(watched);
      }
      function tick() {
        var s = Math.max(0, Math.ceil((end - performance.now()) / 1000));
        left.textContent = '激励视频 ' + s + ' 秒';
        if (s === 0) finish(true);
      }
      var timer = setInterval(tick, 100);
      tick();
      close.onclick = function () { finish(false); };
    }

    globalThis.qg = {
      calls: calls,
      profile: p,
      takeCalls: function () { return calls.splice(0, calls.length); },
      init: function () { record('init'); },
      teardown: function () { record('teardown'); },
      gameLogin: function (o) {
        record('gameLogin', [o.forceLogin, o.appId]);
        var answer = p.login;
        if (answer.kind === 'none') return;
        if (answer.kind === 'success') {
          var ts = String(Date.now());
          signature(o.appId + '|' + p.player.playerId + '|' + ts).then(function (sign) {
            var r = Object.assign({}, p.player, { ts: ts, gameAuthSign: sign, code: 0, data: '' });
            after(function () { call(o.success, r); call(o.complete); });
          });
        } else {
          after(function () { call(o.fail, { code: answer.code, data: answer.text }); call(o.complete); });
        }
      },
      exitApplication: function (o) {
        record('exitApplication', [o.data]);
        var kind = p.exit.kind;
        if (kind === 'none') return;
        after(function () {
          if (kind === 'success') call(o.success); else call(o.fail);
          call(o.complete);
          // The platform ends a game that asked to leave.
          if (kind === 'success') Module.ccall('lanerunner_quit', null, [], []);
        });
      },
      createNativeAd: function (o) {
        record('createNativeAd', [o.adUnitId]);
        var answer = p.nativeCreate, created = answer.kind === 'success';
        after(function () {
          if (created) call(o.success, { code: 0, data: '' });
          else call(o.fail, { code: answer.code, data: answer.text });
          call(o.complete);
        });
        var onLoad = null, onError = null;
        return {
          onLoad: function (h) { onLoad = h; },
          onError: function (h) { onError = h; },
          load: function () {
            record('nativeAd.load', [o.adUnitId]);
            var a = created ? p.nativeLoad : { kind: 'error', code: -2, text: '原生广告未创建成功' };
            var list = [];
            if (a.kind === 'success') {
              var item = Object.assign({}, p.nativeAds[nextAd++ % p.nativeAds.length]);
              item.icon = pictureUrl(item.icon);
              item.imgUrlList = (item.imgUrlList || []).map(pictureUrl);
              list = [item];
            }
            after(function () {
              if (a.kind === 'error') call(onError, { errCode: a.code, errMsg: a.text });
              else call(onLoad, { adList: list });
            });
          },
          reportAdShow: function (r) { record('nativeAd.reportAdShow', [r.adId]); },
          reportAdClick: function (r) {
            record('nativeAd.reportAdClick', [r.adId]);
            console.log('runtime: opens the advertiser of native ad ' + r.adId);
          },
          reportAdDownload: function (r) {
            record('nativeAd.reportAdDownload', [r.adId]);
            console.log('runtime: starts the download of native ad ' + r.adId);
          },
        };
      },
      createBannerAd: function (o) {
        record('createBannerAd', [o.adUnitId, o.style && o.style.landscape ? 'landscape' : 'portrait']);
        return { show: function () { record('bannerAd.show', [o.adUnitId]); } };
      },
      createRewardedVideoAd: function (o) {
        record('createRewardedVideoAd', [o.adUnitId]);
        var answer = p.rewardCreate;
        var loaded = false, onLoad = null, onError = null, onClose = null;
        after(function () {
          if (answer.kind === 'success') call(o.success, {});
          else call(o.fail, { code: answer.code, data: answer.text });
          call(o.complete);
        });
        return {
          onLoad: function (h) { onLoad = h; },
          onError: function (h) { onError = h; },
          onClose: function (h) { onClose = h; },
          load: function () {
            record('rewardedVideoAd.load', [o.adUnitId]);
            if (p.rewardLoad.kind !== 'success') return;
            after(function () { loaded = true; call(onLoad); });
          },
          show: function () {
            record('rewardedVideoAd.show', [o.adUnitId]);
            var d = p.rewardDisplay;
            if (!loaded) return after(function () { call(onError, { errCode: -3, errMsg: '没有已加载的激励视频' }); });
            if (d.kind === 'error') return after(function () { call(onError, { errCode: d.code, errMsg: d.text }); });
            loaded = false;
            var ends = d.kind === 'ended';
            var close = function (watched) { call(onClose, { isEnded: watched && ends }); };
            if (p.ads === 'show') return playVideo(p.videoSeconds, close);
            after(function () { close(true); }, ends ? p.videoSeconds : p.videoSeconds / 2);
          },
        };
      },
    };
    return globalThis.qg;
  }

  return {
    parse: parse,
    load: async function (profileUrl, pictureFolder) {
      var answer = await fetch(profileUrl);
      if (!answer.ok) fault(profileUrl, 'cannot be read (HTTP ' + answer.status + ')');
      return install(parse(await answer.text(), profileUrl), pictureFolder || 'ads/');
    },
  };
})();
