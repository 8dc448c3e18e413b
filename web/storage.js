// Saved progress in the browser: the game's data folder (/data) is emscripten's IDBFS, a file
// system in memory copied to the page's IndexedDB. It is read back before the game starts, and
// copied out after every write the settings store commits (Module.lanerunnerSync, called by the
// game), so a reload or a closed tab keeps everything written before.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.LANERUNNER_DATA_ROOT = '/content/data';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('lanerunner-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('lanerunner: the saved progress could not be read: ' + err);
    removeRunDependency('lanerunner-data');
  });
});

(function () {
  // One copy at a time: a write that comes while one is under way asks for another after it,
  // so the last write always reaches the database and copies never overlap.
  var running = false;
  var again = false;
  var waiting = [];
  function copy() {
    running = true;
    again = false;
    FS.syncfs(false, function (err) {
      if (err) console.error('lanerunner: the saved progress could not be stored: ' + err);
      if (again) return copy();
      running = false;
      var done = waiting;
      waiting = [];
      done.forEach(function (f) { f(err); });
    });
  }
  Module.lanerunnerSync = function () {
    if (running) again = true;
    else copy();
  };
  // For the page and its tests: a promise that settles once every write so far is stored.
  Module.lanerunnerSynced = function () {
    return new Promise(function (resolve, reject) {
      if (!running) return resolve();
      waiting.push(function (err) { err ? reject(err) : resolve(); });
    });
  };
})();
