// The game's side of the quick-game platform's runtime in a page: the platform's object `qg`
// (provided by the platform, or by web/stand-in-runtime.js), reached from the game's C++
// (engine/host/WebQuickGame.cpp) through Module.lanerunnerBridge. Answers go back into the game
// as continuation answers (JSON texts carrying _callbackId and _callbackType, as the runtime's
// records do) or as host messages to a named scene object; the game runs both at the start of
// its next frame. The entry points RT* are this bridge's, written over the platform's ad
// objects. A call the platform throws on is logged; the game waits for no answer it never gets.
Module.lanerunnerBridge = (function () {
  var SUCCESS = 0, FAIL = 1, COMPLETE = 2;
  function platform() { return typeof globalThis.qg === 'object' && globalThis.qg ? globalThis.qg : null; }

  function answer(id, type, res) {
    if (!id) return;
    var record = Object.assign({}, res && typeof res === 'object' ? res : {});
    record._callbackId = String(id);
    record._callbackType = type;
    Module.ccall('lanerunner_qg_answer', null, ['number', 'string'], [id, JSON.stringify(record)]);
  }
  function message(object, method, text) {
    Module.ccall('lanerunner_qg_message', null, ['string', 'string', 'string'], [object, method, text]);
  }
  function guarded(what, call) {
    try {
      return call(platform());
    } catch (e) {
      console.error('lanerunner: the quick-game runtime failed on ' + what + ': ' + e);
      return undefined;
    }
  }

  var nativeAds = [null];  // handle 0 is none
  var banner = null;
  var reward = null;
  var shownNative = null;  // the native-ad object whose ad is on screen

  function errorRecord(e) {
    e = e || {};
    return JSON.stringify({ code: e.errCode !== undefined ? e.errCode : (e.code || 0),
                            data: e.errMsg !== undefined ? e.errMsg : (e.data || '') });
  }

  var entryPoints = {
    RTCreateBannerAd: function (adUnitId) {
      banner = guarded('createBannerAd', function (qg) { return qg.createBannerAd({ adUnitId: adUnitId }); });
      guarded('banner.show', function () { if (banner) banner.show(); });
    },
    RTCreateBannerAdLandScape: function (adUnitId) {
      banner = guarded('createBannerAd', function (qg) {
        return qg.createBannerAd({ adUnitId: adUnitId, style: { landscape: true } });
      });
      guarded('banner.show', function () { if (banner) banner.show(); });
    },
    RTOnBannerLoad: function () { guarded('banner.show', function () { if (banner) banner.show(); }); },
    RTCreateRewardAd: function (adUnitId, object) {
      reward = guarded('createRewardedVideoAd', function (qg) {
        return qg.createRewardedVideoAd({
          adUnitId: adUnitId,
          success: function (res) { message(object, 'RPK_RewardAD_Create_Success', JSON.stringify(Object.assign({}, res, { _callbackType: SUCCESS }))); },
          fail: function (res) { message(object, 'RPK_RewardAD_Create_Fail', errorRecord(res)); },
          complete: function () { message(object, 'RPK_RewardAD_Create_Complate', JSON.stringify({ _callbackType: COMPLETE })); },
        });
      });
      if (!reward) return;
      reward.onLoad(function () { message(object, 'RPK_RewardAD_OnLoad', ''); });
      reward.onError(function (e) { message(object, 'RPK_RewardAD_OnDisplayError', errorRecord(e)); });
      reward.onClose(function (res) { message(object, 'RPK_RewardAD_OnClose', JSON.stringify(res || {})); });
    },
    RTOnRewardLoad: function () { guarded('rewardedVideoAd.load', function () { if (reward) reward.load(); }); },
    RTOnRewardDisplay: function () { guarded('rewardedVideoAd.show', function () { if (reward) reward.show(); }); },
    RTOnNativeShow: function (adId) {
      guarded('nativeAd.reportAdShow', function () { if (shownNative) shownNative.reportAdShow({ adId: adId }); });
    },
    RTOnNativeClick: function (adId) {
      guarded('nativeAd.reportAdClick', function () { if (shownNative) shownNative.reportAdClick({ adId: adId }); });
    },
    RTOnNativeDownload: function (adId) {
      guarded('nativeAd.reportAdDownload', function () { if (shownNative) shownNative.reportAdDownload({ adId: adId }); });
    },
    RTEnterTheGame: function (adId) { console.log('RTEnterTheGame ' + adId); },
    RTExitTheGame: function (adId) { console.log('RTExitTheGame ' + adId); },
  };

  return {
    available: function () { return platform() !== null; },
    init: function () { guarded('init', function (qg) { if (qg.init) qg.init(); }); },
    teardown: function () { guarded('teardown', function (qg) { if (qg.teardown) qg.teardown(); }); },
    gameLogin: function (forceLogin, appId, success, fail, complete) {
      guarded('gameLogin', function (qg) {
        qg.gameLogin({
          forceLogin: forceLogin, appId: appId,
          success: function (res) { answer(success, SUCCESS, res); },
          fail: function (res) { answer(fail, FAIL, res); },
          complete: function () { answer(complete, COMPLETE, {}); },
        });
      });
    },
    exitApplication: function (success, fail, complete, data) {
      guarded('exitApplication', function (qg) {
        qg.exitApplication({
          data: data,
          success: function () { answer(success, SUCCESS, {}); },
          fail: function () { answer(fail, FAIL, {}); },
          complete: function () { answer(complete, COMPLETE, {}); },
        });
      });
    },
    createNativeAd: function (adUnitId, created, failed, complete) {
      var ad = guarded('createNativeAd', function (qg) {
        return qg.createNativeAd({
          adUnitId: adUnitId,
          success: function (res) { answer(created, SUCCESS, res); },
          fail: function (res) { answer(failed, FAIL, res); },
          complete: function () { answer(complete, COMPLETE, {}); },
        });
      });
      nativeAds.push(ad || null);
      return nativeAds.length - 1;
    },
    nativeAdSubscribe: function (handle, error, handler) {
      var ad = nativeAds[handle];
      if (!ad || !handler) return;
      guarded(error ? 'nativeAd.onError' : 'nativeAd.onLoad', function () {
        if (error) ad.onError(function (res) { answer(handler, FAIL, res); });
        else ad.onLoad(function (res) { shownNative = ad; answer(handler, SUCCESS, res); });
      });
    },
    nativeAdLoad: function (handle) {
      var ad = nativeAds[handle];
      if (ad) guarded('nativeAd.load', function () { ad.load(); });
    },
    hasEntryPoint: function (name) {
      return platform() !== null && Object.prototype.hasOwnProperty.call(entryPoints, name);
    },
    callEntryPoint: function (name, args) { entryPoints[name].apply(null, args); },
  };
})();
