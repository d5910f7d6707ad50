// The browser's storage of the saved files. SDL's per-user data folder ("/libsdl"), which holds
// the saved profile and the asset cache, is kept in the browser's IndexedDB: before the game's
// main runs its files are loaded into the page's memory, so the profile opens with what earlier
// visits saved and the pictures and sounds made then are read instead of made again; after every
// save the game calls Module.carromSaveFiles, which writes the changes back.
//
// What is written first: the profile. The asset cache (megabytes of pictures on a first visit)
// is kept in a database of its own ("/libsdl/carrom/cache"), so its writes never hold up the
// profile's (the browser runs one write at a time per database); it follows one file per
// transaction, and a save of the profile made meanwhile goes before the rest. When the page is
// hidden or left, the profile is written at once, whatever is under way, so a close or a
// reload right after a tap keeps the answer.
//
// The game runs with nothing saved (in memory, the page says so) when the browser has no
// IndexedDB or refuses it, and in a second tab while the game is open in another: one game per
// profile, so the two never overwrite each other's coins.
(function() {
  var kFolder = '/libsdl';
  var kCacheFolder = '/libsdl/carrom/cache';
  var kLockName = 'carrom-profile';
  var kStore = 'FILE_DATA';  // IDBFS's object store

  // busy/again: one write pass at a time, one more queued when a save comes during it.
  // passes: write passes begun; inFlight/most: at once (never more than one); saved: passes
  // that ended with nothing left to write. mode: 'saved', 'memory' (no storage) or 'other-tab'.
  var state = Module.carromFileSync = {
    busy: false, again: false, saved: 0, passes: 0, inFlight: 0, most: 0, warned: false, mode: 'saved',
  };
  // Path -> modification time (ms) of what each database holds, as this page last read or
  // wrote it. The profile's database may still hold cache files of older builds: they move.
  var storedProfile = {};
  var storedCache = {};

  function notice(text) {
    if (typeof Module.carromNotice === 'function') Module.carromNotice(text);
  }
  function warnOnce(error) {
    if (state.warned) return;
    state.warned = true;
    console.warn('[warning] profile: the browser did not keep the saved game (' + error + ')');
  }
  function isCache(path) {
    return path === kCacheFolder || path.indexOf(kCacheFolder + '/') === 0;
  }
  function mount() {
    return FS.lookupPath(kFolder).node.mount;
  }
  function localTimes() {
    var times = {};
    IDBFS.getLocalSet(mount(), function(error, local) {
      if (error) throw error;
      for (var path in local.entries) times[path] = local.entries[path].timestamp.getTime();
    });
    return times;
  }

  // One transaction writing `puts` (paths of the page's files) and deleting `removes`; `done`
  // gets an error or null once it is committed. What it wrote is remembered in `stored`.
  function writeTransaction(db, stored, puts, removes, done) {
    var written = {};
    var transaction;
    try {
      transaction = db.transaction([kStore], 'readwrite');
      var store = transaction.objectStore(kStore);
      puts.forEach(function(path) {
        IDBFS.loadLocalEntry(path, function(error, entry) {
          if (error) throw error;
          store.put(entry, path);
          written[path] = entry.timestamp.getTime();
        });
      });
      removes.forEach(function(path) { store.delete(path); });
    } catch (error) {
      if (transaction) try { transaction.abort(); } catch (ignored) {}
      done(error);
      return;
    }
    transaction.oncomplete = function() {
      for (var path in written) stored[path] = written[path];
      removes.forEach(function(path) { delete stored[path]; });
      done(null);
    };
    transaction.onerror = function(event) {
      event.preventDefault();
    };
    transaction.onabort = function() {
      done(transaction.error || 'the write was cut off');
    };
    // Committed now rather than when the page's script next goes idle: the page may be leaving.
    if (transaction.commit) transaction.commit();
  }

  // What differs between the page's files and each database.
  function changes() {
    var local = localTimes();
    var out = {profile: {puts: [], removes: []}, cache: {puts: [], removes: []}};
    // The profile's files are small and written whole each time: a change within the same
    // millisecond as the last write would not show in the modification time.
    for (var path in local)
      if (!isCache(path)) out.profile.puts.push(path);
      else if (storedCache[path] !== local[path]) out.cache.puts.push(path);
    for (var known in storedProfile)
      if (isCache(known) || !(known in local)) out.profile.removes.push(known);
    for (var cached in storedCache)
      if (!(cached in local)) out.cache.removes.push(cached);
    return out;
  }

  // What the page asked for before this script ran (the lock, the databases: see the page's
  // askForSavedGame), when it asked under our names and IDBFS's layout; null otherwise.
  function askedEarly() {
    var asked = Module['carromSavedGameAsked'];
    return asked && asked.lockName === kLockName && asked.idbfsVersion === IDBFS.DB_VERSION ? asked : null;
  }

  // The database of the profile (kFolder) or of the cache (kCacheFolder). One opening of each
  // (the page's, when it opened it early): callers that come while it is under way wait for it.
  var opening = {};
  function withDb(name, then) {
    if (IDBFS.dbs[name]) return then(null, IDBFS.dbs[name]);
    if (opening[name]) return opening[name].push(then);
    opening[name] = [then];
    var opened = function(error, db) {
      if (!error) IDBFS.dbs[name] = db;  // IDBFS's own calls use it too
      var waiting = opening[name];
      delete opening[name];
      waiting.forEach(function(one) {
        if (error) one(error);
        else one(null, db);
      });
    };
    var asked = askedEarly();
    if (asked && asked.databases[name]) {
      asked.databases[name].then(function(db) { opened(null, db); }, function(error) { opened(error || 'cannot open'); });
    } else {
      IDBFS.getDB(name, opened);
    }
  }

  // Writes the profile's changes now, in one transaction of their own.
  function writeProfile(done) {
    withDb(kFolder, function(error, db) {
      if (error) return done(error);
      var profile;
      try {
        profile = changes().profile;
      } catch (e) {
        return done(e);
      }
      if (!profile.puts.length && !profile.removes.length) return done(null);
      writeTransaction(db, storedProfile, profile.puts, profile.removes, done);
    });
  }

  // Calls `then(true)` when the page found that no database of this name was there before it
  // asked for it (nothing to read), `then(false)` when one was or it could not tell.
  function knownNew(name, then) {
    var asked = askedEarly();
    if (!asked || !asked.names) return then(false);
    asked.names.then(function(names) { then(names.indexOf(name) < 0); }, function() { then(false); });
  }

  // Every entry of a database (kFolder's or kCacheFolder's), by path: `done(error, entries)`.
  // Two requests in one transaction, both in key order, so keys and values pair up: a cursor
  // would take a round trip to the browser per file (dozens of pictures on a later visit), each
  // waiting for the page's thread while the .wasm is being compiled.
  function readDb(name, done) {
    knownNew(name, function(isNew) {
      if (!isNew) return readAll(name, done);
      // Its opening makes it meanwhile, for the saves to come; a profile's database the
      // browser then refuses to make is told as one it cannot read.
      done(null, {});
      withDb(name, function(error) {
        if (error && name === kFolder) storageRefused(error);
      });
    });
  }
  function readAll(name, done) {
    withDb(name, function(error, db) {
      if (error) return done(error);
      var keys = null, values = null;
      var transaction;
      try {
        transaction = db.transaction([kStore], 'readonly');
        var store = transaction.objectStore(kStore);
        store.getAllKeys().onsuccess = function(event) { keys = event.target.result; };
        store.getAll().onsuccess = function(event) { values = event.target.result; };
      } catch (e) {
        return done(e);
      }
      transaction.onabort = function() { done(transaction.error || 'the read was cut off'); };
      transaction.oncomplete = function() {
        if (!keys || !values || keys.length !== values.length) return done('the read gave no complete answer');
        var entries = {};
        for (var i = 0; i < keys.length; ++i) entries[keys[i]] = values[i];
        done(null, entries);
      };
    });
  }

  // Puts entries read from a database into the page's files, parents first; `stored`, when
  // given, remembers each file's time.
  function placeEntries(entries, stored) {
    Object.keys(entries).sort().forEach(function(path) {
      var entry = entries[path];
      if (!FS.isDir(entry.mode)) FS.mkdirTree(PATH.dirname(path));
      IDBFS.storeLocalEntry(path, entry, function(error) { if (error) throw error; });
      if (stored) stored[path] = entry.timestamp.getTime();
    });
  }

  // One pass: the profile, then the cache a file at a time. A save asked for meanwhile ends
  // the pass early and starts another, which writes the profile first again.
  function pass() {
    state.passes++;
    state.most = Math.max(state.most, ++state.inFlight);
    var finish = function(error) {
      state.inFlight--;
      if (error) warnOnce(error);
      if (state.again && !error) {
        state.again = false;
        pass();
        return;
      }
      state.again = false;
      state.busy = false;
      if (!error) state.saved++;
    };
    writeProfile(function(error) {
      if (error) return finish(error);
      withDb(kCacheFolder, function(error, db) {
        if (error) return finish(error);
        var cache;
        try {
          cache = changes().cache;
        } catch (e) {
          return finish(e);
        }
        var left = cache.puts.slice().sort();
        var next = function(error) {
          if (error) return finish(error);
          if (state.again) return finish(null);
          if (left.length) return writeTransaction(db, storedCache, [left.shift()], [], next);
          if (cache.removes.length) {
            var removes = cache.removes;
            cache.removes = [];
            return writeTransaction(db, storedCache, [], removes, next);
          }
          finish(null);
        };
        next(null);
      });
    });
  }

  Module.carromSaveFiles = function() {
    if (state.mode !== 'saved') return;
    if (state.busy) {
      state.again = true;
      return;
    }
    state.busy = true;
    pass();
  };

  // Hidden (another app, the tab switcher, the screen off) or left (closed, reloaded): a phone
  // may end the page without a word after this, so the profile is written at once.
  function leaving() {
    if (state.mode !== 'saved') return;
    writeProfile(function(error) { if (error) warnOnce(error); });
  }
  window.addEventListener('pagehide', leaving);
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') leaving();
  });

  // Calls `then(true)` when this page holds the profile: no other tab of the game has it. The
  // lock is kept as long as the page lives. Browsers without Web Locks give it always.
  function claimProfile(then) {
    var asked = askedEarly();
    if (asked && asked.lock) return asked.lock.then(then);
    if (!navigator.locks || typeof navigator.locks.request !== 'function') return then(true);
    navigator.locks.request(kLockName, {ifAvailable: true}, function(lock) {
      then(!!lock);
      return lock ? new Promise(function() {}) : null;
    }).catch(function() { then(true); });
  }

  function hasIndexedDb() {
    try {
      return typeof indexedDB !== 'undefined' && !!indexedDB;
    } catch (error) {
      return false;  // reading it throws where the site's data is blocked
    }
  }

  // The saved files are read as soon as this script has run, while the .wasm is still being
  // fetched and compiled (the loader runs preRun only once it is ready): on a first visit
  // opening the two databases is most of a tenth of a second on a phone. `read` is filled in
  // once both reads are over; `whenRead` calls back then.
  var read = null;
  var readWaiting = [];
  function whenRead(then) {
    if (read) then(read);
    else readWaiting.push(then);
  }
  function startReading() {
    var result = {owner: true, profileError: null, profile: null, cacheError: null, cache: null};
    var left = 2;
    var oneDone = function() {
      if (--left > 0) return;
      read = result;
      readWaiting.splice(0).forEach(function(then) { then(result); });
    };
    // Opening the databases reads nothing, so it goes on while the lock is asked for; the reads
    // wait for the lock, which a closing tab holds until its last save is written.
    withDb(kFolder, function() {});
    withDb(kCacheFolder, function() {});
    claimProfile(function(owner) {
      result.owner = owner;
      readDb(kFolder, function(error, entries) {
        result.profileError = error;
        result.profile = entries;
        oneDone();
      });
      readDb(kCacheFolder, function(error, entries) {
        result.cacheError = error;
        result.cache = entries;
        oneDone();
      });
    });
  }
  var storageThere = hasIndexedDb();
  // A microtask: IDBFS, further down the game's script, is defined once the script has run.
  if (storageThere) Promise.resolve().then(startReading);

  // The browser cannot keep the profile: the game plays on in memory and says so once.
  function storageRefused(error) {
    if (state.mode === 'memory') return;
    state.mode = 'memory';
    console.warn('[warning] profile: the browser storage cannot be read (' + error + '); this visit is not saved');
    notice('The browser keeps no saved games for this site: this visit is not saved.');
  }

  // Fills the page's files from what was read (before main: the profile opens with it).
  function placeRead(result) {
    if (!result.owner) {
      // The saved game is read, never written: the other tab's saves would be overwritten.
      state.mode = 'other-tab';
      console.warn('[warning] profile: the game is open in another tab; this tab saves nothing');
      notice('The game is open in another tab: nothing you do here is saved.');
    }
    var error = result.profileError;
    if (!error) {
      try {
        placeEntries(result.profile, null);
      } catch (e) {
        error = e;
      }
    }
    if (error) {
      storageRefused(error);
      return;
    }
    try {
      storedProfile = localTimes();
    } catch (e) {
      storedProfile = {};
    }
    // The cache after the profile (its folders exist then). Without it the game paints its
    // pictures again: a warning, not a stop.
    var cacheError = result.cacheError;
    if (!cacheError) {
      try {
        placeEntries(result.cache, storedCache);
      } catch (e) {
        cacheError = e;
      }
    }
    if (cacheError) console.warn('[warning] profile: the stored pictures cannot be read (' + cacheError + ')');
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function() {
    FS.mkdir(kFolder);
    if (!storageThere) {
      state.mode = 'memory';
      console.warn('[warning] profile: this browser has no IndexedDB; this visit is not saved');
      notice('This browser keeps no saved games: this visit is not saved.');
      return;
    }
    FS.mount(IDBFS, {}, kFolder);
    if (read) {
      placeRead(read);
      return;
    }
    addRunDependency('carrom-saved-files');
    // The game is ready but for the saved files, and the page's thread is free until they are
    // in: the page can do now what the game's start would do anyway (see the page).
    if (typeof Module['carromWaitingForSavedFiles'] === 'function') Module['carromWaitingForSavedFiles']();
    whenRead(function(result) {
      placeRead(result);
      removeRunDependency('carrom-saved-files');
    });
  });
})();
