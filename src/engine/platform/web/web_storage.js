// Before the game's main runs: SDL's per-user data folder in the browser, which holds the saved
// profile and the asset cache, is mounted on the browser's IndexedDB and its files loaded into
// memory, so the profile opens with what earlier visits saved and the pictures and sounds made
// then are read instead of made again. The game writes the folder back after every save.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function() {
  var folder = '/libsdl';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('carrom-saved-files');
  // Without the browser's storage (blocked, or none at all) the game still starts, in memory.
  var loaded = function(error) {
    if (error) console.warn('[warning] profile: the browser storage cannot be read (' + error + '); this visit is not saved');
    removeRunDependency('carrom-saved-files');
  };
  try {
    FS.syncfs(true, loaded);
  } catch (error) {
    loaded(error);
  }
});
