// The page around the game: loads wobblebus.js (emscripten's glue, global Module) with a bus and a
// progress bar, says in the parent's language when the game cannot start, keeps a child's fingers
// from scrolling or zooming the page, unlocks the sound on the first tap, keeps the settings in
// IndexedDB, hands saved paintings to the browser, keeps the site for playing offline
// (service-worker.js), asks for full screen at the first tap and, held upright, shows a tablet
// turning on its side while the game waits.
//
// Written in ES5 so that a browser too old for WebAssembly still runs it far enough to say so.
(function () {
  'use strict';

  var STALL_MS = 20000;         // no byte, dependency or start-up step for this long: give up
  var SETTINGS_READ_MS = 5000;  // a blocked IndexedDB must not keep the game from starting
  var PERSIST_STUCK_MS = 10000; // a write that never called back no longer holds the next one
  var LOG_KEEP = 20000;
  var GLUE = 'wobblebus.js';
  var WASM = 'wobblebus.wasm';
  var SCRIPT_NAME = /^[a-z0-9_-]{1,40}$/;

  // ---- everything the console shows, kept for tests ----------------------------------------
  var lines = [];
  window.wobblebusLog = lines;

  function describe(value) {
    if (typeof value === 'string') return value;
    if (value instanceof Error) return String(value);
    if (value && typeof value === 'object') {
      if (typeof value.message === 'string' && value.message) return value.message;
      try { return JSON.stringify(value); } catch (e) { /* cyclic: fall through */ }
    }
    return String(value);
  }

  ['log', 'info', 'warn', 'error', 'debug'].forEach(function (level) {
    var original = console[level];
    if (typeof original !== 'function') return;
    console[level] = function () {
      var parts = [];
      for (var i = 0; i < arguments.length; ++i) {
        var a = arguments[i];
        parts.push(a instanceof Error && a.stack ? a.stack : describe(a));
      }
      lines.push(parts.join(' '));
      if (lines.length > LOG_KEEP) lines.splice(0, lines.length - LOG_KEEP);
      return original.apply(console, arguments);
    };
  });

  function now() { return Date.now(); }
  function byId(id) { return document.getElementById(id); }

  // ---- the address ---------------------------------------------------------------------------
  function readQuery(search) {
    var out = Object.create(null);
    var text = search.charAt(0) === '?' ? search.substring(1) : search;
    if (!text) return out;
    var pairs = text.split('&');
    for (var i = 0; i < pairs.length; ++i) {
      if (!pairs[i]) continue;
      var eq = pairs[i].indexOf('=');
      var key = eq < 0 ? pairs[i] : pairs[i].substring(0, eq);
      var value = eq < 0 ? '' : pairs[i].substring(eq + 1);
      try {
        key = decodeURIComponent(key.replace(/\+/g, ' '));
        value = decodeURIComponent(value.replace(/\+/g, ' '));
      } catch (e) {
        // Kept as typed: a broken escape then fails its own check.
      }
      if (!(key in out)) out[key] = value;
    }
    return out;
  }

  var query = readQuery(window.location.search || '');
  var wantedLang = query.lang === 'ko' || query.lang === 'en' ? query.lang : null;
  var lang = wantedLang || ((navigator.language || '').toLowerCase().indexOf('ko') === 0 ? 'ko' : 'en');

  // The command line the game would get on the desktop; only known keys with valid values.
  function gameArguments() {
    var args = [];
    if (wantedLang) args.push('--lang', wantedLang);
    else if ('lang' in query) console.warn('page: ignored lang=' + query.lang + ' (en or ko)');

    var scripted = 'script' in query;
    if (scripted) {
      var name = query.script;
      if (!SCRIPT_NAME.test(name)) return { error: 'script=' + name + ' is not a script name (a-z, 0-9, _ and -, up to 40)' };
      if (name === 'demo') args.push('--demo', '--out', '/out');
      else {
        // &window: played in the canvas with the page's clip player, as a child sees it.
        if (!('window' in query)) args.push('--headless');
        args.push('--script', '/scripts/' + name + '.json', '--out', '/out', '--trace', '/out/trace.jsonl');
      }
    }
    if ('size' in query) {
      var size = /^(\d{1,4})x(\d{1,4})$/.exec(query.size);
      var w = size ? parseInt(size[1], 10) : 0, h = size ? parseInt(size[2], 10) : 0;
      if (w >= 64 && w <= 8192 && h >= 64 && h <= 8192) args.push('--size', w + 'x' + h);
      else console.warn('page: ignored size=' + query.size + ' (WxH, 64 to 8192)');
    }
    if ('seed' in query) {
      var seed = /^\d{1,10}$/.test(query.seed) ? parseInt(query.seed, 10) : -1;
      if (seed >= 0 && seed <= 4294967295) args.push('--seed', String(seed));
      else console.warn('page: ignored seed=' + query.seed + ' (0 to 4294967295)');
    }
    if ('network' in query) {
      if (query.network === 'on' || query.network === 'off') args.push('--network', query.network);
      else console.warn('page: ignored network=' + query.network + ' (on or off)');
    }
    // How the child plays, as the settings' "input" and "scan_seconds" would say.
    if ('input' in query) {
      if (['pointer', 'keys', 'scan-1', 'scan-2'].indexOf(query.input) >= 0) args.push('--input', query.input);
      else console.warn('page: ignored input=' + query.input + ' (pointer, keys, scan-1 or scan-2)');
    }
    if ('scan-seconds' in query) {
      var scan = /^\d{1,2}(\.\d{1,3})?$/.test(query['scan-seconds']) ? parseFloat(query['scan-seconds']) : -1;
      if (scan >= 0.5 && scan <= 20) args.push('--scan-seconds', String(scan));
      else console.warn('page: ignored scan-seconds=' + query['scan-seconds'] + ' (0.5 to 20)');
    }
    return { args: args, scripted: scripted };
  }

  // ---- words for the parents -----------------------------------------------------------------
  var TEXTS = {
    en: {
      title: 'Wobblebus',
      'no-wasm': 'This browser can’t play Wobblebus. Please open this page in an up-to-date browser, such as Chrome, Safari, Firefox or Edge.',
      'load-failed': 'Wobblebus didn’t load. Please check the internet connection and try again.',
      stalled: 'Wobblebus is taking too long to load. Please check the internet connection and try again.',
      'bad-link': 'This link isn’t quite right. Please check the address and open it again.',
      crashed: 'Oops! Wobblebus stopped. Please start it again.',
      ended: 'Bye-bye! See you soon.',
      retry: 'Try again',
      again: 'Play again'
    },
    ko: {
      title: '워블버스',
      'no-wasm': '이 브라우저에서는 워블버스를 할 수 없어요. 크롬, 사파리, 파이어폭스, 엣지 같은 최신 브라우저로 열어 주세요.',
      'load-failed': '워블버스를 불러오지 못했어요. 인터넷 연결을 확인하고 다시 해 주세요.',
      stalled: '워블버스를 불러오는 데 너무 오래 걸려요. 인터넷 연결을 확인하고 다시 해 주세요.',
      'bad-link': '주소가 올바르지 않아요. 주소를 확인하고 다시 열어 주세요.',
      crashed: '앗, 워블버스가 멈췄어요. 다시 시작해 주세요.',
      ended: '안녕! 또 만나요.',
      retry: '다시 해 보기',
      again: '다시 놀기'
    }
  };
  var words = TEXTS[lang];
  document.documentElement.lang = lang;
  document.title = words.title;

  // ---- the state tests read ------------------------------------------------------------------
  var state = { phase: 'loading', ended: false, code: null, loaded: 0, total: 0, error: null };
  window.wobblebusState = state;

  var loader = byId('loader');
  var stage = byId('loader-stage');
  var bar = byId('load-bar');
  var barFill = byId('load-bar-fill');

  function showMessage(id, kind, reason, text, button, onButton) {
    var old = byId(id);
    if (old) old.parentNode.removeChild(old);
    var box = document.createElement('div');
    box.id = id;
    box.className = 'message';
    box.setAttribute('role', 'alert');
    box.setAttribute('data-kind', kind);
    if (reason) box.setAttribute('data-reason', reason);
    var p = document.createElement('p');
    p.textContent = text;
    box.appendChild(p);
    if (button) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = button;
      b.addEventListener('click', onButton, false);
      box.appendChild(b);
    }
    stage.appendChild(box);
    loader.className = 'failed';
    loader.style.display = '';
  }

  function reload() { window.location.reload(); }

  // One failure is shown; later ones only go to the console.
  function fail(kind, reason, detail) {
    var line = 'page: ' + kind + ' (' + reason + ')' + (detail ? ': ' + describe(detail) : '');
    if (state.phase === 'failed' || state.phase === 'ended') {
      console.error(line);
      return;
    }
    state.phase = 'failed';
    state.error = { kind: kind, reason: reason };
    console.error(line);
    followTurn();
    var text = kind === 'load-failed' && reason === 'stalled' ? words.stalled : words[kind];
    var retry = kind === 'load-failed' || kind === 'crashed';
    showMessage('load-error', kind, reason, text, retry ? words.retry : null, reload);
  }

  function hideLoader() {
    loader.className = 'gone';
    setTimeout(function () { if (loader.className === 'gone') loader.style.display = 'none'; }, 400);
  }

  // ---- progress: bytes of the wasm and the data file -----------------------------------------
  var parts = { wasm: { loaded: 0, total: 0 }, data: { loaded: 0, total: 0 } };
  var shown = 0;
  var lastMove = now();

  function moved() { lastMove = now(); }

  function drawBar() {
    var loaded = parts.wasm.loaded + parts.data.loaded;
    var total = parts.wasm.total + parts.data.total;
    state.loaded = loaded;
    state.total = total;
    // A part whose size arrives late would pull the bar back: it only moves forward.
    if (total > 0) shown = Math.max(shown, Math.min(1, loaded / total));
    barFill.style.width = (shown * 100).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', String(Math.round(shown * 100)));
    bar.setAttribute('data-loaded', String(loaded));
    bar.setAttribute('data-total', String(total));
  }

  function setPart(name, loaded, total) {
    var part = parts[name];
    if (total < loaded) total = loaded;
    if (part.loaded !== loaded || part.total !== total) moved();
    part.loaded = loaded;
    part.total = total;
    drawBar();
  }

  function completeParts() {
    for (var name in parts) {
      var total = Math.max(parts[name].total, parts[name].loaded);
      if (total > 0) setPart(name, total, total);
    }
  }

  var watchdog = setInterval(function () {
    if (state.phase !== 'loading') { clearInterval(watchdog); return; }
    if (document.hidden) return;
    if (now() - lastMove > STALL_MS) fail('load-failed', 'stalled', 'nothing moved for ' + STALL_MS / 1000 + ' s');
  }, 1000);
  // A hidden tab draws no frames and may hold its downloads: its time does not count.
  document.addEventListener('visibilitychange', function () { if (!document.hidden) moved(); }, false);

  // Fetched here rather than by the glue so the bar counts its bytes; instantiate() also takes a
  // wasm that a static host serves with the wrong MIME type.
  function loadWasm(imports, receive) {
    var xhr = new XMLHttpRequest();
    xhr.open('GET', WASM, true);
    xhr.responseType = 'arraybuffer';
    xhr.onprogress = function (e) {
      setPart('wasm', e.loaded, e.lengthComputable ? e.total : 0);
    };
    xhr.onerror = function () { fail('load-failed', 'network', WASM); };
    xhr.onload = function () {
      if (!(xhr.status === 200 || (xhr.status === 0 && xhr.response))) {
        fail('load-failed', 'missing', WASM + ': HTTP ' + xhr.status);
        return;
      }
      var bytes = xhr.response;
      var total = Math.max(parts.wasm.total, bytes.byteLength);
      setPart('wasm', total, total);
      WebAssembly.instantiate(bytes, imports).then(function (result) {
        if (state.phase === 'failed') return;
        moved();
        try {
          receive(result.instance, result.module);
        } catch (e) {
          if (state.phase === 'loading') fail('load-failed', 'start', e);
        }
      }, function (e) {
        fail('load-failed', 'corrupt', WASM + ': ' + describe(e));
      });
    };
    xhr.send(null);
  }

  // ---- files: /out for scripted runs, /persist kept in IndexedDB -----------------------------
  function runDependency(add, id) {
    var fn = add ? (Module.addRunDependency || (typeof addRunDependency === 'function' && addRunDependency))
                 : (Module.removeRunDependency || (typeof removeRunDependency === 'function' && removeRunDependency));
    if (fn) fn(id);
    return !!fn;
  }

  function makeDir(fs, path) {
    try {
      fs.mkdir(path);
    } catch (e) {
      if (!fs.analyzePath(path).exists) throw e;
    }
  }

  function setUpFiles() {
    var fs = typeof FS !== 'undefined' ? FS : null;
    if (!fs) {
      console.error('files: the game’s file system is missing');
      return;
    }
    Module.FS = fs;
    // Where the game keeps its settings (the browser's store, mounted below) and its pictures
    // before they are handed over; no home folder, so nothing is cached in memory for nothing.
    if (typeof ENV === 'object') {
      ENV.XDG_CONFIG_HOME = '/persist';
      ENV.XDG_PICTURES_DIR = '/pictures';
      delete ENV.HOME;
    }
    try {
      makeDir(fs, '/out');
    } catch (e) {
      console.error('files: cannot make /out: ' + describe(e));
    }
    try {
      if (typeof IDBFS === 'undefined') throw new Error('IDBFS is not linked in');
      makeDir(fs, '/persist');
      fs.mount(IDBFS, {}, '/persist');
    } catch (e) {
      console.error('settings: they will not be kept: ' + describe(e));
      return;
    }
    if (!runDependency(true, 'persist')) {
      console.error('settings: no run dependencies, the kept settings are not read');
      return;
    }
    var settled = false;
    var timer = setTimeout(function () { finish('settings: reading the kept settings took too long'); }, SETTINGS_READ_MS);
    function finish(error) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (error) console.error(error);
      moved();
      runDependency(false, 'persist');
    }
    try {
      fs.syncfs(true, function (err) { finish(err ? 'settings: could not read the kept settings: ' + describe(err) : null); });
    } catch (e) {
      finish('settings: could not read the kept settings: ' + describe(e));
    }
  }

  var persistStarted = 0;
  var persistAgain = false;
  function persist() {
    var fs = Module.FS;
    if (!fs) {
      console.error('settings: no file system to keep them in');
      return;
    }
    // One write at a time; a write asked for meanwhile runs once after it.
    if (persistStarted && now() - persistStarted < PERSIST_STUCK_MS) {
      persistAgain = true;
      return;
    }
    persistStarted = now();
    try {
      fs.syncfs(false, function (err) {
        persistStarted = 0;
        if (err) console.error('settings: ' + describe(err));
        if (persistAgain) {
          persistAgain = false;
          persist();
        }
      });
    } catch (e) {
      persistStarted = 0;
      console.error('settings: ' + describe(e));
    }
  }

  // ---- the painting ---------------------------------------------------------------------------
  var PNG_SIGNATURE = [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A];

  function savePicture(name, bytes, path) {
    try {
      if (typeof name !== 'string' || !name) throw new Error('no file name');
      if (!bytes || typeof bytes.length !== 'number' || bytes.length < PNG_SIGNATURE.length) throw new Error('no picture bytes');
      // The view points into the wasm's memory, which the next allocation may move: copy first.
      var copy = new Uint8Array(bytes);
      for (var i = 0; i < PNG_SIGNATURE.length; ++i) {
        if (copy[i] !== PNG_SIGNATURE[i]) throw new Error('the bytes are not a PNG');
      }
      window.wobblebusLastPicture = { name: name, bytes: copy };
      // The share sheet where the browser has one for files (photos.js); a download elsewhere.
      if (window.wobblebusPhotos && window.wobblebusPhotos.share(name, copy, path)) {
        console.log('picture: offered ' + name + ' (' + copy.length + ' bytes) to the share sheet');
        return true;
      }
      var url = URL.createObjectURL(new Blob([copy], { type: 'image/png' }));
      var link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.style.display = 'none';
      document.body.appendChild(link);
      try {
        link.click();
      } finally {
        document.body.removeChild(link);
        // Some browsers read the URL after click() returns.
        setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
      }
      console.log('picture: handed ' + name + ' (' + copy.length + ' bytes) to the browser');
      return true;
    } catch (e) {
      console.error('picture: ' + name + ' was not saved: ' + describe(e));
      return false;
    }
  }

  // ---- the end of a game ----------------------------------------------------------------------
  var scripted = false;

  function ended(code) {
    if (state.ended) return;
    state.ended = true;
    state.code = typeof code === 'number' ? code : Number(code);
    if (state.phase === 'failed') return;
    console.log('page: the game ended (' + state.code + ')');
    // Stopping with an error before the first frame is a failed start, not a goodbye.
    if (state.phase === 'loading' && state.code !== 0 && !scripted) {
      fail('load-failed', 'exit', 'the game stopped with ' + state.code);
      return;
    }
    state.phase = 'ended';
    followTurn();
    // A scripted run ends on purpose; a child who quits gets a way back in.
    if (scripted) return;
    if (state.code === 0) showMessage('game-ended', 'ended', null, words.ended, words.again, reload);
    else showMessage('load-error', 'crashed', 'exit', words.crashed, words.retry, reload);
  }

  function started() {
    if (state.phase !== 'loading') return;
    state.phase = 'running';
    completeParts();
    hideLoader();
    if (turned) coverGame(true);
    keepOffline();
  }

  // ---- sound: resume every AudioContext on a real gesture -----------------------------------
  // Chromium does not count touchstart as a gesture, which is where SDL resumes its context.
  var contexts = [];
  var lastStates = [];
  var hadGesture = false;

  function watchContext(ctx) {
    if (!ctx || contexts.indexOf(ctx) >= 0) return;
    contexts.push(ctx);
    lastStates.push(null);
    var report = function () {
      var i = contexts.indexOf(ctx);
      if (i < 0) return;
      if (ctx.state === 'running' && lastStates[i] !== 'running') console.log('audio: running');
      lastStates[i] = ctx.state;
      if (ctx.state === 'closed') {
        contexts.splice(i, 1);
        lastStates.splice(i, 1);
      }
    };
    if (ctx.addEventListener) ctx.addEventListener('statechange', report, false);
    report();
    if (hadGesture) resume(ctx);
  }

  // Every context the page makes passes through here, SDL's (Module.SDL2.audioContext) included.
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Native = window[name];
    if (typeof Native !== 'function') return;
    var Tracked = function (options) {
      var ctx = arguments.length ? new Native(options) : new Native();
      watchContext(ctx);
      return ctx;
    };
    Tracked.prototype = Native.prototype;
    window[name] = Tracked;
  });

  function resume(ctx) {
    if (pageAway() || (ctx.state !== 'suspended' && ctx.state !== 'interrupted')) return;
    try {
      var done = ctx.resume();
      if (done && done.then) done.then(null, function (e) { console.warn('audio: resume refused: ' + describe(e)); });
    } catch (e) {
      console.warn('audio: resume refused: ' + describe(e));
    }
  }

  function sdlContext() {
    var sdl = window.Module && Module.SDL2;
    return sdl && sdl.audioContext;
  }

  var pollUntil = 0;
  var pollTimer = null;
  function unlockAudio() {
    hadGesture = true;
    watchContext(sdlContext());
    for (var i = 0; i < contexts.length; ++i) resume(contexts[i]);
    // The game may open its sound only after the first tap: look for a while.
    if (!contexts.length) {
      pollUntil = now() + 5000;
      if (!pollTimer) {
        pollTimer = setInterval(function () {
          watchContext(sdlContext());
          if (contexts.length || now() > pollUntil) {
            clearInterval(pollTimer);
            pollTimer = null;
          }
        }, 200);
      }
    }
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlockAudio, { capture: true, passive: true });
  });

  // A hidden page holds still: the browser stops its animation frames, so the game's clock
  // stops, and the sound is suspended here at once (the game hears of it only at its next
  // frame). A page held upright holds still too, behind the turning picture. Shown again (and
  // turned back), what was running goes on.
  var turned = false;
  var heldByPage = [];
  function pageAway() { return document.hidden || turned; }

  function holdSound(why) {
    watchContext(sdlContext());
    if (pageAway()) {
      var before = heldByPage.length;
      contexts.forEach(function (ctx) {
        if (ctx.state !== 'running' || heldByPage.indexOf(ctx) >= 0) return;
        heldByPage.push(ctx);
        try { ctx.suspend(); } catch (e) { console.warn('audio: cannot hold: ' + describe(e)); }
      });
      if (heldByPage.length > before) console.log('audio: held (page ' + why + ')');
    } else {
      var held = heldByPage;
      heldByPage = [];
      held.forEach(resume);
      if (held.length) console.log('audio: going on (page ' + why + ')');
    }
  }

  document.addEventListener('visibilitychange', function () {
    holdSound(document.hidden ? 'hidden' : 'shown');
    // The game hears of the tab shown again from SDL, whose listener runs after this one: a page
    // still upright covers the game again after that.
    if (!document.hidden && turned) setTimeout(function () { coverGame(true); }, 0);
  }, false);

  // ---- held upright: a picture of the bus on a tablet turning round ----------------------------
  var turnPicture = byId('turn');

  function coverGame(covered) {
    if (state.phase !== 'running' || scripted) return;
    var cover = window.Module && Module._wobblebus_page_covers;
    if (typeof cover === 'function') cover(covered ? 1 : 0);
  }

  function followTurn() {
    // A scripted run has no one to turn the tablet; a failed or ended game shows its words.
    var upright = !scripted && window.innerHeight > window.innerWidth &&
      (state.phase === 'loading' || state.phase === 'running');
    if (upright === turned) return;
    turned = upright;
    if (turnPicture) turnPicture.style.display = turned ? '' : 'none';
    console.log(turned ? 'page: turned upright: the game waits' : 'page: turned back');
    holdSound(turned ? 'turned' : 'turned back');
    coverGame(turned);
  }
  window.addEventListener('resize', followTurn, false);
  window.addEventListener('orientationchange', followTurn, false);

  // ---- the first tap asks for the whole screen -------------------------------------------------
  // Where the browser has element full screen (not the iPhone, whose home-screen app is full
  // screen already) and the page is not full screen by its manifest.
  var askedFullScreen = false;
  function alreadyFullScreen() {
    if (document.fullscreenElement || document.webkitFullscreenElement || navigator.standalone) return true;
    return !!(window.matchMedia && window.matchMedia('(display-mode: fullscreen)').matches);
  }
  function askFullScreen() {
    if (askedFullScreen || scripted) return;
    askedFullScreen = true;
    var root = document.documentElement;
    var ask = root.requestFullscreen || root.webkitRequestFullscreen;
    if (typeof ask !== 'function' || alreadyFullScreen()) return;
    var settled = function () {
      // Android keeps the landscape only in full screen; elsewhere there is nothing to lock.
      var orientation = window.screen && window.screen.orientation;
      if (orientation && typeof orientation.lock === 'function') {
        orientation.lock('landscape').then(null, function () {});
      }
      console.log('page: full screen');
    };
    var refused = function (e) { console.warn('page: full screen refused: ' + describe(e)); };
    try {
      var done = ask.call(root, { navigationUI: 'hide' });
      if (done && done.then) done.then(settled, refused);
    } catch (e) {
      refused(e);
    }
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, askFullScreen, { capture: true, passive: true });
  });

  // ---- nothing under a child's fingers moves the page ---------------------------------------
  function prevent(e) { e.preventDefault(); }
  ['contextmenu', 'gesturestart', 'gesturechange', 'gestureend', 'dblclick', 'selectstart', 'dragstart'].forEach(function (type) {
    document.addEventListener(type, prevent, false);
  });
  document.addEventListener('touchmove', prevent, { passive: false });
  // Trackpad pinch arrives as ctrl+wheel.
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  // ---- errors the glue or the browser report ------------------------------------------------
  function fromThisSite(file) {
    if (!file) return true;
    return file.indexOf(window.location.protocol + '//' + window.location.host + '/') === 0;
  }

  function isExit(error) {
    return !!error && (error.name === 'ExitStatus' || error === 'unwind');
  }

  function isFatal(error, message) {
    return (typeof WebAssembly === 'object' && error instanceof WebAssembly.RuntimeError) ||
      /RuntimeError|Aborted\(/.test(message);
  }

  window.addEventListener('error', function (e) {
    if (e.target && e.target !== window) return;
    var message = e.message || describe(e.error);
    if (isExit(e.error) || !fromThisSite(e.filename)) return;
    if (state.phase === 'loading') fail('load-failed', 'error', message);
    else if (state.phase === 'running' && isFatal(e.error, message)) fail('crashed', 'error', message);
  }, false);

  window.addEventListener('unhandledrejection', function (e) {
    if (isExit(e.reason)) return;
    var message = describe(e.reason);
    if (state.phase === 'loading') fail('load-failed', 'rejection', message);
    else if (state.phase === 'running' && isFatal(e.reason, message)) fail('crashed', 'rejection', message);
  }, false);

  // ---- the site kept for playing offline (service-worker.js) ----------------------------------
  // Registered once the game runs, so that storing the site never slows its first start. A new
  // version the worker has stored whole takes over at the next start, before the game runs:
  // the page asks it to and loads again from it.
  var WORKER = 'service-worker.js';
  var TAKE_OVER_MS = 5000;
  var offline = { version: null, switching: false };
  window.wobblebusOffline = offline;

  function workers() {
    return 'serviceWorker' in navigator && window.isSecureContext ? navigator.serviceWorker : null;
  }

  function keepOffline() {
    var sw = workers();
    if (!sw) return;
    sw.register(WORKER, { scope: './', updateViaCache: 'none' }).then(null, function (e) {
      console.warn('offline: the site is not kept: ' + describe(e));
    });
  }

  // Calls `go` once it is clear that no new version is waiting, else loads the page again from
  // the new one. A browser that never answers does not keep the game from starting.
  function takeOverOrGo(go) {
    var sw = workers();
    if (!sw || !sw.controller) {
      go();
      return;
    }
    var gone = false;
    var goOnce = function () {
      if (gone) return;
      gone = true;
      go();
    };
    var timer = setTimeout(goOnce, TAKE_OVER_MS);
    sw.addEventListener('message', function (e) {
      if (e.data && typeof e.data.version === 'string') offline.version = e.data.version;
    }, false);
    sw.controller.postMessage('version');
    sw.getRegistration().then(function (reg) {
      var waiting = reg && reg.waiting;
      if (!waiting || gone) {
        clearTimeout(timer);
        goOnce();
        return;
      }
      gone = true;
      clearTimeout(timer);
      offline.switching = true;
      console.log('offline: a new version takes over');
      sw.addEventListener('controllerchange', function () { if (offline.switching) window.location.reload(); }, false);
      // Asked again until it does: a worker just started may miss the first word.
      var asked = now();
      var ask = function () {
        if (!offline.switching) return;
        if (now() - asked > TAKE_OVER_MS) {
          // Stuck: the version in charge plays.
          offline.switching = false;
          console.warn('offline: the new version did not take over');
          go();
          return;
        }
        if (reg.waiting) reg.waiting.postMessage('take-over');
        setTimeout(ask, 250);
      };
      ask();
    }, function (e) {
      console.warn('offline: ' + describe(e));
      clearTimeout(timer);
      goOnce();
    });
  }

  // ---- start ----------------------------------------------------------------------------------
  var Module = {};

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('no-wasm', 'no-wasm', 'this browser has no WebAssembly');
    return;
  }

  var command = gameArguments();
  if (command.error) {
    fail('bad-link', 'bad-link', command.error);
    return;
  }
  scripted = command.scripted;
  followTurn();

  Module = window.Module = {
    canvas: byId('canvas'),
    arguments: command.args,
    print: function (text) { console.log(text); },
    // The game's error lines are the console's errors; its other stderr lines are warnings.
    printErr: function (text) {
      if (/^\[error\]/.test(text)) console.error(text);
      else console.warn(text);
    },
    // The data file's loader: "Downloading data... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m) setPart('data', parseInt(m[1], 10), parseInt(m[2], 10));
    },
    monitorRunDependencies: function (left) {
      moved();
      if (left === 0) completeParts();
    },
    // Asked once per data file before it is fetched: its size, for the bar's total.
    getPreloadedPackage: function (name, size) {
      if (!parts.data.total && size > 0) setPart('data', 0, size);
      return null;
    },
    instantiateWasm: function (imports, receive) {
      loadWasm(imports, receive);
      return {};
    },
    preRun: [setUpFiles],
    onRuntimeInitialized: function () {
      completeParts();
      moved();
      // A headless run may never draw: it is under way once main() runs.
      if (scripted) started();
    },
    onAbort: function (what) {
      if (state.phase === 'loading') fail('load-failed', 'abort', what);
      else if (state.phase === 'running') fail('crashed', 'abort', what);
    },
    onExit: function (code) { ended(code); },
    wobblebusFirstFrame: started,
    wobblebusPersist: persist,
    wobblebusSavePicture: savePicture,
    wobblebusClips: window.wobblebusClips,
    wobblebusEnded: ended
  };

  takeOverOrGo(function () {
    moved();
    var glue = document.createElement('script');
    glue.src = GLUE;
    glue.async = true;
    glue.onerror = function () { fail('load-failed', 'missing', GLUE); };
    document.body.appendChild(glue);
  });
})();
